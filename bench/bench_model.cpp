#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "allocation_counter.h"

#include "model/column_parameters.h"
#include "model/flow_system.h"
#include "model/profile_evaluation.h"
#include "model/solver_memory.h"
#include "model/state_equations.h"
#include "properties/mixture.h"

namespace {

using namespace corvane;

// The laboratory column at its default operating point with Ns stages, feed
// on tray 3 (tray Ns/2 for taller columns), with the column numerics of
// As-specified runs, or of Precise runs where `precise`.
ColumnParameters column(int Ns, bool precise = false) {
    const BinarySystem& sys = ethanol_water_system;
    ColumnParameters p;
    p.system = &sys;
    p.Ns = Ns;
    p.nF = Ns <= 7 ? 3 : Ns / 2;
    const double F_mL = 45.0 * 1000.0 / 3600.0;
    p.F = F_mL / 1e6 * LiqStreamDensity(sys, p.zF, p.TF) / (calMW(sys, p.zF) / 1000.0);
    p.Qreb = 0.55 * 21.1;
    p.zFm.assign(Ns - 1, 0.0);
    p.Fm.assign(Ns - 1, 0.0);
    p.hLF.assign(Ns - 1, 0.0);
    p.zFm[p.nF - 1] = p.zF;
    p.Fm[p.nF - 1] = p.F;
    p.hLF[p.nF - 1] = LiqStreamEnthalpy(sys, p.zF, p.TF);
    p.numerics = precise ? kFastNumerics : kLastBitNumerics;
    return p;
}

std::vector<double> startup_pressures(int Ns) {
    std::vector<double> P(Ns);
    for (int k = 0; k < Ns; ++k) P[k] = 760.0 + k * 0.7500616827041697;
    return P;
}

// Feed liquid on every tray, 10.95 mm of clear liquid.
std::vector<double> startup_state(const ColumnParameters& p) {
    const BinarySystem& sys = *p.system;
    const auto P = startup_pressures(p.Ns);
    std::vector<double> Var(2 * (p.Ns - 1));
    for (int k = 0; k < p.Ns - 1; ++k) {
        const double T = BP(sys, p.zF, P[k]);
        Var[k] = p.zF;
        Var[p.Ns - 1 + k] =
            p.geometry.Aactive * (10.95 / 1000.0) * LiqStreamDensity(sys, p.zF, T) / (calMW(sys, p.zF) / 1000.0);
    }
    return Var;
}

SolverMemory memory(int Ns) {
    SolverMemory mem;
    mem.integration.P = startup_pressures(Ns);
    mem.evaluation.P = mem.integration.P;
    return mem;
}

// The start-up column of Ns stages after its first evaluation at t = 0,
// which fills the warm start.
struct StartedColumn {
    StartedColumn(int Ns, bool precise)
        : p(column(Ns, precise)),
          Var(startup_state(p)),
          mem(memory(Ns)),
          f(p, OperationMode::Startup, nullptr, mem, {}, silent_console()),
          d(Var.size()) {
        f(0.0, Var.data(), d.data());
    }
    const ColumnParameters p;
    const std::vector<double> Var;
    SolverMemory mem;
    StateEquations f;
    std::vector<double> d;
};

// The benchmarks' arguments: the stage count, and 1 for the column
// numerics of Precise runs (0: As specified's).
void stages_and_numerics(benchmark::internal::Benchmark* b) {
    for (int precise : {0, 1})
        for (int Ns : {7, 50}) b->Args({Ns, precise});
}

// Times flow solves of the started column of Ns stages with its holdups
// scaled by holdup_scale, each from the started column's solution; counts
// allocations and labels whether every solve passed and ran the fallback.
void time_flow_solves(benchmark::State& state, double holdup_scale) {
    const int Ns = static_cast<int>(state.range(0));
    StartedColumn c(Ns, state.range(1) != 0);
    const std::vector<double> solution = c.f.flow_solution();
    std::vector<double> Var = c.Var;
    for (int k = Ns - 1; k < 2 * (Ns - 1); ++k) Var[k] *= holdup_scale;

    FlowSolver solver(c.p, silent_console());
    solver.system().load_state(Var.data(), startup_pressures(Ns));
    std::vector<double> A = solution;
    solver.solve(1.0, A.data());  // sizes the solvers' work arrays for this band
    bool passed = true, fallback = true;
    const std::size_t allocations_before = corvane::bench::allocations();
    for (auto _ : state) {
        A = solution;
        const FlowSolveResult r = solver.solve(1.0, A.data());
        passed = passed && r.passed();
        fallback = fallback && r.fallback_ran();
        benchmark::DoNotOptimize(A.data());
    }
    state.counters["allocations"] = benchmark::Counter(
        static_cast<double>(corvane::bench::allocations() - allocations_before), benchmark::Counter::kAvgIterations);
    state.SetLabel(std::string(passed ? "solves passed" : "some solves failed") + (fallback ? ", fallback ran" : ""));
}

// One flow solve warm-started from the solution of the same instant.
void BM_FlowSolveWarm(benchmark::State& state) { time_flow_solves(state, 1.0); }
BENCHMARK(BM_FlowSolveWarm)->Apply(stages_and_numerics)->Unit(benchmark::kMicrosecond);

// One flow solve in which the equation solver's answer is negative and the
// bounded least-squares fallback runs: the trays hold too little liquid to
// froth over their weirs, so the boil-up would need a negative bottoms flow.
void BM_FlowSolveFallback(benchmark::State& state) { time_flow_solves(state, 0.3); }
BENCHMARK(BM_FlowSolveFallback)->Apply(stages_and_numerics)->Unit(benchmark::kMicrosecond);

// One evaluation of the state equations, warm-started from the previous one.
void BM_SysODEs(benchmark::State& state) {
    const int Ns = static_cast<int>(state.range(0));
    StartedColumn c(Ns, state.range(1) != 0);
    const std::vector<double>& Var = c.Var;
    StateEquations& f = c.f;
    std::vector<double>& d = c.d;
    double t = 0.0;
    const std::size_t allocations_before = corvane::bench::allocations();
    for (auto _ : state) {
        t += 0.1;
        f(t, Var.data(), d.data());
        benchmark::DoNotOptimize(d.data());
    }
    state.counters["allocations"] = benchmark::Counter(
        static_cast<double>(corvane::bench::allocations() - allocations_before), benchmark::Counter::kAvgIterations);
    state.SetLabel(f.last_solve().passed() ? "last solve passed" : "last solve failed");
}
BENCHMARK(BM_SysODEs)->Apply(stages_and_numerics)->Unit(benchmark::kMicrosecond);

// One profile evaluation at a later output time.
void BM_EvalValues(benchmark::State& state) {
    const int Ns = static_cast<int>(state.range(0));
    const ColumnParameters p = column(Ns);
    const std::vector<double> Var = startup_state(p);
    const std::vector<double> Po = startup_pressures(Ns);
    SolverMemory mem = memory(Ns);
    ProfileEvaluator ev(p, OperationMode::Startup, nullptr, mem, silent_console());
    std::vector<double> out;
    ev.eval_values(0.0, Var.data(), out);
    double t = 0.0;
    for (auto _ : state) {
        t += 1.0;
        std::copy(Po.begin(), Po.end(), mem.evaluation.P.begin());
        ev.eval_values(t, Var.data(), out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_EvalValues)->Arg(7)->Unit(benchmark::kMicrosecond);

}  // namespace
