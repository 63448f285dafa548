#pragma once
// One integration phase of a run of the column with a reflux drum and a
// reboiler sump: integrate from a state, cut the output at the first
// negative value of the column's own states (the loops' integrals may be of
// either sign), and evaluate every kept output time, each at the pressure
// profile the previous one left (the column's own pressure).

#include <vector>

#include "model/column_control.h"
#include "model/column_parameters.h"
#include "model/console.h"
#include "model/drum_sump_profile.h"
#include "model/integration_monitor.h"
#include "model/integrator.h"
#include "model/solver_memory.h"
#include "runs/result_series.h"
#include "runs/run_stop.h"

namespace corvane {

struct DrumSumpPhaseInputs {
    const ColumnParameters* params = nullptr;
    const ColumnControl* control = nullptr;
    std::vector<double> start_guess;  // flows at the start, DrumSumpFlows layout
    std::vector<double> y0;           // initial DrumSumpState with the loops' states
    double t0 = 0.0;                  // s
    double t_end = 0.0;               // end of the time span, s
    std::vector<double> P_eval;       // pressure profile the first evaluation starts from
    IntegratorOptions integration;
    StallRule stall;                // how the integration monitor tells a stall
    std::vector<double> loop_atol;  // absolute tolerances of the loops' states, the state's last values
    std::vector<double> t_out;      // output times; empty: every whole second from t0 below t_end
    bool keep_end_state = false;    // the phase ends at an event: keep the state at t_end
};

struct DrumSumpPhaseOutput {
    ResultSeries series;                      // evaluated kept output times
    std::vector<DrumSumpValues> vessels;      // the drum's, sump's and loops' values at each kept time
    std::vector<std::vector<double>> states;  // integrated state at each kept time
    std::vector<double> end_state;            // at t_end, when kept and reached
    bool cut_off = false;                     // negative or non-finite values were cut off
    StopReason reason = StopReason::End;
    RunStop stop;  // why the phase ended before its time, named
    long rhs_evaluations = 0;
};

DrumSumpPhaseOutput run_drum_sump_phase(const DrumSumpPhaseInputs& in, SolverMemory& mem, const ConsoleSink& console,
                                        const OdeProgress& progress = {});

}  // namespace corvane
