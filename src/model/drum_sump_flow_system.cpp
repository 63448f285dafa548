/*
 * Builds and solves the 3Ns-1 equations for the tray liquid flows, vapour flows and vapour
 * compositions at one instant. A state must be loaded, then the reflux and duty prepared, before
 * the residuals or the Jacobian are evaluated, since both read the stored terms. The solver
 * reorders unknowns and equations into a narrow band, runs the hybrid method there and turns to
 * bounded least squares when the result is suspect. Both methods reach the equations through the
 * same callbacks, which convert between band order and natural order in shared work arrays.
 */
#include "model/drum_sump_flow_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "properties/mixture.h"

namespace corvane {

namespace {
constexpr double kHybrdXtol = 1e-4;
// Decides when the fallback starts; the limit below decides the final outcome. A largest residual
// of 0.005 from the hybrid solver starts the fallback, yet the same value after the fallback
// passes.
constexpr double kFallbackResidual = 1e-3;
constexpr double kFinalResidual = 1e-2;
// A result that is not suspect passes the final check.
static_assert(kFallbackResidual <= kFinalResidual);
constexpr double kFlowUpperBound = 20.0;      // mol/s, every L and V
constexpr double kCondenserPressure = 760.0;  // mmHg
}  // namespace

// ---------------------------------------------------------------------------
// DrumSumpFlowSystem

DrumSumpFlowSystem::DrumSumpFlowSystem(const ColumnParameters& p)
    : trays_(p), HV_(static_cast<std::size_t>(p.Ns), 0.0) {}

void DrumSumpFlowSystem::load_state(const double* state, std::span<const double> P) {
    const DrumSumpState s{Ns()};
    trays_.load_state(state, P);
    xB_ = state[s.xB()];
    xD_ = state[s.xD()];
    // Stage Ns is not a tray, so its liquid is set separately from the sump's composition; its
    // enthalpy and yeq then stay constant during the solve.
    trays_.set_reboiler_liquid(xB_);
}

void DrumSumpFlowSystem::prepare_instant(double Lo, double Qreb) {
    // The trays' terms only: the sump's stage stays as load_state set it.
    trays_.prepare_instant();
    Lo_ = Lo;
    Qreb_ = Qreb;
    const BinarySystem& sys = *trays_.parameters().system;
    // Needs load_state first, for the drum's composition and tray 1's temperature. The reflux
    // enthalpy is computed once here because neither the reflux nor its composition is an unknown.
    Tcond_ = bubble_temperature(sys, xD_, kCondenserPressure, trays_.T[0]);
    hLo_ = LiqStreamEnthalpy(sys, xD_, Tcond_);
}

void DrumSumpFlowSystem::residuals(const double* A, double* r) {
    const int N = Ns();
    const DrumSumpFlows f{N};
    const double* L = A + f.L();
    const double* V = A + f.V();
    const double* y = A + f.y();
    const FlowSystem& t = trays_;

    // Filled for every stage first, because a tray's energy balance also needs the enthalpy of the
    // vapour rising from the stage below.
    for (int s = 0; s < N; ++s) HV_[s] = t.stage_vapour_enthalpy(s, y[s]);
    for (int n = 0; n < N - 1; ++n) r[n] = L[n] - t.tray_weir_outflow(n, V[n], y[n]);
    // Tray 1 stands apart because its incoming liquid is the known reflux. With Ns = 10 the rows
    // are 0-8 weir, 9 this balance, 10-17 the other trays' energy, 18-26 Murphree, 27 and 28 the
    // reboiler.
    r[N - 1] = t.tray_energy_balance(0, Lo_, hLo_, V[0], HV_[0], V[1], HV_[1]);
    for (int i = 1; i < N - 1; ++i)
        r[N + i - 1] = t.tray_energy_balance(i, L[i - 1], t.liquid_enthalpy(i - 1), V[i], HV_[i], V[i + 1], HV_[i + 1]);
    for (int i = 0; i < N - 1; ++i)
        r[2 * N - 2 + i] = t.tray_murphree_residual(i, y[i], y[i + 1], t.tray_efficiency(i, V[i], L[i], y[i]));
    const double hB = t.liquid_enthalpy(N - 1);
    // Relative to hB, liquid that stays in the sump or leaves as bottoms contributes nothing, so
    // neither term appears.
    r[3 * N - 3] = L[N - 2] * (t.liquid_enthalpy(N - 2) - hB) - V[N - 1] * (HV_[N - 1] - hB) + Qreb_;
    r[3 * N - 2] = y[N - 1] - t.yeq[N - 1];
}

// Rows are written one after another through e, with no index. The order of the blocks and of the
// entries within a row must therefore match unknowns_of_residual, or derivatives land in the wrong
// columns without any error.
bool DrumSumpFlowSystem::jacobian(const double* A, double* J) {
    const int N = Ns();
    const DrumSumpFlows f{N};
    const double* L = A + f.L();
    const double* V = A + f.V();
    const double* y = A + f.y();
    FlowSystem& t = trays_;
    t.set_vapour_enthalpies(y);
    const auto HV = [&t](int s) { return t.vapour_enthalpy_set(s); };
    double* e = t.weir_rows(V, y, J);
    // Tray 1's energy with the given reflux: {V1, y1, V2, y2}.
    const double h0 = t.liquid_enthalpy(0);
    *e++ = -(HV(0) - h0);
    *e++ = -V[0] * t.stage_vapour_enthalpy_slope(0);
    *e++ = HV(1) - h0;
    *e++ = V[1] * t.stage_vapour_enthalpy_slope(1);
    // The sump's composition is a state: the boil-up's temperature is fixed.
    e = t.tray_energy_rows(V, nullptr, e);
    e = t.murphree_rows(L, V, y, e);
    // The reboiler's energy balance: {L of the last tray, VB, yB}.
    const double hB = t.liquid_enthalpy(N - 1);
    *e++ = t.liquid_enthalpy(N - 2) - hB;
    *e++ = -(HV(N - 1) - hB);
    *e++ = -V[N - 1] * t.stage_vapour_enthalpy_slope(N - 1);
    // Its equilibrium: {yB}.
    *e++ = 1.0;
    // One NaN or infinity rejects the whole matrix, and banded_jacobian then returns before it
    // copies an entry.
    for (const double* v = J; v < e; ++v) {
        if (!std::isfinite(*v)) return false;
    }
    return true;
}

// With Ns = 10, L takes indices 0-8, V 9-18 and y 19-28. Residual 10 is then the energy balance of
// i = 1 and gives {0, 10, 20, 11, 21}: the liquid from above, the tray's own vapour and the vapour
// from below.
std::vector<int> DrumSumpFlowSystem::unknowns_of_residual(int Ns, int r) {
    const int N = Ns;
    const auto L = [](int s) { return s; };
    const auto V = [N](int s) { return N - 1 + s; };
    const auto y = [N](int s) { return 2 * N - 1 + s; };
    const int reboiler = N - 1;
    if (r < N - 1) return {L(r), V(r), y(r)};         // weir outflow of tray r
    if (r == N - 1) return {V(0), y(0), V(1), y(1)};  // energy of tray 1 (the reflux is given)
    if (r < 2 * N - 2) {                              // energy of tray i = r-N+1
        const int i = r - N + 1;
        return {L(i - 1), V(i), y(i), V(i + 1), y(i + 1)};
    }
    if (r < 3 * N - 3) {  // Murphree relation of tray i
        const int i = r - (2 * N - 2);
        return {L(i), V(i), y(i), y(i + 1)};
    }
    if (r == 3 * N - 3) return {L(reboiler - 1), V(reboiler), y(reboiler)};  // reboiler energy
    return {y(reboiler)};                                                    // reboiler equilibrium
}

FlowBand drum_sump_band(int Ns) {
    const int N = Ns;
    const DrumSumpFlows f{N};
    std::vector<int> unknown, residual;
    unknown.reserve(f.size());
    residual.reserve(f.size());
    // Interleaving by tray keeps coupled terms close to the diagonal. Tray s has L, V and y at
    // positions 3s to 3s+2 and its energy balance at row 3s, which reaches back to 3s-3 (L of the
    // tray above) and ahead to 3s+5 (y of the tray below). The band width thus does not grow with
    // the number of trays.
    for (int s = 0; s < N - 1; ++s) {
        unknown.push_back(static_cast<int>(f.L()) + s);
        unknown.push_back(static_cast<int>(f.V()) + s);
        unknown.push_back(static_cast<int>(f.y()) + s);
        residual.push_back(N - 1 + s);      // energy
        residual.push_back(s);              // weir outflow
        residual.push_back(2 * N - 2 + s);  // Murphree relation
    }
    unknown.push_back(static_cast<int>(f.V()) + N - 1);
    unknown.push_back(static_cast<int>(f.y()) + N - 1);
    residual.push_back(3 * N - 3);
    residual.push_back(3 * N - 2);
    return band_of(N, std::move(unknown), std::move(residual),
                   [N](int r) { return DrumSumpFlowSystem::unknowns_of_residual(N, r); });
}

// ---------------------------------------------------------------------------
// DrumSumpFlowSolver

namespace {

std::vector<double> upper_bounds(int Ns) {
    const DrumSumpFlows f{Ns};
    std::vector<double> upper(f.size(), kFlowUpperBound);
    std::fill(upper.begin() + static_cast<std::ptrdiff_t>(f.y()), upper.end(), 1.0);
    return upper;
}

}  // namespace

// Members are initialised in declaration order, and this matters: n_ needs sys_, and lsq_ needs
// the band and both bounds. The callbacks are bound to this object, so they must not outlive it.
DrumSumpFlowSolver::DrumSumpFlowSolver(const ColumnParameters& p, ConsoleSink console)
    : sys_(p),
      console_(std::move(console)),
      n_(sys_.size()),
      band_(drum_sump_band(p.Ns)),
      hybrid_(n_),
      lower_(static_cast<std::size_t>(n_), 0.0),
      upper_(upper_bounds(p.Ns)),
      row_entries_(band_.entry.size()),
      jacobian_(JacobianEntries::to_member<&DrumSumpFlowSolver::banded_jacobian>(*this)),
      lsq_(band_.pattern, band_.in_band_order(lower_), band_.in_band_order(upper_),
           BoundedLeastSquares::Residuals::to_member<&DrumSumpFlowSolver::banded_residuals>(*this)) {
    const auto n = static_cast<std::size_t>(n_);
    A_natural_.resize(n);
    r_natural_.resize(n);
    x_band_.resize(n);
    fvec_.resize(n);
    guess_.resize(n);
    r_.resize(n);
    if (p.numerics.exact_jacobian) lsq_.use_jacobian(jacobian_);
}

bool DrumSumpFlowSolver::banded_jacobian(const double* xb, double* entries) {
    for (int k = 0; k < n_; ++k) A_natural_[band_.unknown[k]] = xb[k];
    if (!sys_.jacobian(A_natural_.data(), row_entries_.data())) return false;
    const auto count = static_cast<int>(row_entries_.size());
    // The system writes its entries row by row in natural order; band_.entry[k] is the place of
    // the k-th of them in the band pattern.
    for (int k = 0; k < count; ++k) entries[band_.entry[k]] = row_entries_[k];
    return true;
}

void DrumSumpFlowSolver::banded_residuals(const double* xb, double* rb) {
    for (int k = 0; k < n_; ++k) A_natural_[band_.unknown[k]] = xb[k];
    sys_.residuals(A_natural_.data(), r_natural_.data());
    // Equations have their own permutation, separate from that of the unknowns. With Ns = 10, band
    // row 0 is residual 9, tray 1's energy balance, while band column 0 is unknown 0, its liquid
    // flow.
    for (int k = 0; k < n_; ++k) rb[k] = r_natural_[band_.residual[k]];
}

// Overwrites r_, which residuals() exposes, so after any check at another point solve has to
// evaluate again at the final A.
double DrumSumpFlowSolver::max_residual(const double* A) {
    sys_.residuals(A, r_.data());
    return max_of_residuals();
}

double DrumSumpFlowSolver::max_of_residuals() const {
    double m = 0.0;
    for (double v : r_) {
        // std::max(m, NaN) returns m, so without this test a NaN would vanish from the maximum.
        if (!std::isfinite(v)) return std::numeric_limits<double>::quiet_NaN();
        m = std::max(m, std::abs(v));
    }
    return m;
}

FlowSolveResult DrumSumpFlowSolver::solve(double t, double* A) {
    FlowSolveResult result;
    const int n = n_;
    // A is overwritten by the hybrid result, so the fallback's starting point is kept apart.
    std::copy(A, A + n, guess_.begin());

    BandedHybridSolver::Options options;
    options.xtol = kHybrdXtol;
    options.maxfev = 200 * (n + 1);
    options.ml = band_.lower;
    options.mu = band_.upper;
    options.pattern = &band_.pattern;
    options.implicit_q = hybrid_implicit_q(sys_.trays().parameters());
    if (sys_.trays().parameters().numerics.exact_jacobian) options.jacobian = &jacobian_;
    for (int k = 0; k < n; ++k) x_band_[k] = A[band_.unknown[k]];
    const BandedHybridSolver::Summary hybrid =
        hybrid_.solve(BandedHybridSolver::Residuals::to_member<&DrumSumpFlowSolver::banded_residuals>(*this),
                      x_band_.data(), fvec_.data(), options);
    result.hybrid = hybrid.termination;
    for (int k = 0; k < n; ++k) A[band_.unknown[k]] = x_band_[k];

    // Where the solver's last evaluation was at its result, its residuals
    // are those of A.
    if (hybrid.last_evaluation_at_x) {
        for (int k = 0; k < n; ++k) r_[band_.residual[k]] = fvec_[k];
    }
    const double r1 = hybrid.last_evaluation_at_x ? max_of_residuals() : max_residual(A);
    // The negated comparisons make NaN count as suspect. A flow of -1e-9 is also enough, however
    // small the residuals are.
    bool suspicious = !(r1 <= kFallbackResidual);
    for (int i = 0; i < n && !suspicious; ++i) suspicious = !(A[i] >= 0.0);
    if (suspicious) {
        print_flow_solve_line(console_, FlowSolveLine::Activated, BoundedLeastSquares::kRoutineName, t);
        for (int i = 0; i < n; ++i) {
            const double v = guess_[i];
            // A NaN fails the comparison and becomes the lower bound 0; a flow of 25 becomes 20.
            guess_[i] = v >= lower_[i] ? std::min(v, upper_[i]) : lower_[i];
        }
        // Least squares is skipped when the clamped guess gives no finite residuals. A then keeps
        // the hybrid result, as it does when lsq_ returns false, and the final check judges that.
        if (std::isfinite(max_residual(guess_.data()))) {
            for (int k = 0; k < n; ++k) x_band_[k] = guess_[band_.unknown[k]];
            if (lsq_.solve(x_band_.data()))
                for (int k = 0; k < n; ++k) A[band_.unknown[k]] = x_band_[k];
            result.fallback = lsq_.summary().termination;
        }
    }

    // A hybrid result that needed nothing more was judged at A already.
    result.max_residual = suspicious ? max_residual(A) : r1;
    const bool passed = result.max_residual <= kFinalResidual;  // false for NaN
    using Outcome = FlowSolveOutcome;
    result.outcome = passed ? (suspicious ? Outcome::SolvedByFallback : Outcome::Solved) : Outcome::FallbackFailed;
    print_flow_solve_line(console_, passed ? FlowSolveLine::Success : FlowSolveLine::Failed,
                          FlowSolver::kEquationSolverName, t);
    return result;
}

}  // namespace corvane
