#pragma once
// The algebraic system of the column with a reflux drum and a reboiler sump
// at one instant, and the procedure that solves it. The unknowns are laid
// out as DrumSumpFlows (model/drum_sump_layout.h) says.
//
// The trays are those of the built-in column (weir outflow, energy balance,
// Murphree relation). The reflux Lo enters tray 1 as liquid of the drum's
// composition at its bubble point at 760 mmHg; the drum takes up any
// difference between the vapour V_1 and what leaves it, so there is no
// condenser balance. The sump's composition is a state, so the reboiler's
// temperature and equilibrium vapour are fixed for the solve, and the sump
// takes up any difference between the liquid reaching it and the boil-up
// and bottoms leaving it: its one balance is the energy balance, written
// relative to the sump liquid's own enthalpy as the trays' are.

#include <span>
#include <string_view>
#include <vector>

#include "model/bounded_least_squares.h"
#include "model/banded_hybrid_solver.h"
#include "model/column_parameters.h"
#include "model/console.h"
#include "model/drum_sump_layout.h"
#include "model/flow_band.h"
#include "model/flow_system.h"

namespace corvane {

class DrumSumpFlowSystem {
public:
    explicit DrumSumpFlowSystem(const ColumnParameters& p);

    int Ns() const { return trays_.Ns(); }
    int size() const { return 3 * trays_.Ns() - 1; }
    // The trays' instant (x, T, yeq, M, P; stage Ns the sump's liquid).
    const FlowSystem& trays() const { return trays_; }

    // Loads the trays of the DrumSumpState `state` at the pressures P (Ns
    // values): their bubble points and equilibria, and the sump's at its
    // composition. Call before the operating inputs are known (a
    // temperature loop measures the stages' temperatures).
    void load_state(const double* state, std::span<const double> P);

    // Prepares the instant with the reflux Lo (mol/s) and the duty Qreb (kW):
    // the trays' liquid terms, the sump's stage and the reflux enthalpy.
    void prepare_instant(double Lo, double Qreb);

    // Residuals r (3Ns-1) at the iterate A (3Ns-1):
    //   0..Ns-2       L_n - Lcal_n           weir outflow of trays 1..Ns-1
    //   Ns-1          energy balance of tray 1 with the reflux
    //   Ns..2Ns-3     energy balances of trays 2..Ns-1
    //   2Ns-2..3Ns-4  Murphree relations of trays 1..Ns-1
    //   3Ns-3         energy balance of the reboiler
    //   3Ns-2         y_Ns - yeq_Ns (the reboiler is an equilibrium stage)
    void residuals(const double* A, double* r);

    // The Jacobian of residuals() at A, exactly, row by row in the order of
    // residuals(), each row's entries in the order unknowns_of_residual
    // lists them. False when an entry is not finite.
    bool jacobian(const double* A, double* J);

    // Unknowns each residual depends on (DrumSumpFlows indices).
    static std::vector<int> unknowns_of_residual(int Ns, int r);

    double xB() const { return xB_; }
    double xD() const { return xD_; }
    double reflux() const { return Lo_; }
    double duty() const { return Qreb_; }
    // The reflux's bubble point at 760 mmHg, degC.
    double reflux_temperature() const { return Tcond_; }

private:
    FlowSystem trays_;
    double xB_ = 0.0, xD_ = 0.0, Lo_ = 0.0, Qreb_ = 0.0;
    double Tcond_ = 0.0, hLo_ = 0.0;
    std::vector<double> HV_;
};

// The band order of the system: (L, V, y) of trays 1..Ns-1, then V and y of
// the reboiler for the unknowns; (energy, weir, Murphree) of trays 1..Ns-1,
// then the reboiler's energy balance and equilibrium for the residuals.
FlowBand drum_sump_band(int Ns);

// The flow solve procedure of the drum and sump column:
//  - Powell hybrid solve from the first guess, relative tolerance 1e-4
//    between iterates, the Jacobian over the band;
//  - when the result has a negative or non-finite entry or a residual above
//    0.001 in magnitude, the bounded least-squares fallback from the first
//    guess clamped into the bounds (flows in [0, 20] mol/s, compositions in
//    [0, 1]); its result replaces the hybrid solver's when it ends usable;
//  - the final check: every residual finite and at most 0.01.
// The console lines are those of the built-in column's procedure.
class DrumSumpFlowSolver {
public:
    DrumSumpFlowSolver(const ColumnParameters& p, ConsoleSink console);
    DrumSumpFlowSolver(const DrumSumpFlowSolver&) = delete;
    DrumSumpFlowSolver& operator=(const DrumSumpFlowSolver&) = delete;

    DrumSumpFlowSystem& system() { return sys_; }
    const DrumSumpFlowSystem& system() const { return sys_; }

    // Solves at time t (s) the instant loaded and prepared in system(). A
    // holds the first guess (3Ns-1 values) on entry and the solution on
    // return.
    FlowSolveResult solve(double t, double* A);

    // The residuals at the last solve's result, 3Ns-1 values.
    std::span<const double> residuals() const { return r_; }

private:
    void banded_residuals(const double* xb, double* rb);
    bool banded_jacobian(const double* xb, double* entries);
    double max_residual(const double* A);
    // max |r_|, or NaN when any residual is not finite.
    double max_of_residuals() const;

    DrumSumpFlowSystem sys_;
    ConsoleSink console_;
    int n_;
    FlowBand band_;
    BandedHybridSolver hybrid_;
    std::vector<double> lower_, upper_;
    std::vector<double> row_entries_;  // DrumSumpFlowSystem::jacobian's rows
    JacobianEntries jacobian_;
    BoundedLeastSquares lsq_;
    std::vector<double> A_natural_, r_natural_, x_band_, fvec_, guess_, r_;
};

}  // namespace corvane
