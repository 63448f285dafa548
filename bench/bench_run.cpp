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

// Times whole runs with these settings, each in a new session, and reports
// the last run's evaluations, kept output seconds and end time.
void time_runs(benchmark::State& state, const corvane::RunSettings& settings) {
    long rhs = 0;
    double t_last = 0;
    std::size_t outputs = 0;
    for (auto _ : state) {
        corvane::RunSession session;
        corvane::RunHooks hooks;
        hooks.console = corvane::silent_console();
        const corvane::RunReport r = session.compute_run(settings, hooks);
        rhs = r.rhs_evaluations;
        t_last = r.last_time();
        outputs = r.series.size();
        benchmark::DoNotOptimize(r.mt.xD);
    }
    state.counters["rhs_evaluations"] = static_cast<double>(rhs);
    // Time per evaluation of the state equations over the whole run: each
    // one's flow solve starts where the run left it, so this is the cost an
    // evaluation has in practice (most solves make Broyden updates).
    state.counters["time_per_evaluation"] = benchmark::Counter(
        static_cast<double>(rhs), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["outputs"] = static_cast<double>(outputs);
    state.counters["t_last_s"] = t_last;
}

void BM_FullDefaultRun(benchmark::State& state) { time_runs(state, default_run(state.range(0) == 1)); }
BENCHMARK(BM_FullDefaultRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The runs of the performance table in the README: ethanol-water, Startup,
// 45 L/h, zF 0.15, 25 degC, efficiency 55 %. Whole runs, one iteration each
// for the long ones; run them with
//   build/bench/corvane-bench --benchmark_filter=BM_TableRun
struct TableRow {
    const char* name;
    int Ns, feed_tray;
    double minutes, R, RP;
};
constexpr TableRow kTableRows[] = {
    {"lab 7 stages 10 min", 7, 3, 10, 2.87, 21.1},
    {"design 20 stages 3 min", 20, 10, 3, 2.87, 21.1},
    {"design 50 stages 3 min", 50, 25, 3, 2.87, 21.1},
    {"design 50 stages 25 min", 50, 25, 25, 2.87, 21.1},
    {"design 50 stages 25 min, R 1.0, 25 kW", 50, 25, 25, 1.0, 25.0},
};

void BM_TableRun(benchmark::State& state) {
    const TableRow& row = kTableRows[state.range(0)];
    corvane::RunSettings s;
    s.sim_mode = row.Ns > 7 ? corvane::SimulationMode::Design : corvane::SimulationMode::Lab;
    s.Ns = row.Ns;
    s.feed_tray = row.feed_tray;
    s.tt = row.minutes;
    s.R = row.R;
    s.RP = row.RP;
    time_runs(state, s);
    state.SetLabel(row.name);
}
BENCHMARK(BM_TableRun)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TableRun)->DenseRange(3, 4)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
