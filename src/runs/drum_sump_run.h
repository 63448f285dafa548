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
#include "runs/closed_loop_settings.h"
#include "runs/integration_tolerance.h"
#include "runs/drum_sump_phase.h"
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

// The integrator's tolerances of such a run: the column's states take the
// run's tolerance setting; the loops' states an absolute tolerance of at
// least kLoopStateAbsoluteTolerance, since a measured temperature follows the
// pressure profile carried from one evaluation to the next, which jumps
// between the integrator's stages.
inline constexpr double kLoopStateAbsoluteTolerance = 1e-6;
IntegratorOptions drum_sump_integration(IntegrationTolerance tolerance, const ColumnControl& control);

// The whole computation of one such run: its parameters, initial state,
// integration and evaluation, the solver memory reset as for any run.
DrumSumpPhaseOutput compute_drum_sump_run(const RunSettings& s, const ClosedLoopSettings& c, int runcounter,
                                          std::optional<SteadyProfile>& steady, SolverMemory& mem,
                                          const ConsoleSink& console, const OdeProgress& progress = {});

}  // namespace corvane
