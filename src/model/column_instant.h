#pragma once
// The column solved at one instant, the step that the state equations and
// the profile evaluation share: the state is loaded at the warm start's
// pressures (tray bubble points and equilibria), the flows come from the
// stored steady profile (Transient modes at t = 0) or from a flow solve
// started from the start-up guess (Startup at t = 0) or from the warm
// start, and after a flow solve the pressure profile those flows give
// becomes the warm start's pressures for the next instant. The flow
// solution is remembered as the next first guess.

#include <vector>

#include "model/column_parameters.h"
#include "model/console.h"
#include "model/flow_system.h"
#include "model/operation_mode.h"
#include "model/steady_profile.h"
#include "model/warm_start.h"

namespace corvane {

struct InstantOutcome {
    bool from_profile = false;  // the stored steady profile was the solution (no flow solve)
    FlowSolveResult solve;      // outcome of the flow solve (default when from_profile)
};

class ColumnInstant {
public:
    // `steady` is read only in the Transient modes at t = 0 and must then
    // hold at least 5Ns+2 values of a column with p.Ns stages (otherwise
    // std::invalid_argument).
    ColumnInstant(const ColumnParameters& p, OperationMode mode, const SteadyProfile* steady, ConsoleSink console);

    // Solves the column at time t (s) for the ColumnState Var. Reads the
    // warm start's pressures and first guess; writes the flow solution into
    // it and, after a flow solve, the next pressure profile. The instant's
    // own pressures stay those it was loaded at (system().P). From the
    // stored profile, the stages' compositions and temperatures are the
    // profile's.
    InstantOutcome solve(double t, const double* Var, WarmStart& warm);

    const FlowSystem& system() const { return solver_.system(); }
    const FlowSolver& solver() const { return solver_; }
    const TrayHydraulics& hydraulics() const { return solver_.system().hydraulics(); }
    // Flow solution of the last solve (3Ns+2 values, FlowSolution layout).
    const std::vector<double>& flows() const { return A_; }
    double reflux() const { return Lo_; }  // Lo, mol/s

private:
    ColumnParameters p_;
    OperationMode mode_;
    const SteadyProfile* steady_;
    FlowSolver solver_;
    std::vector<double> A_;
    std::vector<double> P_next_;
    double Lo_ = 0.0;
};

}  // namespace corvane
