#include "model/flow_system.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "model/bounded_least_squares.h"
#include "properties/mixture.h"

namespace corvane {

namespace {
constexpr double kHybrdXtol = 1e-4;
constexpr double kFallbackResidual = 1e-3;
constexpr double kFinalResidual = 1e-2;
constexpr double kFlowUpperBound = 20.0;        // mol/s, every L, V and D
constexpr double kCompositionUpperBound = 1.0;  // every y and xB
constexpr double kCondenserPressure = 760.0;    // mmHg
}  // namespace

double round2(double t) { return std::round(t * 100.0) / 100.0; }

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
      hyd_(*p.system, p.geometry),
      hL_(static_cast<std::size_t>(p.Ns)),
      HV_(static_cast<std::size_t>(p.Ns)),
      Lcal_(static_cast<std::size_t>(p.Ns - 1)),
      EmV_(static_cast<std::size_t>(p.Ns - 1)),
      hv_terms_(static_cast<std::size_t>(p.Ns - 1)),
      visG_terms_(static_cast<std::size_t>(p.Ns - 1)),
      efficiency_terms_(static_cast<std::size_t>(p.Ns - 1)),
      froth_terms_(static_cast<std::size_t>(p.Ns - 1)),
      gas_density_(static_cast<std::size_t>(p.Ns - 1)) {
    p_.zFm.resize(static_cast<std::size_t>(Ns_ - 1), 0.0);
    p_.Fm.resize(static_cast<std::size_t>(Ns_ - 1), 0.0);
    p_.hLF.resize(static_cast<std::size_t>(Ns_ - 1), 0.0);
}

void FlowSystem::MLV_Equations(const double* A, double* r) {
    prepare_instant();
    residuals(A, r);
}

void FlowSystem::prepare_instant() {
    const BinarySystem& sys = *p_.system;
    for (int n = 0; n < Ns_ - 1; ++n) {
        hL_[n] = LiqStreamEnthalpy(sys, x[n], T[n]);
        hv_terms_[n] = vapour_enthalpy_terms(sys, T[n]);
        visG_terms_[n] = vapour_viscosity_terms(sys, T[n]);
        efficiency_terms_[n] = hyd_.efficiency_liquid_terms(LiqStreamViscosity(sys, x[n], T[n]), x[n], T[n], P[n]);
        froth_terms_[n] = hyd_.froth_liquid_terms(M[n], x[n], T[n]);
        gas_density_[n] = vapour_molar_density(T[n], P[n]);
    }
    // NaN inputs compare unequal to everything: the next iterate recomputes.
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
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
        const double Tcond = bubble_temperature(sys, y1, kCondenserPressure, T[0]);
        c.hLo = LiqStreamEnthalpy(sys, y1, Tcond);
    }
}

void FlowSystem::residuals(const double* A, double* r) {
    const int N = Ns_;
    const FlowSolution fs{N};
    const double* L = A + fs.L();
    const double* V = A + fs.V();
    const double* y = A + fs.y();
    const double xB = A[fs.xB()];
    const double D = A[fs.D()];
    const double Lo = p_.R * D;

    // Reboiler stage from the iterate.
    update_reboiler(xB);
    update_reflux(y[0]);
    const double hLo = reflux_.hLo;

    for (int s = 0; s < N - 1; ++s) HV_[s] = hv_terms_[s].at(y[s]);
    HV_[N - 1] = reboiler_.hv.at(y[N - 1]);

    const BinarySystem& sys = *p_.system;
    for (int n = 0; n < N - 1; ++n) {
        EmV_[n] = hyd_.efficiency(efficiency_terms_[n], visG_terms_[n].at(y[n]), V[n], L[n]).EmV;
        const double MWy = calMW(sys, y[n]);
        const double rouG = gas_density_[n] * MWy / 1000.0;
        Lcal_[n] = hyd_.weir_outflow(hyd_.froth(froth_terms_[n], rouG, MWy / 1000.0, V[n])).Lcal;
    }

    const double* Fm = p_.Fm.data();
    const double* hLF = p_.hLF.data();

    for (int n = 0; n < N - 1; ++n) r[n] = L[n] - Lcal_[n];

    r[N - 1] = Lo * (hLo - hL_[0]) + V[1] * (HV_[1] - hL_[0]) - V[0] * (HV_[0] - hL_[0]) +
               Fm[0] * (hLF[0] - hL_[0]);
    for (int i = 1; i < N - 1; ++i) {  // trays 2..Ns-1
        r[N + i - 1] = L[i - 1] * (hL_[i - 1] - hL_[i]) + V[i + 1] * (HV_[i + 1] - hL_[i]) -
                       V[i] * (HV_[i] - hL_[i]) + Fm[i] * (hLF[i] - hL_[i]);
    }
    for (int i = 0; i < N - 1; ++i) {
        r[2 * N - 2 + i] = y[i] + (EmV_[i] - 1.0) * y[i + 1] - EmV_[i] * yeq[i];
    }
    const double Lin = Lcal_[N - 2];  // the reboiler receives the weir outflow of the last tray
    r[3 * N - 3] = V[0] - Lo - D;
    r[3 * N - 2] = Lin - L[N - 1] - V[N - 1];
    r[3 * N - 1] = Lin * x[N - 2] - L[N - 1] * xB - V[N - 1] * y[N - 1];
    r[3 * N] = Lin * hL_[N - 2] - L[N - 1] * hL_[N - 1] - V[N - 1] * HV_[N - 1] + p_.Qreb;
    r[3 * N + 1] = y[N - 1] - yeq[N - 1];
}

// ---------------------------------------------------------------------------
// FlowSolver

FlowSolver::FlowSolver(const ColumnParameters& p, ConsoleSink console)
    : sys_(p), console_(std::move(console)), n_(sys_.size()), band_(flow_band(p.Ns)), hybrid_(n_) {
    const auto n = static_cast<std::size_t>(n_);
    A_natural_.resize(n);
    r_natural_.resize(n);
    x_band_.resize(n);
    guess_.resize(n);
    fvec_.resize(n);
    r_.resize(n);

    const FlowSolution fs{sys_.Ns()};
    lower_.assign(n, 0.0);
    upper_.assign(n, kFlowUpperBound);
    for (std::size_t i = fs.y(); i <= fs.xB(); ++i) upper_[i] = kCompositionUpperBound;
    lsq_ = std::make_unique<BoundedLeastSquares>(n_, lower_, upper_, &FlowSolver::lsq_callback, this);
}

FlowSolver::~FlowSolver() = default;

std::string_view FlowSolver::least_squares_name() { return BoundedLeastSquares::kRoutineName; }

void FlowSolver::banded_residuals(const double* xb, double* rb) {
    const int* unknown = band_.unknown.data();
    const int* residual = band_.residual.data();
    for (int k = 0; k < n_; ++k) A_natural_[unknown[k]] = xb[k];
    sys_.residuals(A_natural_.data(), r_natural_.data());
    for (int k = 0; k < n_; ++k) rb[k] = r_natural_[residual[k]];
}

void FlowSolver::hybrid_callback(void* self, const double* x, double* fvec) {
    static_cast<FlowSolver*>(self)->banded_residuals(x, fvec);
}

void FlowSolver::lsq_callback(void* self, const double* A, double* r) {
    static_cast<FlowSolver*>(self)->sys_.residuals(A, r);
}

double FlowSolver::max_abs_residual(const double* A) {
    sys_.prepare_instant();
    return prepared_max_residual(A);
}

double FlowSolver::prepared_max_residual(const double* A) {
    sys_.residuals(A, r_.data());
    double m = 0.0;
    for (double v : r_) {
        if (!std::isfinite(v)) return std::numeric_limits<double>::quiet_NaN();
        m = std::max(m, std::abs(v));
    }
    return m;
}

void FlowSolver::clamp_to_bounds(double* A) const {
    for (int i = 0; i < n_; ++i) {
        const double v = A[i];
        A[i] = v >= lower_[i] ? std::min(v, upper_[i]) : lower_[i];
    }
}

void FlowSolver::print(Line kind, std::string_view name, double t) {
    if (!console_) return;
    char buf[160];
    const int nl = static_cast<int>(name.size());
    const double tr = round2(t);
    int len = 0;
    switch (kind) {
        case Line::Activated: len = std::snprintf(buf, sizeof buf, "at t=%f %.*s activated", tr, nl, name.data()); break;
        case Line::Failed: len = std::snprintf(buf, sizeof buf, "at t=%f %.*s failed", tr, nl, name.data()); break;
        case Line::Success: len = std::snprintf(buf, sizeof buf, "%.*s t=%f success", nl, name.data(), tr); break;
    }
    if (len <= 0) return;
    console_(std::string_view(buf, std::min(static_cast<std::size_t>(len), sizeof buf - 1)));
}

FlowSolveResult FlowSolver::solve(double t, double* A) {
    FlowSolveResult result;
    const int n = n_;
    std::copy(A, A + n, guess_.begin());
    sys_.prepare_instant();

    // 1. Powell hybrid method, forward-difference Jacobian over the band.
    const int* unknown = band_.unknown.data();
    for (int k = 0; k < n; ++k) x_band_[k] = A[unknown[k]];
    BandedHybridSolver::Options options;
    options.xtol = kHybrdXtol;
    options.maxfev = 200 * (n + 1);
    options.ml = band_.lower;
    options.mu = band_.upper;
    options.factor = 100.0;
    hybrid_.solve(&FlowSolver::hybrid_callback, this, x_band_.data(), fvec_.data(), options);
    for (int k = 0; k < n; ++k) A[unknown[k]] = x_band_[k];

    // 2.-3. Judge the result; anything not finite is a reason for the fallback.
    const double r1 = prepared_max_residual(A);
    bool suspicious = !(r1 <= kFallbackResidual);
    for (int i = 0; i < n && !suspicious; ++i) suspicious = !(A[i] >= 0.0);

    if (suspicious) {
        // 4. Bounded least squares from the first guess clamped into the
        // bounds; a non-finite guess entry starts at its lower bound.
        clamp_to_bounds(guess_.data());
        result.fallback_ran = true;
        print(Line::Activated, least_squares_name(), t);
        if (std::isfinite(prepared_max_residual(guess_.data())) && lsq_->solve(guess_.data())) {
            std::copy(guess_.begin(), guess_.end(), A);
        }
    }

    // 6. Final check (also sets the reboiler composition and temperature
    // from the solution's xB).
    result.max_residual = prepared_max_residual(A);
    result.passed = result.max_residual <= kFinalResidual;  // false for NaN
    print(result.passed ? Line::Success : Line::Failed, kEquationSolverName, t);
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
