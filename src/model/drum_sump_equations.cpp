/*
 * Gives the integrator the rates of the column, drum, sump and control loops. Each evaluation
 * solves the flows at the state, lets the monitors judge whether the run should stop, and then
 * forms the balances from those flows. A stop is only a flag in the shared solver memory: the
 * rates are still written, and the first cause found is the one recorded.
 */
#include "model/drum_sump_equations.h"

#include "model/drum_sump_layout.h"
#include "model/integration_monitor.h"

namespace corvane {

DrumSumpEquations::DrumSumpEquations(const ColumnParameters& p, const ColumnControl& control,
                                     std::vector<double> start_guess, SolverMemory& mem, ConsoleSink console,
                                     double t_start, StallRule stall)
    : p_(p),
      control_(control),
      mem_(mem),
      instant_(p, control, std::move(start_guess), std::move(console)),
      t_start_(t_start),
      stall_(stall) {
    size_for_integration(p_, mem_);
}

void drum_sump_balances(const ColumnParameters& p, const double* state, const double* A, const OperatingInputs& u,
                        double* d) {
    const int N = p.Ns;
    const DrumSumpState s{N};
    const DrumSumpFlows f{N};
    const double* L = A + f.L();
    const double* V = A + f.V();
    const double* y = A + f.y();
    const double* x = state + s.x();
    const double* M = state + s.M();
    const double xB = state[s.xB()], MB = state[s.MB()];
    const double xD = state[s.xD()], MD = state[s.MD()];
    double* dx = d + s.x();
    double* dM = d + s.M();
    for (int n = 0; n < N - 1; ++n) {
        const double Lin = n == 0 ? u.Lo : L[n - 1];
        const double xin = n == 0 ? xD : x[n - 1];
        // The total balance is already subtracted, so the liquid leaving at x[n] drops out. With
        // Lin = 1, xin - x = 0.1, vapour 1 in at +0.2 and 1 out at +0.25, and no feed, the sum is
        // 0.05; a holdup of 10 gives a rate of 0.005.
        const double component =
            Lin * (xin - x[n]) + V[n + 1] * (y[n + 1] - x[n]) - V[n] * (y[n] - x[n]) + p.Fm[n] * (p.zFm[n] - x[n]);
        // An empty tray keeps its composition, which avoids a division by zero, while its holdup
        // rate is still computed.
        dx[n] = M[n] > 0.0 ? component / M[n] : 0.0;
        dM[n] = Lin + V[n + 1] - L[n] - V[n] + p.Fm[n];
    }
    // Sump: the last tray's liquid in, the boil-up and the bottoms out.
    const double Lin = L[N - 2];
    // L[N - 2] leaves the last tray, as the N stages include the reboiler.
    d[s.MB()] = Lin - V[N - 1] - u.B;
    d[s.xB()] = MB > 0.0 ? (Lin * (x[N - 2] - xB) - V[N - 1] * (y[N - 1] - xB)) / MB : 0.0;
    // Drum: the top vapour condensed whole in, the reflux and distillate out.
    d[s.MD()] = V[0] - u.Lo - u.D;
    // Reflux and distillate leave at xD, so only the arriving vapour changes the composition.
    d[s.xD()] = MD > 0.0 ? V[0] * (y[0] - xD) / MD : 0.0;
}

void DrumSumpEquations::operator()(double t, const double* state, double* d) {
    ++evaluations_;
    const int N = p_.Ns;
    last_solve_ = instant_.solve(t, state, mem_.integration);
    const std::vector<double>& M = instant_.trays().M;

    // Taken before the monitors run, so that only the evaluation that raises the flag records the
    // stop, and a stop by the flow solve can be told from one by the stall test.
    const bool was_running = !mem_.stop_requested;
    monitor_flow_solve(mem_, t, last_solve_.passed(), M, false);
    const bool stopped_by_solve = was_running && mem_.stop_requested;
    if (stall_.judged == StallRule::Judged::by_evaluation_times) {
        // While the elapsed time still rounds to zero, the count is held at zero, so evaluations
        // at the start are not taken for a stall.
        if (round2(t - t_start_) != 0.0)
            monitor_step_time(mem_, t);
        else
            mem_.stalled_evaluations = 0;
    }
    if (was_running && mem_.stop_requested) remember_stop(t, stopped_by_solve);
    watch_vessels(t, state);
    remember_evaluation(mem_, t, M);

    drum_sump_balances(p_, state, instant_.flows().data(), instant_.inputs(), d);
    control_.loop_rates(state, N, instant_.stage_temperature(), d + DrumSumpState{N}.loops());
}

// Does nothing unless the rule judges by accepted steps, so this test and the one by evaluation
// times never both act.
void DrumSumpEquations::accepted_step(double t, double step) {
    if (stall_.judged != StallRule::Judged::by_accepted_steps || mem_.stop_requested) return;
    monitor_accepted_step(mem_, step, stall_);
    if (mem_.stop_requested) remember_stop(t, false);
}

void DrumSumpEquations::remember_stop(double t, bool stopped_by_solve) {
    monitor_stop_.stopped_at(t, stopped_by_solve, last_solve_.passed());
}

void DrumSumpEquations::watch_vessels(double t, const double* state) {
    // Keeps an earlier stop's cause from being joined by a vessel's.
    if (mem_.stop_requested) return;
    const DrumSumpState s{p_.Ns};
    const double MD = state[s.MD()], MB = state[s.MB()];
    // The drum is tested first, so it is the one named when both vessels are empty.
    if (MD <= 0.0)
        vessel_stop_ = {VesselStop::Vessel::reflux_drum, t, MD};
    else if (MB <= 0.0)
        vessel_stop_ = {VesselStop::Vessel::sump, t, MB};
    else
        return;
    mem_.stop_requested = true;
}

}  // namespace corvane
