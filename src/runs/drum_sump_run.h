#pragma once
// From a run's settings to what a run of the column with a reflux drum and
// a reboiler sump starts from: the loops with their biases and ranges, the
// first guess of the flows and the initial state (trays as the operation
// mode gives them, drum and sump at their set points).

#include <optional>
#include <vector>

#include "model/column_control.h"
#include "model/column_parameters.h"
#include "model/console.h"
#include "model/drum_sump_start.h"
#include "model/solver_memory.h"
#include "model/steady_profile.h"
#include "runs/closed_loop_report.h"
#include "runs/closed_loop_settings.h"
#include "runs/integration_tolerance.h"
#include "runs/drum_sump_phase.h"
#include "runs/run_events.h"
#include "runs/run_settings.h"
#include "runs/run_start.h"
#include "runs/run_setup.h"

namespace corvane {

struct DrumSumpSetup {
    ColumnControl control;
    DrumSumpStart start;
    std::vector<double> y0;  // DrumSumpState with the loops' states
};

// The setup of a run with the parameters `params` from the initial trays
// `init`. The Startup mode fills drum and sump with feed liquid; a start
// from a steady profile (`steady`, the one initial_state used) gives the
// sump the profile's reboiler liquid and the drum its top vapour.
DrumSumpSetup drum_sump_setup(const RunSettings& s, const ClosedLoopSettings& c, const ColumnParameters& params,
                              const InitialState& init, RunStart start, const SteadyProfile* steady);

// The absolute tolerances of the loops' states (DrumSumpPhaseInputs::
// loop_atol): at least kLoopStateAbsoluteTolerance, whatever the column's
// states take, since a measured temperature follows the pressure profile
// carried from one evaluation to the next, which jumps between the
// integrator's stages.
inline constexpr double kLoopStateAbsoluteTolerance = 1e-3;
std::vector<double> loop_tolerances(const IntegratorOptions& column, const ColumnControl& control);

// A Transient run after a run of this column continues from its end state
// (trays, drum, sump) at its end pressures; each loop starts from the
// output it had there, so nothing jumps.
void continue_drum_sump_run(DrumSumpSetup& setup, const ClosedLoopReport& last, int Ns, double T_stage);

// A run prepared: its parameters, initial trays and setup, with the solver
// memory reset as for any run.
struct DrumSumpRun {
    ColumnParameters params;
    InitialState init;
    DrumSumpSetup setup;

    // The inputs of its phase from 0 to the end of the run's s.tt minutes,
    // in the run's integration tolerance. They point into this run.
    DrumSumpPhaseInputs phase(const RunSettings& s) const;
};

// `last` (with `last_P`, its end pressures) is the end of the session's last
// run when it was one of this column: a Transient run continues from it.
DrumSumpRun prepare_drum_sump_run(const RunSettings& s, const ClosedLoopSettings& c, int runcounter,
                                  std::optional<SteadyProfile>& steady, SolverMemory& mem,
                                  const ClosedLoopReport* last = nullptr, const std::vector<double>& last_P = {});

// Applies the event at the state `state` (DrumSumpState with its loops'
// states, of Ns stages, the temperature loop's stage at T_stage): changes
// the operating point, the control and, for a switch to automatic, the
// loop's integral (or bias) so that its output does not move. An input
// that a loop in manual moves takes the event's value as the loop's manual
// value.
void apply_event(const RunEvent& e, OperatingPoint& op, ColumnControl& k, std::vector<double>& state, int Ns,
                 double T_stage);

// The run integrated and evaluated up to each event time, the events
// applied there, and on from the state reached (the monitor's counters, the
// warm starts and the pressure profiles carry over); one phase without
// events. The control and the feed the events change are the run's copies.
DrumSumpPhaseOutput run_drum_sump_events(const DrumSumpRun& run, const RunSettings& s,
                                         const std::vector<RunEvent>& events, SolverMemory& mem,
                                         const ConsoleSink& console, const OdeProgress& progress = {});

// The whole computation of one such run: prepared, integrated and evaluated.
DrumSumpPhaseOutput compute_drum_sump_run(const RunSettings& s, const ClosedLoopSettings& c, int runcounter,
                                          std::optional<SteadyProfile>& steady, SolverMemory& mem,
                                          const ConsoleSink& console, const OdeProgress& progress = {});

}  // namespace corvane
