#include <benchmark/benchmark.h>

#include "runs/run_session.h"

namespace {

// The full default run of each system (its computation): Startup, 7 stages,
// feed tray 3, 45 L/h, 25 degC, 55 %, 10 min, at the system's defaults.
corvane::RunSettings default_run(bool methanol) {
    corvane::RunSettings s;
    if (methanol) {
        s.system = std::string(corvane::kMethanolIsopropanolSystem);
        s.zF = 0.44;
        s.R = 1.5;
        s.RP = 23.0;
    } else {
        s.zF = 0.15;
        s.R = 2.87;
        s.RP = 21.1;
    }
    return s;
}

void BM_FullDefaultRun(benchmark::State& state) {
    const corvane::RunSettings settings = default_run(state.range(0) == 1);
    long rhs = 0;
    double t_last = 0;
    for (auto _ : state) {
        corvane::RunSession session;
        corvane::RunHooks hooks;
        hooks.console = corvane::silent_console();
        const corvane::RunReport r = session.compute_run(settings, hooks);
        rhs = r.rhs_evaluations;
        t_last = r.last_time();
        benchmark::DoNotOptimize(r.mt.xD);
    }
    state.counters["rhs_evaluations"] = static_cast<double>(rhs);
    state.counters["t_last_s"] = t_last;
}
BENCHMARK(BM_FullDefaultRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
