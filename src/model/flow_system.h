#pragma once
// The algebraic flow-composition system of the column and the one procedure
// that solves it, shared by the state equations and the profile evaluation.
// The unknowns are laid out as FlowSolution (model/flow_solution.h) says.

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "model/column_parameters.h"
#include "model/console.h"
#include "model/banded_hybrid_solver.h"
#include "model/bounded_least_squares.h"
#include "model/flow_band.h"
#include "model/flow_solution.h"
#include "model/hydraulics.h"
#include "model/solver_summary.h"
#include "properties/mixture.h"

namespace corvane {

// The residuals of the column at one instant. The instant's data (tray
// compositions, temperatures, equilibrium compositions, holdups, pressures)
// are public arrays that the caller fills before solving; every residual
// evaluation overwrites the reboiler entries (stage Ns) of x, T and yeq from
// the iterate.
class FlowSystem {
public:
    explicit FlowSystem(const ColumnParameters& p);

    int Ns() const { return Ns_; }
    int size() const { return 3 * Ns_ + 2; }
    const ColumnParameters& parameters() const { return p_; }
    const TrayHydraulics& hydraulics() const { return hyd_; }

    std::vector<double> x;    // Ns
    std::vector<double> T;    // Ns, degC
    std::vector<double> yeq;  // Ns
    std::vector<double> M;    // Ns-1, mol
    std::vector<double> P;    // Ns, mmHg
    // The liquid on tray n (0-based, below Ns-1) at this instant.
    TrayLiquid tray_liquid(int n) const { return {M[n], x[n], T[n], P[n]}; }

    // The residuals at one instant in two parts, for a solver that evaluates
    // many iterates there: prepare_instant() evaluates what depends on the
    // trays' state alone (liquid enthalpies, viscosities and densities,
    // equilibrium slopes, the temperature parts of the vapour's properties),
    // residuals() then costs only what the iterate changes. Call
    // prepare_instant() after filling the instant's arrays.
    void prepare_instant();

    // Residuals r (3Ns+2) at the iterate A (3Ns+2):
    //   0..Ns-2      L_n - Lcal_n                 weir outflow of trays 1..Ns-1
    //   Ns-1         energy balance of tray 1 (reflux of the distillate
    //                composition at its 760 mmHg bubble point)
    //   Ns..2Ns-3    energy balances of trays 2..Ns-1
    //   2Ns-2..3Ns-4 Murphree relations of trays 1..Ns-1
    //   3Ns-3        total balance of the condenser
    //   3Ns-2..3Ns   total, component and energy balances of the reboiler
    //   3Ns+1        y_Ns - yeq_Ns (the reboiler is an equilibrium stage)
    // The tray energy balances are written relative to the tray liquid's own
    // enthalpy (each equals M_n dhL_n/dt, set to zero). The reboiler receives
    // the weir outflow of tray Ns-1.
    void residuals(const double* A, double* r);

    // The Jacobian of residuals() at A, exactly (the derivatives through
    // the reboiler's and the reflux's bubble points by their implicit
    // slopes), row by row in the order of residuals(), each row's entries
    // in the order FlowBand::unknowns_of_residual lists its unknowns. Call
    // after prepare_instant(), like residuals(); it also sets the reboiler
    // entries of x, T and yeq from A. False when an entry is not finite.
    bool jacobian(const double* A, double* J);

    // The flows and vapour composition (L, V, y) of one stage.
    struct Stage {
        double L, V, y;
    };
    // Condenser total balance (residual 3Ns-3).
    double condenser_residual(const Stage& top, double D) const;

    // Loads the column state (compositions, then holdups, of trays 1..Ns-1)
    // and the pressure profile, and sets each tray's bubble temperature and
    // equilibrium vapour at its pressure. Stage Ns stays open (zero) until a
    // flow solve fills it.
    void load_state(const double* Var, std::span<const double> pressures);

    // The new pressure profile (Ns stages) that the vapour flows V and
    // compositions y leaving the trays give: the hydraulics' pressure
    // profile of this instant's trays, from the liquid terms
    // prepare_instant() evaluated. Call it after prepare_instant(), with the
    // trays' state unchanged since.
    void pressure_profile(const double* V, const double* y, double* P_new) const;

    // Tray n's froth at its vapour flow V and composition y, and its
    // Murphree efficiency at those and its liquid outflow L: the
    // hydraulics' froth() and efficiency() of tray_liquid(n), to the last
    // bit, from the same prepared terms (and under the same condition) as
    // pressure_profile().
    TrayFroth tray_froth(int n, double V, double y) const;
    double tray_efficiency(int n, double V, double L, double y) const { return murphree_efficiency(n, V, L, y); }

    // Weir outflows of trays 1..Ns-1 at the last evaluation.
    std::span<const double> Lcal() const { return Lcal_; }

    // The pieces of the residuals, for a column whose other stages are laid
    // out otherwise (a reflux drum and a reboiler sump with holdups of their
    // own), at the instant prepare_instant() prepared:
    //  - the reboiler's liquid xB: sets x, T, yeq and the liquid enthalpy of
    //    stage Ns (its bubble point at P_Ns);
    //  - stage s's liquid enthalpy and its vapour's at composition y;
    //  - tray n's weir outflow at its vapour flow and composition;
    //  - tray n's energy balance with the liquid Lin (enthalpy hLin) coming in
    //    from above, written relative to its own liquid's enthalpy;
    //  - tray n's Murphree relation.
    void set_reboiler_liquid(double xB) { update_reboiler(xB); }
    double liquid_enthalpy(int s) const { return hL_[s]; }
    double stage_vapour_enthalpy(int s, double y) const { return vapour_enthalpy(s, y); }
    double tray_weir_outflow(int n, double V, double y) const { return weir_flow(n, V, y); }
    double tray_energy_balance(int n, double Lin, double hLin, double V, double HV, double V_below,
                               double HV_below) const {
        return energy_balance(n, Lin, hLin, V, HV, V_below, HV_below);
    }
    double tray_murphree_residual(int n, double y, double y_below, double EmV) const {
        return murphree_residual(n, y, y_below, EmV);
    }
    // The slopes of the pieces above: tray n's weir outflow and efficiency
    // along their unknowns, and stage s's vapour enthalpy along its
    // composition (the reboiler's at the temperature set_reboiler_liquid set).
    WeirOutflowSlopes tray_weir_slopes(int n, double V, double y) const;
    EfficiencySlopes tray_efficiency_slopes(int n, double V, double L, double y) const;
    double stage_vapour_enthalpy_slope(int s) const {
        const VapourMixingTerms& t = s < Ns_ - 1 ? hv_terms_[s] : reboiler_.hv;
        return t.comp1 - t.comp2;
    }
    // Each stage's vapour enthalpy at the compositions y, and stage s's as
    // the last call set it.
    void set_vapour_enthalpies(const double* y);
    double vapour_enthalpy_set(int s) const { return HV_[s]; }
    // Rows of the Jacobian that both column layouts share, each row's
    // entries in the order of its unknowns (FlowBand::unknowns_of_residual)
    // from e on; each returns the end of what it wrote. The weir outflows'
    // rows; the energy balances' of trays 2..Ns-1, at the vapour
    // enthalpies set_vapour_enthalpies() set, the last tray's with the
    // boil-up enthalpy's slope along xB where it is given; the Murphree
    // relations' rows.
    double* weir_rows(const double* V, const double* y, double* e) const;
    double* tray_energy_rows(const double* V, const double* reboiler_dHV_dxB, double* e) const;
    double* murphree_rows(const double* L, const double* V, const double* y, double* e) const;

private:
    // The reboiler's bubble point and properties at xB, and the reflux's at
    // the distillate composition: recomputed only when their inputs change
    // (most iterates of a forward-difference Jacobian move neither).
    struct ReboilerStage {
        double xB, P;  // inputs
        double T, yeq, hL;
        VapourMixingTerms hv;
    };
    struct RefluxState {
        double y1, T1;  // inputs
        double Tcond, hLo;
    };
    // d(hL, HV, yeq)/dxB of the reboiler at its last xB, and dhLo/dy1 of
    // the reflux at its last y1.
    struct ReboilerSlopes {
        double dhL, dHV, dyeq;
    };
    ReboilerSlopes reboiler_slopes(double yB) const;
    double reflux_enthalpy_slope() const;
    // The iterate's blocks and the reflux R D; sets the reboiler's stage, the
    // reflux and the vapour enthalpies from it.
    struct Iterate {
        const double *L, *V, *y;
        double xB, D, Lo;
    };
    Iterate load_iterate(const double* A);
    void update_reboiler(double xB);
    void update_reflux(double y1);
    // Tray n's vapour density (kg/m3) and molar mass (kg/mol) at
    // composition y, at the instant's temperature and pressure.
    struct TrayVapourDensity {
        double rouG, MWG;
    };
    TrayVapourDensity vapour_density(int n, double y) const;
    // Tray n's liquid over the weir and Murphree efficiency from its own
    // vapour flow and composition (and liquid flow).
    double weir_flow(int n, double V, double y) const;
    double murphree_efficiency(int n, double V, double L, double y) const;
    // Vapour enthalpy leaving stage s (the reboiler's after update_reboiler).
    double vapour_enthalpy(int s, double y) const;
    double energy_balance(int n, double Lin, double hLin, double V, double HV, double V_below, double HV_below) const;
    double murphree_residual(int n, double y, double y_below, double EmV) const;
    void reboiler_balances(double Lin, const Stage& reboiler, double xB, double* r) const;

    ColumnParameters p_;
    int Ns_;
    TrayHydraulics hyd_;
    std::vector<double> hL_, HV_, Lcal_, EmV_;
    // Each tray's weir outflow and efficiency for the last (V, y) and
    // (V, L, y) it was evaluated at: a forward-difference Jacobian moves a
    // few trays' unknowns at a time, the others keep theirs. The gas-phase
    // transfer units depend on the vapour composition alone, so an iterate
    // that moves only V or L keeps them too.
    struct TrayFlowsSeen {
        bool weir = false, efficiency = false, gas_units = false;  // evaluated at this instant
        double V, y, Lcal;                                         // weir outflow at (V, y)
        TrayFroth froth;                                           // and the froth it came from
        double Ve, Le, ye, EmV;                                    // efficiency at (V, L, y)
        double yg, Ng;                                             // gas-phase transfer units at y
    };
    // Per tray, from prepare_instant().
    std::vector<VapourMixingTerms> hv_terms_, visG_terms_;
    std::vector<EfficiencyLiquidTerms> efficiency_terms_;
    std::vector<FrothLiquidTerms> froth_terms_;
    std::vector<double> gas_density_;
    mutable std::vector<TrayFlowsSeen> seen_;
    ReboilerStage reboiler_{};
    RefluxState reflux_{};
};

// One console line of a flow solve at time t: "at t=<t> <routine> activated",
// "at t=<t> <routine> failed" or "<routine> t=<t> success", t rounded to two
// decimals and printed with six. Nothing when there is no console.
enum class FlowSolveLine { Activated, Failed, Success };
void print_flow_solve_line(const ConsoleSink& console, FlowSolveLine kind, std::string_view routine, double t);

// How a flow solve ended, one of these (the procedure is below FlowSolver's
// name). The hybrid method's result is suspect when it has a negative or
// non-finite entry or a residual above 0.001; the rescue is what follows
// when the fallback leaves no result that passes the final check either:
// the hybrid method's converged result taken at zero, or the continuation
// path.
enum class FlowSolveOutcome {
    NotSolved,         // no flow solve was made (the instant is the stored steady profile)
    Solved,            // the hybrid method's result passed as it was
    SolvedByFallback,  // the hybrid result was suspect; the result after the fallback passed
    SolvedByRescue,    // the fallback's failed too; the rescue's result passed
    FallbackFailed,  // no result passed after the fallback, and no rescue followed (the drum-and-sump column has none)
    RescueFailed,    // the rescue reached no result that passes
    NegativeSolution,  // the rescue reached the column's solution, with a flow or composition below zero
};

// Outcome of one flow solve: how it ended, the residual it ended with, and
// how each of its solvers ended.
struct FlowSolveResult {
    FlowSolveOutcome outcome = FlowSolveOutcome::NotSolved;
    double max_residual = 0.0;                             // max |r| at the returned solution (NaN if any residual is)
    SolverTermination hybrid = SolverTermination::Failed;  // how the hybrid solve from the first guess ended
    SolverTermination fallback = SolverTermination::Failed;  // how the fallback ended, where it ran

    // The final check passed: every residual finite and |r| <= 0.01.
    bool passed() const {
        return outcome == FlowSolveOutcome::Solved || outcome == FlowSolveOutcome::SolvedByFallback ||
               outcome == FlowSolveOutcome::SolvedByRescue;
    }
    // The bounded least-squares fallback was activated.
    bool fallback_ran() const { return outcome != FlowSolveOutcome::NotSolved && outcome != FlowSolveOutcome::Solved; }
    // Both methods failed and the rescue was tried.
    bool rescue_ran() const {
        return outcome == FlowSolveOutcome::SolvedByRescue || outcome == FlowSolveOutcome::RescueFailed ||
               outcome == FlowSolveOutcome::NegativeSolution;
    }
};

// The flow solve procedure:
//  - Powell hybrid solve (the method of MINPACK hybrd) from the first
//     guess, relative tolerance 1e-4 between iterates. The solver sees the
//     unknowns and residuals in band order, so its forward-difference
//     Jacobian costs a fixed number of residual evaluations and its
//     factorisation grows linearly with the column.
//  - When the result has a negative or non-finite entry, or a residual that
//     is not finite or exceeds 0.001 in magnitude, the bounded least-squares
//     fallback runs from the first guess clamped into the bounds (flows and D
//     in [0, 20] mol/s, compositions in [0, 1]); its result replaces the
//     hybrid solver's. If it cannot start (non-finite residuals at the
//     clamped guess) or fails, the hybrid solver's result stands.
//     The fallback runs the same way inside the 100 s after an intervention:
//     a new operating point right after a step change is exactly when a flow
//     solve may end negative or undefined, and such a solution must not drive
//     the holdups.
//  - When the result would fail the final check and the hybrid method had
//     converged to values below zero, those values are the column's
//     solution: they stand when below zero only by rounding, and tell the
//     column's limit otherwise. When it had not converged, a continuation
//     path is tried before the failure stands: the residuals are bent from their
//     value at the first guess (the last solved flows) to zero in small
//     steps, each step solved by the hybrid method from the previous one's
//     solution, and the bent system's solution at the last step is the
//     column's. A path that falls short is tried again from the flows of
//     the last solve that passed, then from the clamped first guess. The step halves when a step fails. A result it cannot reach
//     leaves the earlier result as it was, so a solve that passed before
//     gives the same result to the last bit.
//  - Final check of the residuals at the result; any non-finite residual
//     fails it.
// Console lines: "at t=<t> <least-squares routine> activated" when the
// fallback runs, then either "at t=<t> hybrd failed" or "hybrd t=<t> success",
// t rounded to two decimals and printed with six. Nothing is thrown.
class FlowSolver {
public:
    FlowSolver(const ColumnParameters& p, ConsoleSink console);
    ~FlowSolver() = default;
    FlowSolver(const FlowSolver&) = delete;
    FlowSolver& operator=(const FlowSolver&) = delete;

    static constexpr std::string_view kEquationSolverName = "hybrd";
    static std::string_view least_squares_name();

    FlowSystem& system() { return sys_; }
    const FlowSystem& system() const { return sys_; }

    // Solves at time t (s). A holds the first guess (3Ns+2 values) on entry
    // and the solution on return; x_Ns and T_Ns of the system are set from
    // the solution's xB.
    FlowSolveResult solve(double t, double* A);

    // Clamps a first guess into the fallback's bounds: below 0 (or not
    // finite) to 0, flows and D above 20 to 20, compositions above 1 to 1.
    void clamp_to_bounds(double* A) const;

    // The residuals at the last solve's result (its final check), 3Ns+2 values.
    std::span<const double> residuals() const { return r_; }
    // The solution the rescue reached in the last solve that ended in
    // FlowSolveOutcome::NegativeSolution: the column's flows, one of them below
    // zero (a bottoms flow below zero is a reboiler boiling dry).
    const std::vector<double>& negative_solution() const { return negative_solution_; }

private:
    // Residuals in band order at a band-ordered iterate: what both solvers
    // call back.
    void banded_residuals(const double* xb, double* rb);
    // The Jacobian at a band-ordered iterate in the band pattern's entry
    // order: FlowSystem::jacobian's rows rearranged.
    bool banded_jacobian(const double* xb, double* entries);
    // The bent residuals of the continuation: the band-ordered residuals
    // less shift_ (the first guess's residuals scaled by 1 - lambda).
    void shifted_banded_residuals(const double* xb, double* rb);
    // The continuation path from the first guess (natural order) into A;
    // true when it reached a solution that passes the final check.
    bool continuation(const double* guess, double* A);
    // Takes `candidate` (natural order) as the solution into A when it
    // passes the final check with no value below zero (rounding aside);
    // keeps it as negative_solution() when it has one.
    bool accept_solution(std::vector<double>& candidate, double* A);
    // One hybrid solve of the band-ordered x_band_ with the given residuals.
    BandedHybridSolver::Summary hybrid_solve(BandedHybridSolver::Residuals f);
    // Residuals at A into r_ at the instant prepared by solve(); returns
    // max |r|, or NaN when any residual is not finite.
    double prepared_max_residual(const double* A);
    // The same from residuals already evaluated, in band order.
    double band_max_residual(const double* rb);
    using Line = FlowSolveLine;
    void print(Line kind, std::string_view name, double t) { print_flow_solve_line(console_, kind, name, t); }

    FlowSystem sys_;
    ConsoleSink console_;
    int n_;
    FlowBand band_;
    std::vector<double> A_natural_, r_natural_, x_band_;
    BandedHybridSolver hybrid_;
    std::vector<double> guess_, fvec_;
    std::vector<double> shift_, start_band_, step_band_, path_guess_, negative_solution_, hybrid_result_;
    std::vector<double> last_passed_;  // the flows of the last solve that passed the final check
    // The residuals at a continuation's start and the first guess a rescue
    // starts from, kept here so a rescue allocates nothing.
    std::vector<double> guess_residuals_, rescue_guess_;
    std::vector<double> r_;
    std::vector<double> lower_, upper_;
    std::vector<double> row_entries_;  // FlowSystem::jacobian's rows
    JacobianEntries jacobian_;
    BoundedLeastSquares lsq_;
};

// t rounded to two decimals (to the nearest, halves away from zero).
double round2(double t);

// Whether a hybrid flow solve of the column carries Q implicitly: always
// where its numerics say so, otherwise above the lab column's seven stages.
bool hybrid_implicit_q(const ColumnParameters& p);

}  // namespace corvane
