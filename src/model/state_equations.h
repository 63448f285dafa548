#pragma once
// Right-hand side of the column's differential equations (sys_ODEs) with
// the integration monitor around it.
//
// ColumnState, 2(Ns-1) values: x_1..x_(Ns-1), then M_1..M_(Ns-1) (mol). The
// derivative vector has the same layout. The reboiler has no state.

#include <vector>

#include "model/column_instant.h"
#include "model/column_limit.h"
#include "model/column_parameters.h"
#include "model/console.h"
#include "model/flow_system.h"
#include "model/integration_monitor.h"
#include "model/intervention_window.h"
#include "model/operation_mode.h"
#include "model/solver_memory.h"
#include "model/steady_profile.h"

namespace corvane {

// Which of the integration monitor's conditions set the stop flag, when,
// and the operating limit the column was at in that instant.
struct MonitorStop {
    enum class Condition { none, repeated_failure, holdup_jump, stalled_step };
    Condition condition = Condition::none;
    double t = 0.0;  // s
    ColumnLimit limit;

    // The monitor stopped the integration at t: on a stalled step when no
    // flow solve stopped it, otherwise on a holdup jump after a passed solve
    // or on repeated failures. Both column layouts judge it so.
    void stopped_at(double time, bool stopped_by_solve, bool last_solve_passed) {
        condition = !stopped_by_solve   ? Condition::stalled_step
                    : last_solve_passed ? Condition::holdup_jump
                                        : Condition::repeated_failure;
        t = time;
    }
};

class StateEquations {
public:
    // `steady` is read only in the Transient modes at t = 0 and must then
    // hold at least 5Ns+2 values of a column with p.Ns stages (otherwise
    // std::invalid_argument). `mem` is the run's memory: the integration's
    // warm start (its pressure profile must hold Ns values), the holdups
    // and time of the previous evaluation and the monitor fields are read
    // and written here.
    // `stall` tells how the monitor judges a stalled integration.
    StateEquations(const ColumnParameters& p, OperationMode mode, const SteadyProfile* steady, SolverMemory& mem,
                   InterventionWindow window, ConsoleSink console, StallRule stall = {});

    // sys_ODEs: derivatives dVar/dt at time t (s). Never throws.
    //
    // A tray whose holdup is at or below zero has run dry: its composition
    // derivative is 0 (there is no liquid whose composition could change),
    // its holdup derivative stays the balance of its flows.
    void operator()(double t, const double* Var, double* dVar);

    // The integration monitor has stopped the integration.
    bool stop_requested() const { return mem_.stop_requested; }
    // The integrator accepted a step of length `step` from t. Under a stall
    // rule by accepted steps, the step counts towards a stall.
    void accepted_step(double t, double step);
    long evaluations() const { return evaluations_; }

    // The flow solution of the last evaluation (3Ns+2 values).
    const std::vector<double>& flow_solution() const { return instant_.flows(); }
    // Outcome of the last flow solve (default when the stored profile was used).
    const FlowSolveResult& last_solve() const { return last_solve_; }
    // What stopped the integration (condition none while the flag is up).
    const MonitorStop& monitor_stop() const { return monitor_stop_; }
    // The operating limit of the last evaluation's instant, judged from the
    // column's own solution when the flows were found only with a negative
    // entry, from the flows used otherwise.
    ColumnLimit last_limit() const {
        return column_limit(instant_.system(), last_solve_.outcome == FlowSolveOutcome::NegativeSolution
                                                   ? instant_.solver().negative_solution()
                                                   : instant_.flows());
    }
    // Flow solves that needed the continuation path, and those it rescued.
    long continuation_runs() const { return continuation_runs_; }
    long continuation_rescues() const { return continuation_rescues_; }

private:
    // Records the monitor's stop at t: by the flow solve's outcome (ten
    // failures, or a holdup jump after a passed solve) or by the stall.
    void remember_stop(double t, bool stopped_by_solve);
    // Keeps the latest operating limit that a failed solve's own solution
    // showed since the last passed solve (or, while the watch after a
    // failure is armed, since that failure): the run of failures that stops
    // the integration may end at an instant where the path fell short.
    void note_failure_limit();

    ColumnParameters p_;
    SolverMemory& mem_;
    InterventionWindow window_;
    StallRule stall_;
    ColumnInstant instant_;
    long evaluations_ = 0;
    FlowSolveResult last_solve_;
    MonitorStop monitor_stop_;
    ColumnLimit failure_limit_;
    long continuation_runs_ = 0;
    long continuation_rescues_ = 0;
};

// Sizes a column's per-tray feed arrays (zero where no feed enters) and the
// run's memory for an integration of this column, once before its first
// evaluation. Both column layouts' state equations start with it.
void size_for_integration(ColumnParameters& p, SolverMemory& mem);

}  // namespace corvane
