#pragma once
// Right-hand side of the differential equations of the column with a
// reflux drum and a reboiler sump, with the built-in column's integration
// monitor around it and two operating limits of its own: the reflux drum
// empty and the reboiler sump dry.
//
// The state is a DrumSumpState (model/drum_sump_layout.h). The trays'
// balances are the built-in column's, except that the reflux has the drum's
// composition. The sump takes the last tray's liquid and gives off the
// boil-up and the bottoms; the drum takes the top tray's vapour, condensed
// whole, and gives off the reflux and the distillate.

#include <vector>

#include "model/column_control.h"
#include "model/column_parameters.h"
#include "model/console.h"
#include "model/drum_sump_instant.h"
#include "model/integration_monitor.h"
#include "model/solver_memory.h"
#include "model/state_equations.h"

namespace corvane {

// Which vessel ran empty, and when.
struct VesselStop {
    enum class Vessel { none, reflux_drum, sump };
    Vessel vessel = Vessel::none;
    double t = 0.0;       // s
    double holdup = 0.0;  // mol, at or below zero
};

class DrumSumpEquations {
public:
    // `mem` is the run's memory: the integration's warm start (its pressure
    // profile must hold Ns values) and the monitor's fields.
    // `t_start` is where this integration starts (0, or an event's time):
    // the stall rule leaves alone the evaluations that round to it, as it
    // leaves those of a run's start, since the integrator starts again
    // there with short steps.
    // `stall` tells how the monitor judges a stalled integration.
    DrumSumpEquations(const ColumnParameters& p, const ColumnControl& control, std::vector<double> start_guess,
                      SolverMemory& mem, ConsoleSink console, double t_start = 0.0, StallRule stall = {});

    // Derivatives d(state)/dt at time t (s). Never throws. A vessel or tray
    // whose holdup is at or below zero has no composition to change.
    void operator()(double t, const double* state, double* d);

    // The integrator accepted a step of length `step` from t. Under a stall
    // rule by accepted steps, the step counts towards a stall.
    void accepted_step(double t, double step);

    bool stop_requested() const { return mem_.stop_requested; }
    long evaluations() const { return evaluations_; }
    const MonitorStop& monitor_stop() const { return monitor_stop_; }
    const VesselStop& vessel_stop() const { return vessel_stop_; }
    const DrumSumpInstant& instant() const { return instant_; }
    // The last evaluation's time and outcome of its flow solve.
    const FlowSolveResult& last_solve() const { return last_solve_; }

private:
    void watch_vessels(double t, const double* state);
    void remember_stop(double t, bool stopped_by_solve);

    ColumnParameters p_;
    ColumnControl control_;
    SolverMemory& mem_;
    DrumSumpInstant instant_;
    double t_start_;
    StallRule stall_;
    long evaluations_ = 0;
    FlowSolveResult last_solve_;
    MonitorStop monitor_stop_;
    VesselStop vessel_stop_;
};

// The derivatives of the column's own states (trays, sump, drum) from the
// flows A (DrumSumpFlows layout) and the inputs u at the state, into d.
void drum_sump_balances(const ColumnParameters& p, const double* state, const double* A, const OperatingInputs& u,
                        double* d);

}  // namespace corvane
