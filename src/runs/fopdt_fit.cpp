#include "runs/fopdt_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unsupported/Eigen/LevenbergMarquardt>

namespace corvane {

namespace {

// The points fitted: from a tenth of the response's length before the step
// (so the level before it is fitted too) to the end.
struct FitData {
    std::vector<double> t, y;
    double step_time = 0.0;
};

FitData fit_window(const StepResponse& r) {
    FitData d;
    d.step_time = r.step_time;
    const double span = r.t.back() - r.step_time;
    const double from = r.step_time - std::min(r.step_time - r.t.front(), 0.1 * span);
    for (std::size_t i = 0; i < r.t.size(); ++i)
        if (r.t[i] >= from) {
            d.t.push_back(r.t[i]);
            d.y.push_back(r.y[i]);
        }
    return d;
}

// The parameters as the minimizer moves them: y0, the change A = K du, the
// logarithm of the time constant (kept above zero so) and, unless fixed at
// zero, the dead time.
struct Parameters {
    double y0 = 0.0, change = 0.0, log_tau = 0.0, dead_time = 0.0;
};

double model_value(const Parameters& p, double step_time, double t) {
    const double s = t - step_time - p.dead_time;
    return s > 0.0 ? p.y0 + p.change * (1.0 - std::exp(-s / std::exp(p.log_tau))) : p.y0;
}

struct Residuals : Eigen::DenseFunctor<double> {
    Residuals(const FitData& data, bool with_dead_time)
        : Eigen::DenseFunctor<double>(with_dead_time ? 4 : 3, static_cast<int>(data.t.size())),
          data_(data),
          with_dead_time_(with_dead_time) {}

    Parameters parameters(const InputType& x) const { return {x[0], x[1], x[2], with_dead_time_ ? x[3] : 0.0}; }

    int operator()(const InputType& x, ValueType& r) const {
        const Parameters p = parameters(x);
        for (Eigen::Index i = 0; i < r.size(); ++i) r[i] = model_value(p, data_.step_time, data_.t[i]) - data_.y[i];
        return 0;
    }

    int df(const InputType& x, JacobianType& J) const {
        const Parameters p = parameters(x);
        const double tau = std::exp(p.log_tau);
        J.setZero();
        for (Eigen::Index i = 0; i < J.rows(); ++i) {
            J(i, 0) = 1.0;
            const double s = data_.t[i] - data_.step_time - p.dead_time;
            if (s <= 0.0) continue;
            const double e = std::exp(-s / tau);
            J(i, 1) = 1.0 - e;
            J(i, 2) = -p.change * e * s / tau;  // d/d(log tau)
            if (with_dead_time_) J(i, 3) = -p.change * e / tau;
        }
        return 0;
    }

private:
    const FitData& data_;
    bool with_dead_time_;
};

struct Candidate {
    Parameters p;
    double cost = std::numeric_limits<double>::infinity();
};

Candidate minimize_from(const FitData& data, Parameters start, bool with_dead_time) {
    Residuals f(data, with_dead_time);
    Eigen::VectorXd x(f.inputs());
    x << start.y0, start.change, start.log_tau;
    if (with_dead_time) x[3] = start.dead_time;
    Eigen::LevenbergMarquardt<Residuals> lm(f);
    lm.setMaxfev(2000);
    if (lm.minimize(x) == Eigen::LevenbergMarquardtSpace::ImproperInputParameters || !x.allFinite()) return {};
    Eigen::VectorXd r(f.values());
    f(x, r);
    return {f.parameters(x), 0.5 * r.squaredNorm()};
}

// The first time after the step the response covers `fraction` of the
// change from y0 (the end time when it never does).
double crossing_time(const FitData& d, double y0, double change, double fraction) {
    for (std::size_t i = 0; i < d.t.size(); ++i)
        if (d.t[i] > d.step_time && (d.y[i] - y0) / change >= fraction) return d.t[i];
    return d.t.back();
}

double mean_of(const FitData& d, double from, double to) {
    double sum = 0.0;
    int n = 0;
    for (std::size_t i = 0; i < d.t.size(); ++i)
        if (d.t[i] >= from && d.t[i] <= to) {
            sum += d.y[i];
            ++n;
        }
    return n ? sum / n : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

double fopdt_value(const FopdtModel& m, double y0, double step_time, double size, double t) {
    return model_value({y0, m.gain * size, std::log(m.time_constant), m.dead_time}, step_time, t);
}

std::variant<FopdtFit, std::string> fit_fopdt(const StepResponse& r) {
    if (r.t.size() != r.y.size() || r.t.empty()) return std::string("the response holds no values");
    if (r.step_size == 0.0 || !std::isfinite(r.step_size)) return std::string("the step's size is zero");
    const auto after = std::count_if(r.t.begin(), r.t.end(), [&](double t) { return t > r.step_time; });
    if (after < 5) return std::string("the response has fewer than 5 values after the step");
    const FitData d = fit_window(r);
    if (!std::all_of(d.y.begin(), d.y.end(), [](double v) { return std::isfinite(v); }))
        return std::string("the response holds values that are not finite");

    // A start from the response's own shape: its level before the step (or
    // at it), its level over the last tenth, and when it covers 10 % and
    // 63.2 % of the change (a first-order response covers them 0.105 tau
    // and tau after its dead time).
    const double span = d.t.back() - r.step_time;
    double y0 = mean_of(d, d.t.front(), r.step_time);
    if (!std::isfinite(y0)) y0 = d.y.front();
    const double change = mean_of(d, d.t.back() - 0.1 * span, d.t.back()) - y0;
    const auto [low, high] = std::minmax_element(d.y.begin(), d.y.end());
    if (change == 0.0 || *low == *high) return std::string("the output does not move after the step");
    const double t10 = crossing_time(d, y0, change, 0.1);
    const double t63 = crossing_time(d, y0, change, 1.0 - std::exp(-1.0));
    const double tau0 = std::max((t63 - t10) / (1.0 - 0.1054), 1e-3 * span);
    const double theta0 = std::max(t63 - r.step_time - tau0, 0.0);

    // From the shape's dead time and from none; the better end is kept. A
    // dead time that ends below zero (a response beginning before the step)
    // is fitted again with none.
    Candidate best;
    for (double theta : {theta0, 0.0, 0.5 * theta0}) {
        const Candidate c = minimize_from(d, {y0, change, std::log(tau0), theta}, true);
        if (c.cost < best.cost) best = c;
    }
    if (best.p.dead_time < 0.0 || !std::isfinite(best.cost))
        best = minimize_from(d, {y0, change, std::log(tau0), 0.0}, false);
    const double tau = std::exp(best.p.log_tau);
    if (!std::isfinite(best.cost) || !std::isfinite(tau) || tau <= 0.0 || best.p.change == 0.0)
        return std::string("the fit did not converge to a time constant above zero");

    FopdtFit fit;
    fit.model = {best.p.change / r.step_size, tau, best.p.dead_time};
    fit.y0 = best.p.y0;
    fit.points = d.t.size();
    fit.first_time = d.t.front();
    fit.residual_rms = std::sqrt(2.0 * best.cost / static_cast<double>(d.t.size()));
    fit.residual_relative = fit.residual_rms / std::abs(best.p.change);
    return fit;
}

}  // namespace corvane
