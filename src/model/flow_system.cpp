#include "model/flow_system.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <limits>

#include "model/bounded_least_squares.h"
#include "portable/number_bits.h"
#include "properties/mixture.h"

namespace corvane {

namespace {
constexpr double kHybrdXtol = 1e-4;
constexpr double kFallbackResidual = 1e-3;
constexpr double kFinalResidual = 1e-2;
// A result that is not suspect passes the final check.
static_assert(kFallbackResidual <= kFinalResidual);
constexpr double kFlowUpperBound = 20.0;        // mol/s, every L, V and D
constexpr double kCompositionUpperBound = 1.0;  // every y and xB
constexpr double kCondenserPressure = 760.0;    // mmHg
// Continuation: the first step bends a quarter of the way, a failed step
// halves, a passed one doubles (at most half the way); a path that needs
// steps below 1/64 or more than 24 solves is given up.
constexpr double kFirstPathStep = 0.25;
constexpr double kLargestPathStep = 0.5;
constexpr double kSmallestPathStep = 1.0 / 64.0;
constexpr int kMostPathSolves = 24;
constexpr double kRoundingBelowZero = 1e-6;  // mol/s or mole fraction
// Unless the numerics carry Q implicitly at every height, the lab column's
// hybrid solves form Q explicitly, as hybrd does: its results then stay where
// they were to the last bit, and the browser edition, whose exp and pow differ
// from the desktop's in the last bit, keeps within 1e-4 of the desktop's
// series at the integrator's default tolerances (the everyday run's series
// moves by 3e-3 when the reflux ratio moves by one unit in the last place, so
// a change of rounding can take it anywhere within that). Taller columns
// carry Q implicitly, where it saves most.
constexpr int kMostStagesWithExplicitQ = 7;
}  // namespace

double round2(double t) { return std::round(t * 100.0) / 100.0; }

bool hybrid_implicit_q(const ColumnParameters& p) {
    return p.numerics.implicit_q_at_every_height || p.Ns > kMostStagesWithExplicitQ;
}

// ---------------------------------------------------------------------------
// FlowSystem

FlowSystem::FlowSystem(const ColumnParameters& p)
    : x(static_cast<std::size_t>(p.Ns), 0.0),
      T(static_cast<std::size_t>(p.Ns), 0.0),
      yeq(static_cast<std::size_t>(p.Ns), 0.0),
      M(static_cast<std::size_t>(p.Ns - 1), 0.0),
      P(static_cast<std::size_t>(p.Ns), kCondenserPressure),
      p_(p),
      Ns_(p.Ns),
      hyd_(*p.system, p.geometry, p.numerics),
      hL_(static_cast<std::size_t>(p.Ns)),
      HV_(static_cast<std::size_t>(p.Ns)),
      Lcal_(static_cast<std::size_t>(p.Ns - 1)),
      EmV_(static_cast<std::size_t>(p.Ns - 1)),
      hv_terms_(static_cast<std::size_t>(p.Ns - 1)),
      visG_terms_(static_cast<std::size_t>(p.Ns - 1)),
      efficiency_terms_(static_cast<std::size_t>(p.Ns - 1)),
      froth_terms_(static_cast<std::size_t>(p.Ns - 1)),
      gas_density_(static_cast<std::size_t>(p.Ns - 1)),
      seen_(static_cast<std::size_t>(p.Ns - 1)) {
    p_.zFm.resize(static_cast<std::size_t>(Ns_ - 1), 0.0);
    p_.Fm.resize(static_cast<std::size_t>(Ns_ - 1), 0.0);
    p_.hLF.resize(static_cast<std::size_t>(Ns_ - 1), 0.0);
}

void FlowSystem::prepare_instant() {
    const BinarySystem& sys = *p_.system;
    for (int n = 0; n < Ns_ - 1; ++n) {
        hL_[n] = LiqStreamEnthalpy(sys, x[n], T[n]);
        hv_terms_[n] = vapour_enthalpy_terms(sys, T[n]);
        visG_terms_[n] = vapour_viscosity_terms(sys, T[n]);
        efficiency_terms_[n] = hyd_.efficiency_liquid_terms(tray_liquid(n));
        froth_terms_[n] = hyd_.froth_liquid_terms(tray_liquid(n));
        gas_density_[n] = vapour_molar_density(T[n], P[n]);
    }
    // NaN inputs compare unequal to everything: the next iterate recomputes.
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    for (TrayFlowsSeen& s : seen_) s.weir = s.efficiency = s.gas_units = false;
    reboiler_.xB = reboiler_.P = kNaN;
    reflux_.y1 = reflux_.T1 = kNaN;
}

void FlowSystem::update_reboiler(double xB) {
    const BinarySystem& sys = *p_.system;
    const int N = Ns_;
    ReboilerStage& b = reboiler_;
    if (!(xB == b.xB && P[N - 1] == b.P)) {
        b.xB = xB;
        b.P = P[N - 1];
        b.T = BP(sys, xB, b.P);
        b.yeq = EquilibriumY(sys, xB, b.T, b.P);
        b.hL = LiqStreamEnthalpy(sys, xB, b.T);
        b.hv = vapour_enthalpy_terms(sys, b.T);
    }
    x[N - 1] = xB;
    T[N - 1] = b.T;
    yeq[N - 1] = b.yeq;
    hL_[N - 1] = b.hL;
}

void FlowSystem::update_reflux(double y1) {
    // Total condenser: the reflux is liquid of the distillate composition at
    // its bubble point at the condenser pressure.
    RefluxState& c = reflux_;
    if (!(y1 == c.y1 && T[0] == c.T1)) {
        const BinarySystem& sys = *p_.system;
        c.y1 = y1;
        c.T1 = T[0];
        c.Tcond = bubble_temperature(sys, y1, kCondenserPressure, T[0]);
        c.hLo = LiqStreamEnthalpy(sys, y1, c.Tcond);
    }
}

namespace {
// Same bits: the same inputs give the same outputs, NaN included.
bool same(double a, double b) { return portable::bits_of(a) == portable::bits_of(b); }
}  // namespace

FlowSystem::TrayVapourDensity FlowSystem::vapour_density(int n, double y) const {
    const double MWy = calMW(*p_.system, y);
    return {gas_density_[n] * MWy / 1000.0, MWy / 1000.0};
}

TrayFroth FlowSystem::tray_froth(int n, double V, double y) const {
    const TrayVapourDensity g = vapour_density(n, y);
    return hyd_.froth(froth_terms_[n], g.rouG, g.MWG, V);
}

double FlowSystem::weir_flow(int n, double V, double y) const {
    TrayFlowsSeen& s = seen_[n];
    if (!(s.weir && same(V, s.V) && same(y, s.y))) {
        s.weir = true;
        s.froth = tray_froth(n, V, y);
        s.Lcal = hyd_.weir_outflow(s.froth).Lcal;
        s.V = V;
        s.y = y;
    }
    return s.Lcal;
}

double FlowSystem::murphree_efficiency(int n, double V, double L, double y) const {
    TrayFlowsSeen& s = seen_[n];
    if (!(s.efficiency && same(V, s.Ve) && same(L, s.Le) && same(y, s.ye))) {
        const EfficiencyLiquidTerms& liquid = efficiency_terms_[n];
        if (!(s.gas_units && same(y, s.yg))) {
            s.gas_units = true;
            s.Ng = hyd_.gas_transfer_units(liquid, visG_terms_[n].at(y));
            s.yg = y;
        }
        s.efficiency = true;
        s.EmV = hyd_.efficiency_from_gas_units(liquid, s.Ng, V, L).EmV;
        s.Ve = V;
        s.Le = L;
        s.ye = y;
    }
    return s.EmV;
}

void FlowSystem::pressure_profile(const double* V, const double* y, double* P_new) const {
    P_new[0] = kTopPressure;
    for (int n = 0; n < Ns_ - 1; ++n) {
        const TrayVapourDensity g = vapour_density(n, y[n]);
        P_new[n + 1] = P_new[n] + hyd_.pressure_drop(froth_terms_[n], g.rouG, g.MWG, V[n]).delP;
    }
}

double FlowSystem::vapour_enthalpy(int s, double y) const {
    return s < Ns_ - 1 ? hv_terms_[s].at(y) : reboiler_.hv.at(y);
}

// The tray energy balances are written relative to the tray liquid's own
// enthalpy (each equals M_n dhL_n/dt, set to zero).
double FlowSystem::energy_balance(int n, double Lin, double hLin, double V, double HV, double V_below,
                                  double HV_below) const {
    const double h = hL_[n];
    return Lin * (hLin - h) + V_below * (HV_below - h) - V * (HV - h) + p_.Fm[n] * (p_.hLF[n] - h);
}

double FlowSystem::murphree_residual(int n, double y, double y_below, double EmV) const {
    return y + (EmV - 1.0) * y_below - EmV * yeq[n];
}

// The reboiler receives the weir outflow Lin of the last tray.
void FlowSystem::reboiler_balances(double Lin, const Stage& b, double xB, double* r) const {
    const int N = Ns_;
    r[0] = Lin - b.L - b.V;
    r[1] = Lin * x[N - 2] - b.L * xB - b.V * b.y;
    r[2] = Lin * hL_[N - 2] - b.L * hL_[N - 1] - b.V * vapour_enthalpy(N - 1, b.y) + p_.Qreb;
    r[3] = b.y - yeq[N - 1];
}

double FlowSystem::condenser_residual(const Stage& top, double D) const { return top.V - p_.R * D - D; }

FlowSystem::Iterate FlowSystem::load_iterate(const double* A) {
    const FlowSolution fs{Ns_};
    const Iterate it{A + fs.L(), A + fs.V(), A + fs.y(), A[fs.xB()], A[fs.D()], p_.R * A[fs.D()]};
    // Reboiler stage and reflux from the iterate.
    update_reboiler(it.xB);
    update_reflux(it.y[0]);
    set_vapour_enthalpies(it.y);
    return it;
}

void FlowSystem::residuals(const double* A, double* r) {
    const int N = Ns_;
    const auto [L, V, y, xB, D, Lo] = load_iterate(A);
    for (int n = 0; n < N - 1; ++n) {
        EmV_[n] = murphree_efficiency(n, V[n], L[n], y[n]);
        Lcal_[n] = weir_flow(n, V[n], y[n]);
    }

    for (int n = 0; n < N - 1; ++n) r[n] = L[n] - Lcal_[n];
    r[N - 1] = energy_balance(0, Lo, reflux_.hLo, V[0], HV_[0], V[1], HV_[1]);
    for (int i = 1; i < N - 1; ++i) {  // trays 2..Ns-1
        r[N + i - 1] = energy_balance(i, L[i - 1], hL_[i - 1], V[i], HV_[i], V[i + 1], HV_[i + 1]);
    }
    for (int i = 0; i < N - 1; ++i) r[2 * N - 2 + i] = murphree_residual(i, y[i], y[i + 1], EmV_[i]);
    r[3 * N - 3] = condenser_residual({L[0], V[0], y[0]}, D);
    reboiler_balances(Lcal_[N - 2], {L[N - 1], V[N - 1], y[N - 1]}, xB, r + 3 * N - 2);
}

namespace {
// d(LiqStreamEnthalpy)/dx along a bubble point whose temperature moves by
// dT_dx with x.
double liquid_enthalpy_along_bubble_point(const BinarySystem& sys, double x, double T, double dT_dx) {
    const double composition = LiqStreamEnthalpy(sys, 1.0, T) - LiqStreamEnthalpy(sys, 0.0, T);
    return composition + liquid_enthalpy_slope(sys, x, T) * dT_dx;
}
}  // namespace

FlowSystem::ReboilerSlopes FlowSystem::reboiler_slopes(double yB) const {
    const BinarySystem& sys = *p_.system;
    const ReboilerStage& b = reboiler_;
    const BubblePointSlopes bp = bubble_point_slopes(sys, b.xB, b.T, b.P);
    return {liquid_enthalpy_along_bubble_point(sys, b.xB, b.T, bp.dT_dx),
            vapour_enthalpy_slope_terms(sys, b.T).at(yB) * bp.dT_dx, bp.dy_dx};
}

double FlowSystem::reflux_enthalpy_slope() const {
    const BinarySystem& sys = *p_.system;
    const RefluxState& c = reflux_;
    const BubblePointSlopes bp = bubble_point_slopes(sys, c.y1, c.Tcond, kCondenserPressure);
    return liquid_enthalpy_along_bubble_point(sys, c.y1, c.Tcond, bp.dT_dx);
}

// The slopes at the froth and the gas-phase transfer units the residuals
// last evaluated where they were at the same (V, y), the same values to the
// last bit as evaluating them again.
WeirOutflowSlopes FlowSystem::tray_weir_slopes(int n, double V, double y) const {
    const BinarySystem& sys = *p_.system;
    const double dMWG_dy = (sys.Comp1_para.MW - sys.Comp2_para.MW) / 1000.0;
    const TrayFlowsSeen& s = seen_[n];
    const TrayFroth f = s.weir && same(V, s.V) && same(y, s.y) ? s.froth : tray_froth(n, V, y);
    return hyd_.weir_outflow_slopes(f, V, gas_density_[n] * dMWG_dy, dMWG_dy);
}

EfficiencySlopes FlowSystem::tray_efficiency_slopes(int n, double V, double L, double y) const {
    const VapourMixingTerms& visG = visG_terms_[n];
    const EfficiencyLiquidTerms& liquid = efficiency_terms_[n];
    const TrayFlowsSeen& s = seen_[n];
    const double Ng = s.gas_units && same(y, s.yg) ? s.Ng : hyd_.gas_transfer_units(liquid, visG.at(y));
    return hyd_.efficiency_slopes(liquid, Ng, visG.at(y), visG.comp1 - visG.comp2, V, L);
}

double* FlowSystem::weir_rows(const double* V, const double* y, double* e) const {
    for (int n = 0; n < Ns_ - 1; ++n) {
        const WeirOutflowSlopes w = tray_weir_slopes(n, V[n], y[n]);
        *e++ = 1.0;
        *e++ = -w.dV;
        *e++ = -w.dy;
    }
    return e;
}

double* FlowSystem::tray_energy_rows(const double* V, const double* reboiler_dHV_dxB, double* e) const {
    const int N = Ns_;
    for (int i = 1; i < N - 1; ++i) {
        const double h = hL_[i];
        *e++ = hL_[i - 1] - h;
        *e++ = -(HV_[i] - h);
        *e++ = -V[i] * stage_vapour_enthalpy_slope(i);
        *e++ = HV_[i + 1] - h;
        *e++ = V[i + 1] * stage_vapour_enthalpy_slope(i + 1);
        if (i + 1 == N - 1 && reboiler_dHV_dxB != nullptr) *e++ = V[i + 1] * *reboiler_dHV_dxB;
    }
    return e;
}

double* FlowSystem::murphree_rows(const double* L, const double* V, const double* y, double* e) const {
    for (int i = 0; i < Ns_ - 1; ++i) {
        const EfficiencySlopes m = tray_efficiency_slopes(i, V[i], L[i], y[i]);
        const double gap = y[i + 1] - yeq[i];
        *e++ = m.dL * gap;
        *e++ = m.dV * gap;
        *e++ = 1.0 + m.dy * gap;
        *e++ = m.EmV - 1.0;
    }
    return e;
}

void FlowSystem::set_vapour_enthalpies(const double* y) {
    for (int s = 0; s < Ns_; ++s) HV_[s] = vapour_enthalpy(s, y[s]);
}

namespace {
bool all_finite(const double* first, const double* last) {
    for (const double* v = first; v < last; ++v) {
        if (!std::isfinite(*v)) return false;
    }
    return true;
}
}  // namespace

bool FlowSystem::jacobian(const double* A, double* J) {
    const int N = Ns_;
    const auto [L, V, y, xB, D, Lo] = load_iterate(A);
    const ReboilerSlopes reb = reboiler_slopes(y[N - 1]);
    // Weir outflows: {L, V, y} of the tray.
    double* e = weir_rows(V, y, J);
    // Tray 1's energy: {D, V1, y1, V2, y2}.
    const double h0 = hL_[0];
    *e++ = p_.R * (reflux_.hLo - h0);
    *e++ = -(HV_[0] - h0);
    *e++ = Lo * reflux_enthalpy_slope() - V[0] * stage_vapour_enthalpy_slope(0);
    *e++ = HV_[1] - h0;
    *e++ = V[1] * stage_vapour_enthalpy_slope(1);
    // Trays 2..Ns-1: {L above, V, y, V below, y below}, and xB for the
    // last tray, whose boil-up leaves at the reboiler's temperature.
    e = tray_energy_rows(V, &reb.dHV, e);
    // Murphree relations: {L, V, y, y below}.
    e = murphree_rows(L, V, y, e);
    // Condenser: {V1, D}.
    *e++ = 1.0;
    *e++ = -(p_.R + 1.0);
    // Reboiler total, component and energy balances: {V, y of the last
    // tray, LB, VB[, yB, xB]}; the weir outflow of the last tray comes in.
    const WeirOutflowSlopes in = tray_weir_slopes(N - 2, V[N - 2], y[N - 2]);
    const double VB = V[N - 1], LB = L[N - 1], yB = y[N - 1];
    *e++ = in.dV;
    *e++ = in.dy;
    *e++ = -1.0;
    *e++ = -1.0;
    const double xin = x[N - 2];
    *e++ = xin * in.dV;
    *e++ = xin * in.dy;
    *e++ = -xB;
    *e++ = -yB;
    *e++ = -VB;
    *e++ = -LB;
    const double hin = hL_[N - 2];
    *e++ = hin * in.dV;
    *e++ = hin * in.dy;
    *e++ = -hL_[N - 1];
    *e++ = -HV_[N - 1];
    *e++ = -VB * stage_vapour_enthalpy_slope(N - 1);
    *e++ = -LB * reb.dhL - VB * reb.dHV;
    // Reboiler equilibrium: {yB, xB}.
    *e++ = 1.0;
    *e++ = -reb.dyeq;
    return all_finite(J, e);
}

// ---------------------------------------------------------------------------
// FlowSolver

namespace {

// The fallback's bounds in FlowSolution order: flows and D in [0, 20],
// compositions in [0, 1].
std::vector<double> lower_bounds(int Ns) { return std::vector<double>(FlowSolution{Ns}.size(), 0.0); }

std::vector<double> upper_bounds(int Ns) {
    const FlowSolution fs{Ns};
    std::vector<double> upper(fs.size(), kFlowUpperBound);
    for (std::size_t i = fs.y(); i <= fs.xB(); ++i) upper[i] = kCompositionUpperBound;
    return upper;
}

}  // namespace

FlowSolver::FlowSolver(const ColumnParameters& p, ConsoleSink console)
    : sys_(p),
      console_(std::move(console)),
      n_(sys_.size()),
      band_(flow_band(p.Ns)),
      hybrid_(n_),
      lower_(lower_bounds(p.Ns)),
      upper_(upper_bounds(p.Ns)),
      row_entries_(band_.entry.size()),
      jacobian_(JacobianEntries::to_member<&FlowSolver::banded_jacobian>(*this)),
      lsq_(band_.pattern, band_.in_band_order(lower_), band_.in_band_order(upper_),
           BoundedLeastSquares::Residuals::to_member<&FlowSolver::banded_residuals>(*this)) {
    const auto n = static_cast<std::size_t>(n_);
    A_natural_.resize(n);
    r_natural_.resize(n);
    x_band_.resize(n);
    guess_.resize(n);
    fvec_.resize(n);
    shift_.resize(n);
    start_band_.resize(n);
    step_band_.resize(n);
    path_guess_.resize(n);
    guess_residuals_.resize(n);
    rescue_guess_.resize(n);
    r_.resize(n);
    if (p.numerics.exact_jacobian) lsq_.use_jacobian(jacobian_);
}

std::string_view FlowSolver::least_squares_name() { return BoundedLeastSquares::kRoutineName; }

void FlowSolver::banded_residuals(const double* xb, double* rb) {
    const int* unknown = band_.unknown.data();
    const int* residual = band_.residual.data();
    for (int k = 0; k < n_; ++k) A_natural_[unknown[k]] = xb[k];
    sys_.residuals(A_natural_.data(), r_natural_.data());
    for (int k = 0; k < n_; ++k) rb[k] = r_natural_[residual[k]];
}

bool FlowSolver::banded_jacobian(const double* xb, double* entries) {
    const int* unknown = band_.unknown.data();
    for (int k = 0; k < n_; ++k) A_natural_[unknown[k]] = xb[k];
    if (!sys_.jacobian(A_natural_.data(), row_entries_.data())) return false;
    const int* entry = band_.entry.data();
    const auto count = static_cast<int>(row_entries_.size());
    for (int k = 0; k < count; ++k) entries[entry[k]] = row_entries_[k];
    return true;
}

namespace {
// Largest |value|, or NaN when any value is not finite.
double max_abs(const std::vector<double>& v) {
    double m = 0.0;
    for (double e : v) {
        if (!std::isfinite(e)) return std::numeric_limits<double>::quiet_NaN();
        m = std::max(m, std::abs(e));
    }
    return m;
}
}  // namespace

double FlowSolver::band_max_residual(const double* rb) {
    const int* residual = band_.residual.data();
    for (int k = 0; k < n_; ++k) r_[residual[k]] = rb[k];
    return max_abs(r_);
}

double FlowSolver::prepared_max_residual(const double* A) {
    sys_.residuals(A, r_.data());
    return max_abs(r_);
}

void FlowSolver::clamp_to_bounds(double* A) const {
    for (int i = 0; i < n_; ++i) {
        const double v = A[i];
        A[i] = v >= lower_[i] ? std::min(v, upper_[i]) : lower_[i];
    }
}

void print_flow_solve_line(const ConsoleSink& console, FlowSolveLine kind, std::string_view name, double t) {
    if (drops_every_line(console)) return;
    char buf[160];
    const int nl = static_cast<int>(name.size());
    const double tr = round2(t);
    int len = 0;
    switch (kind) {
        case FlowSolveLine::Activated:
            len = std::snprintf(buf, sizeof buf, "at t=%f %.*s activated", tr, nl, name.data());
            break;
        case FlowSolveLine::Failed:
            len = std::snprintf(buf, sizeof buf, "at t=%f %.*s failed", tr, nl, name.data());
            break;
        case FlowSolveLine::Success:
            len = std::snprintf(buf, sizeof buf, "%.*s t=%f success", nl, name.data(), tr);
            break;
    }
    if (len <= 0) return;
    console(std::string_view(buf, std::min(static_cast<std::size_t>(len), sizeof buf - 1)));
}

void FlowSolver::shifted_banded_residuals(const double* xb, double* rb) {
    banded_residuals(xb, rb);
    const double* shift = shift_.data();
    for (int k = 0; k < n_; ++k) rb[k] -= shift[k];
}

BandedHybridSolver::Summary FlowSolver::hybrid_solve(BandedHybridSolver::Residuals f) {
    BandedHybridSolver::Options options;
    options.xtol = kHybrdXtol;
    options.maxfev = 200 * (n_ + 1);
    options.ml = band_.lower;
    options.mu = band_.upper;
    options.factor = 100.0;
    options.pattern = &band_.pattern;
    options.implicit_q = hybrid_implicit_q(sys_.parameters());
    if (sys_.parameters().numerics.exact_jacobian) options.jacobian = &jacobian_;
    return hybrid_.solve(f, x_band_.data(), fvec_.data(), options);
}

bool FlowSolver::continuation(const double* guess, double* A) {
    const int n = n_;
    const int* unknown = band_.unknown.data();
    for (int k = 0; k < n; ++k) start_band_[k] = guess[unknown[k]];
    banded_residuals(start_band_.data(), step_band_.data());
    if (!std::isfinite(max_abs(step_band_))) return false;
    // step_band_ holds the residuals at the guess; the bent system at
    // lambda is r(A) - (1 - lambda) r(guess), solved by the guess at 0.
    std::copy(step_band_.begin(), step_band_.end(), guess_residuals_.begin());
    const std::vector<double>& r_guess = guess_residuals_;
    double lambda = 0.0;
    double step = kFirstPathStep;
    for (int solves = 0; lambda < 1.0 && step >= kSmallestPathStep && solves < kMostPathSolves; ++solves) {
        const double next = std::min(1.0, lambda + step);
        for (int k = 0; k < n; ++k) shift_[k] = (1.0 - next) * r_guess[k];
        std::copy(start_band_.begin(), start_band_.end(), x_band_.begin());
        hybrid_solve(BandedHybridSolver::Residuals::to_member<&FlowSolver::shifted_banded_residuals>(*this));
        if (max_abs(fvec_) <= kFallbackResidual) {
            std::copy(x_band_.begin(), x_band_.end(), start_band_.begin());
            lambda = next;
            step = std::min(2.0 * step, kLargestPathStep);
        } else {
            step *= 0.5;
        }
    }
    if (lambda < 1.0) return false;
    for (int k = 0; k < n; ++k) path_guess_[unknown[k]] = start_band_[k];
    return accept_solution(path_guess_, A);
}

bool FlowSolver::accept_solution(std::vector<double>& candidate, double* A) {
    // Flows and compositions that are negative are no column's: the
    // solution is kept to tell which limit the column is at. A value below
    // zero only by the solver's rounding (a composition that has gone to
    // zero) is zero.
    for (double& v : candidate) {
        if (v < 0.0 && v >= -kRoundingBelowZero) v = 0.0;
        if (!(v >= 0.0)) {
            negative_solution_ = candidate;
            return false;
        }
    }
    if (!(prepared_max_residual(candidate.data()) <= kFinalResidual)) return false;
    std::copy(candidate.begin(), candidate.end(), A);
    return true;
}

FlowSolveResult FlowSolver::solve(double t, double* A) {
    FlowSolveResult result;
    bool fallback_ran = false, rescue_ran = false, negative = false;
    const int n = n_;
    std::copy(A, A + n, guess_.begin());
    sys_.prepare_instant();

    // Powell hybrid method, forward-difference Jacobian over the band.
    const int* unknown = band_.unknown.data();
    for (int k = 0; k < n; ++k) x_band_[k] = A[unknown[k]];
    const BandedHybridSolver::Summary hybrid =
        hybrid_solve(BandedHybridSolver::Residuals::to_member<&FlowSolver::banded_residuals>(*this));
    result.hybrid = hybrid.termination;
    for (int k = 0; k < n; ++k) A[unknown[k]] = x_band_[k];

    // Judge the result; anything not finite is a reason for the fallback.
    // Where the solver's last evaluation was at its result, its residuals
    // are those of A, and the system holds A's stage values already.
    const double r1 = hybrid.last_evaluation_at_x ? band_max_residual(fvec_.data()) : prepared_max_residual(A);
    bool suspicious = !(r1 <= kFallbackResidual);
    for (int i = 0; i < n && !suspicious; ++i) suspicious = !(A[i] >= 0.0);

    if (suspicious) {
        // A converged result below zero is the column's own solution:
        // kept to judge it if the fallback fails too.
        const bool converged = r1 <= kFallbackResidual;
        if (converged) hybrid_result_.assign(A, A + n);
        // Bounded least squares from the first guess clamped into the
        // bounds; a non-finite guess entry starts at its lower bound.
        std::copy(guess_.begin(), guess_.end(), path_guess_.begin());
        clamp_to_bounds(guess_.data());
        fallback_ran = true;
        print(Line::Activated, least_squares_name(), t);
        if (std::isfinite(prepared_max_residual(guess_.data()))) {
            for (int k = 0; k < n; ++k) x_band_[k] = guess_[unknown[k]];
            if (lsq_.solve(x_band_.data())) {
                for (int k = 0; k < n; ++k) A[unknown[k]] = x_band_[k];
            }
            result.fallback = lsq_.summary().termination;
        }
        result.max_residual = prepared_max_residual(A);
        if (!(result.max_residual <= kFinalResidual)) {
            // Both methods failed. A converged hybrid result stands when it
            // is below zero only by rounding, and names the column's limit
            // otherwise; else continuation from the first guess as it came
            // (the last solved flows), or from it clamped into the bounds
            // when the path cannot start there.
            rescue_ran = true;
            negative_solution_.clear();
            if (converged) {
                accept_solution(hybrid_result_, A);
            } else {
                std::copy(path_guess_.begin(), path_guess_.end(), rescue_guess_.begin());
                bool found = continuation(rescue_guess_.data(), A);
                // A first guess left by failed solves may be far from the
                // column's flows: the last passed solve's flows are nearer.
                if (!found && negative_solution_.empty() && !last_passed_.empty() && last_passed_ != rescue_guess_)
                    found = continuation(last_passed_.data(), A);
                if (!found && negative_solution_.empty()) continuation(guess_.data(), A);
            }
            negative = !negative_solution_.empty();
        }
    }

    // Final check (also sets the reboiler composition and temperature
    // from the solution's xB). A hybrid result that needed nothing more was
    // judged at A already, the last residual evaluation.
    result.max_residual = suspicious ? prepared_max_residual(A) : r1;
    const bool passed = result.max_residual <= kFinalResidual;  // false for NaN
    using Outcome = FlowSolveOutcome;
    if (passed)
        result.outcome = rescue_ran     ? Outcome::SolvedByRescue
                         : fallback_ran ? Outcome::SolvedByFallback
                                        : Outcome::Solved;
    else
        result.outcome = negative     ? Outcome::NegativeSolution
                         : rescue_ran ? Outcome::RescueFailed
                                      : Outcome::FallbackFailed;
    if (passed) last_passed_.assign(A, A + n);
    print(passed ? Line::Success : Line::Failed, kEquationSolverName, t);
    return result;
}

void FlowSystem::load_state(const double* Var, std::span<const double> pressures) {
    const int N = Ns_;
    std::copy(Var, Var + (N - 1), x.begin());
    x[N - 1] = 0.0;
    std::copy(Var + (N - 1), Var + 2 * (N - 1), M.begin());
    std::copy(pressures.begin(), pressures.end(), P.begin());
    const BinarySystem& sys = *p_.system;
    for (int n = 0; n < N - 1; ++n) {
        T[n] = BP(sys, x[n], P[n]);
        yeq[n] = EquilibriumY(sys, x[n], T[n], P[n]);
    }
    T[N - 1] = 0.0;
    yeq[N - 1] = 0.0;
}

}  // namespace corvane
