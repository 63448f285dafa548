#include "model/state_equations.h"

#include "model/integration_monitor.h"

namespace corvane {

StateEquations::StateEquations(const ColumnParameters& p, OperationMode mode, const SteadyProfile* steady,
                               SolverMemory& mem, InterventionWindow window, ConsoleSink console, StallRule stall)
    : p_(p), mem_(mem), window_(window), stall_(stall), instant_(p, mode, steady, std::move(console)) {
    size_for_integration(p_, mem_);
}

void size_for_integration(ColumnParameters& p, SolverMemory& mem) {
    const auto N = static_cast<std::size_t>(p.Ns);
    p.zFm.resize(N - 1, 0.0);
    p.Fm.resize(N - 1, 0.0);
    p.hLF.resize(N - 1, 0.0);
    // Memory kept from a run of another column size: give every array this
    // column's size once, so that no evaluation reallocates.
    mem.integration.fit(p.Ns);
    mem.previous_holdups.reserve(N - 1);
}

void StateEquations::operator()(double t, const double* Var, double* dVar) {
    ++evaluations_;
    const int N = p_.Ns;
    const FlowSolution fs{N};

    const InstantOutcome outcome = instant_.solve(t, Var, mem_.integration);
    const FlowSystem& S = instant_.system();
    last_solve_ = outcome.solve;
    if (!outcome.from_profile) {
        if (last_solve_.rescue_ran()) {
            ++continuation_runs_;
            if (last_solve_.passed()) ++continuation_rescues_;
        }
        note_failure_limit();
        const bool was_running = !mem_.stop_requested;
        monitor_flow_solve(mem_, t, last_solve_.passed(), S.M, window_.is_open(t));
        const bool stopped_by_solve = was_running && mem_.stop_requested;
        if (stall_.judged == StallRule::Judged::by_evaluation_times) monitor_step_time(mem_, t);
        if (was_running && mem_.stop_requested) remember_stop(t, stopped_by_solve);
    }
    remember_evaluation(mem_, t, S.M);

    // Component and total balances of the trays; the reflux enters tray 1
    // with the distillate composition y_1.
    const std::vector<double>& A = instant_.flows();
    const double* L = A.data() + fs.L();
    const double* V = A.data() + fs.V();
    const double* y = A.data() + fs.y();
    const double Lo = instant_.reflux();
    const double* x = S.x.data();
    const double* M = S.M.data();
    const double* Fm = p_.Fm.data();
    const double* zFm = p_.zFm.data();
    double* dx = dVar;
    double* dM = dVar + (N - 1);
    // A tray whose holdup is at or below zero has run dry: no liquid whose
    // composition could change.
    for (int n = 0; n < N - 1; ++n) {
        const double Lin = n == 0 ? Lo : L[n - 1];
        const double xin = n == 0 ? y[0] : x[n - 1];
        const double component =
            Lin * (xin - x[n]) + V[n + 1] * (y[n + 1] - x[n]) - V[n] * (y[n] - x[n]) + Fm[n] * (zFm[n] - x[n]);
        dx[n] = M[n] > 0.0 ? component / M[n] : 0.0;
        dM[n] = Lin + V[n + 1] - L[n] - V[n] + Fm[n];
    }
}

void StateEquations::accepted_step(double t, double step) {
    if (stall_.judged != StallRule::Judged::by_accepted_steps || mem_.stop_requested) return;
    monitor_accepted_step(mem_, step, stall_);
    if (mem_.stop_requested) remember_stop(t, false);
}

void StateEquations::note_failure_limit() {
    // Kept while the watch after a failure is armed: a holdup jump names it.
    if (last_solve_.passed()) {
        if (!mem_.watch_armed) failure_limit_ = {};
    } else if (last_solve_.outcome == FlowSolveOutcome::NegativeSolution) {
        const ColumnLimit limit = last_limit();
        if (limit.kind != ColumnLimitKind::none) failure_limit_ = limit;
    }
}

void StateEquations::remember_stop(double t, bool stopped_by_solve) {
    monitor_stop_.stopped_at(t, stopped_by_solve, last_solve_.passed());
    // The column's own solutions during the failures judge it before the
    // instant the integration stopped at, which may be a trial state the
    // failed solves' flows drove out of the column's range.
    monitor_stop_.limit = failure_limit_.kind != ColumnLimitKind::none ? failure_limit_ : last_limit();
}

}  // namespace corvane
