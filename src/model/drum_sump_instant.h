#pragma once
// The column with a reflux drum and a reboiler sump solved at one instant,
// the step its state equations and its profile evaluation share: the state
// is loaded at the warm start's pressures, the loops give the operating
// inputs, the flows are solved from the start's first guess (at t = 0, in
// every operation mode) or from the warm start, and the pressure profile
// the flows give becomes the warm start's pressures for the next instant.

#include <vector>

#include "model/column_control.h"
#include "model/column_parameters.h"
#include "model/console.h"
#include "model/drum_sump_flow_system.h"
#include "model/warm_start.h"

namespace corvane {

class DrumSumpInstant {
public:
    // `start_guess` (DrumSumpFlows layout) is the first guess at t = 0.
    DrumSumpInstant(const ColumnParameters& p, const ColumnControl& control, std::vector<double> start_guess,
                    ConsoleSink console);

    // Solves the column at time t (s) for the DrumSumpState `state`. Reads
    // the warm start's pressures and first guess; writes the flows into it
    // (the liquid block's last entry the bottoms flow, as the built-in
    // column keeps it) and the next pressure profile. The instant's own
    // pressures stay those it was loaded at.
    FlowSolveResult solve(double t, const double* state, WarmStart& warm);

    const DrumSumpFlowSystem& system() const { return solver_.system(); }
    const FlowSystem& trays() const { return solver_.system().trays(); }
    // Flows of the last solve (DrumSumpFlows layout).
    const std::vector<double>& flows() const { return A_; }
    const OperatingInputs& inputs() const { return inputs_; }
    const ColumnControl& control() const { return control_; }
    // The temperature loop's stage temperature and what the loop measures
    // (degC); 0 with the loop off.
    double stage_temperature() const { return T_stage_; }
    double measured_temperature() const { return T_measured_; }

private:
    ColumnParameters p_;
    ColumnControl control_;
    std::vector<double> start_guess_;
    DrumSumpFlowSolver solver_;
    std::vector<double> A_;
    std::vector<double> P_next_;
    OperatingInputs inputs_;
    double T_stage_ = 0.0;
    double T_measured_ = 0.0;
};

}  // namespace corvane
