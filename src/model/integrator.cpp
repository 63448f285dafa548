/*
 * Advances a state vector with odeint's Dormand-Prince stepper, while the step-size control,
 * output and stopping are done here. Each attempt goes from y and f into y_new, f_new and err; a
 * rejected one leaves y and f untouched for the retry. An accepted one passes the stop check, then
 * fills the outputs it covers, and only then is swapped in as the next start. The derivative at
 * the step's end thus serves as the next step's first stage and is not evaluated again.
 */
#include "model/integrator.h"

#include <algorithm>
#include <boost/numeric/odeint/stepper/runge_kutta_dopri5.hpp>
#include <cmath>
#include <limits>

namespace corvane {

const char* to_string(StopReason r) {
    switch (r) {
        case StopReason::End: return "end";
        case StopReason::StopFlag: return "stop flag";
        case StopReason::Integrator: return "integrator";
        case StopReason::Cancelled: return "cancelled";
    }
    return "end";
}

std::vector<double> output_times(double t0, double t_end) {
    std::vector<double> t;
    for (long i = 0;; ++i) {
        // Computed from the index rather than by repeated addition, so rounding does not build up;
        // t_end itself is left out (0 to 3 gives 0, 1, 2).
        const double ti = t0 + static_cast<double>(i);
        if (!(ti < t_end)) break;
        t.push_back(ti);
    }
    return t;
}

namespace {

using State = std::vector<double>;

constexpr double kSafety = 0.9;
constexpr double kMinFactor = 0.2;
constexpr double kMaxFactor = 10.0;
constexpr double kErrorExponent = -1.0 / 5.0;  // error estimator of order 4

double rms(const State& v) {
    double s = 0.0;
    for (double e : v) s += e * e;
    return std::sqrt(s / static_cast<double>(v.size()));
}

// Starting step of Hairer, Norsett and Wanner (one extra right-hand-side call).
double initial_step(const OdeRhs& rhs, double t0, const State& y0, const State& f0, double direction,
                    const IntegratorOptions& o, const State& atol) {
    const std::size_t n = y0.size();
    State scaled(n), y1(n), f1(n);
    for (std::size_t i = 0; i < n; ++i) scaled[i] = y0[i] / (atol[i] + std::abs(y0[i]) * o.rtol);
    const double d0 = rms(scaled);
    for (std::size_t i = 0; i < n; ++i) scaled[i] = f0[i] / (atol[i] + std::abs(y0[i]) * o.rtol);
    const double d1 = rms(scaled);
    // A trial Euler step that moves the state by about 1 percent of its scaled size; a near-zero
    // norm gives no usable ratio, hence the fixed 1e-6.
    const double h0 = (d0 < 1e-5 || d1 < 1e-5) ? 1e-6 : 0.01 * d0 / d1;
    for (std::size_t i = 0; i < n; ++i) y1[i] = y0[i] + h0 * direction * f0[i];
    rhs(t0 + h0 * direction, y1.data(), f1.data());
    for (std::size_t i = 0; i < n; ++i) scaled[i] = (f1[i] - f0[i]) / (atol[i] + std::abs(y0[i]) * o.rtol);
    const double d2 = rms(scaled) / h0;
    const double h1 =
        (d1 <= 1e-15 && d2 <= 1e-15) ? std::max(1e-6, h0 * 1e-3) : std::pow(0.01 / std::max(d1, d2), 1.0 / 5.0);
    // The cap keeps a nearly flat start from opening with a huge step: with h0 = 1e-6 the result
    // is at most 1e-4.
    return std::min(100.0 * h0, h1);
}

bool all_finite(const State& v) {
    return std::all_of(v.begin(), v.end(), [](double e) { return std::isfinite(e); });
}

}  // namespace

IntegrationResult integrate_dopri5(const OdeProblem& problem) {
    namespace odeint = boost::numeric::odeint;
    const OdeRhs& rhs = problem.rhs;
    const std::vector<double>& y0 = problem.y0;
    const double t0 = problem.t0;
    const double t_end = problem.t_end;
    const std::vector<double>& t_eval = problem.t_eval;
    const IntegratorOptions& options = problem.options;
    const std::vector<double>& last_atol = problem.last_atol;
    IntegrationResult result;
    const std::size_t n = y0.size();
    std::size_t next_out = 0;
    const auto emit = [&](double t, const State& y) {
        result.t.push_back(t);
        result.y.push_back(y);
    };
    // Outputs at the start time itself.
    while (next_out < t_eval.size() && t_eval[next_out] <= t0) {
        if (t_eval[next_out] == t0) emit(t0, y0);
        ++next_out;
    }
    // An empty or reversed span ends here with reason End, before the right-hand side is ever
    // called.
    if (!(t_end > t0)) return result;

    const auto system = [&rhs](const State& y, State& dydt, double t) { rhs(t, y.data(), dydt.data()); };
    odeint::runge_kutta_dopri5<State> stepper;

    State y = y0, f(n), y_new(n), f_new(n), err(n), dense(n);
    double t = t0;
    rhs(t, y.data(), f.data());
    State atol(n, options.atol);
    // The own tolerances fill the tail: with five states and two entries, states 3 and 4 take
    // them. Entries beyond n are ignored.
    const std::size_t own = std::min(last_atol.size(), n);
    std::copy(last_atol.begin(), last_atol.begin() + static_cast<std::ptrdiff_t>(own),
              atol.end() - static_cast<std::ptrdiff_t>(own));
    double h = initial_step(rhs, t, y, f, 1.0, options, atol);
    bool last_rejected = false;

    while (t < t_end) {
        // Ten spacings of doubles at t; below that, t + step would hardly be resolved. The test is
        // on h before it is cut to the remaining span, so a short final step is not taken for a
        // failure.
        const double min_step = 10.0 * std::abs(std::nextafter(t, std::numeric_limits<double>::infinity()) - t);
        if (h < min_step || !std::isfinite(h)) {
            result.reason = StopReason::Integrator;
            return result;
        }
        const double step = std::min(h, t_end - t);
        // The last step lands on t_end exactly, so that the loop ends and an output requested at
        // t_end matches t_new without rounding.
        const double t_new = (step == t_end - t) ? t_end : t + step;
        stepper.do_step(system, y, f, t, y_new, f_new, step, err);

        double norm_sum = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const double scale = atol[i] + options.rtol * std::max(std::abs(y[i]), std::abs(y_new[i]));
            const double e = err[i] / scale;
            norm_sum += e * e;
        }
        const double norm = std::sqrt(norm_sum / static_cast<double>(n));

        // Has to precede the comparison below: NaN > 1.0 is false, so a NaN norm would otherwise
        // be accepted.
        if (!std::isfinite(norm)) {
            // A non-finite state or derivative: try a much smaller step.
            h = step * kMinFactor;
            last_rejected = true;
            ++result.rejected_steps;
            continue;
        }
        if (norm > 1.0) {
            // A norm of 32 gives 0.9 * 32^(-1/5) = 0.45, so the retry takes 45 percent of the
            // step.
            h = step * std::max(kMinFactor, kSafety * std::pow(norm, kErrorExponent));
            last_rejected = true;
            ++result.rejected_steps;
            continue;
        }

        ++result.accepted_steps;
        // No lower limit is needed, since an accepted norm of at most 1 gives a factor of at least
        // 0.9.
        double factor = norm == 0.0 ? kMaxFactor : std::min(kMaxFactor, kSafety * std::pow(norm, kErrorExponent));
        if (last_rejected) factor = std::min(1.0, factor);
        last_rejected = false;

        // The stop flag does not depend on the time within the step: when it
        // falls during this step, the integration ends at the step's start.
        if (problem.stop && problem.stop(t, step)) {
            result.reason = StopReason::StopFlag;
            return result;
        }
        while (next_out < t_eval.size() && t_eval[next_out] <= t_new) {
            const double te = t_eval[next_out];
            if (te > t) {
                if (te == t_new) {
                    emit(te, y_new);
                } else {
                    // The interpolation needs the states and derivatives at both ends of the step,
                    // so the outputs must be filled before the swaps.
                    stepper.calc_state(te, dense, y, f, t, y_new, f_new, t_new);
                    emit(te, dense);
                }
            }
            ++next_out;
        }
        y.swap(y_new);
        f.swap(f_new);
        t = t_new;
        h = step * factor;
        // A finite norm does not prove a finite state: an infinite y_new makes the error scale
        // infinite, and a finite error divided by it is zero.
        if (!all_finite(y)) {
            result.reason = StopReason::Integrator;
            return result;
        }
        if (problem.progress && !problem.progress(t)) {
            result.reason = StopReason::Cancelled;
            return result;
        }
    }
    return result;
}

}  // namespace corvane
