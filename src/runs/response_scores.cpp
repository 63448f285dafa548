#include "runs/response_scores.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

// The trapezoidal integral of f(e) over the response.
template <class F>
double integral(const LoopResponse& r, F f) {
    double sum = 0.0;
    for (std::size_t i = 1; i < r.t.size(); ++i) {
        const double a = f(r.set_point[i - 1] - r.measured[i - 1]);
        const double b = f(r.set_point[i] - r.measured[i]);
        sum += 0.5 * (a + b) * (r.t[i] - r.t[i - 1]);
    }
    return sum;
}

// The first time the response's progress (y - y0) / change reaches
// `fraction`, interpolated; none when it never does.
std::optional<double> first_crossing(const LoopResponse& r, double y0, double change, double fraction) {
    const auto progress = [&](std::size_t i) { return (r.measured[i] - y0) / change; };
    if (progress(0) >= fraction) return r.t[0];
    for (std::size_t i = 1; i < r.t.size(); ++i)
        if (progress(i) >= fraction) {
            const double a = progress(i - 1), b = progress(i);
            return r.t[i - 1] + (fraction - a) / (b - a) * (r.t[i] - r.t[i - 1]);
        }
    return std::nullopt;
}

// The time the response last enters the band |y - reference| <= band,
// interpolated, from the event; none when its last value is outside.
std::optional<double> settling_time(const LoopResponse& r, double band) {
    const auto distance = [&](std::size_t i) { return std::abs(r.measured[i] - r.reference); };
    const std::size_t n = r.t.size();
    if (distance(n - 1) > band) return std::nullopt;
    std::size_t i = n - 1;
    while (i > 0 && distance(i - 1) <= band) --i;
    if (i == 0) return 0.0;
    // Between i-1 (outside) and i (inside), on the side where it crosses.
    const double side = r.measured[i - 1] > r.reference ? 1.0 : -1.0;
    const double edge = r.reference + side * band;
    const double a = r.measured[i - 1], b = r.measured[i];
    const double at = b == a ? r.t[i] : r.t[i - 1] + (edge - a) / (b - a) * (r.t[i] - r.t[i - 1]);
    return std::clamp(at, r.t[i - 1], r.t[i]) - r.t[0];
}

}  // namespace

ResponseScores score_response(const LoopResponse& r) {
    ResponseScores s;
    if (r.t.size() < 2) return s;
    s.iae = integral(r, [](double e) { return std::abs(e); });
    s.ise = integral(r, [](double e) { return e * e; });
    const double y0 = r.measured.front();
    std::size_t peak = 0;
    for (std::size_t i = 1; i < r.t.size(); ++i)
        if (std::abs(r.measured[i] - y0) > std::abs(r.measured[peak] - y0)) peak = i;
    s.peak_deviation = std::abs(r.measured[peak] - y0);
    s.peak_time = r.t[peak] - r.t[0];

    if (r.kind == ResponseKind::set_point) {
        const double change = r.reference - y0;
        if (change == 0.0) return s;
        double beyond = 0.0;
        for (double y : r.measured) beyond = std::max(beyond, (y - r.reference) / change);
        s.overshoot_percent = 100.0 * beyond;
        const auto t10 = first_crossing(r, y0, change, 0.1);
        const auto t90 = first_crossing(r, y0, change, 0.9);
        if (t10 && t90) s.rise_time = *t90 - *t10;
        s.settling_time = settling_time(r, kSettlingBand * std::abs(change));
        return s;
    }
    const double peak_from_reference = r.measured[peak] - r.reference;
    if (s.peak_deviation == 0.0) return s;
    // A proportional loop may settle at its largest deviation (its offset):
    // nothing then lies past the reference.
    double past = 0.0;
    for (std::size_t i = peak; i < r.t.size() && peak_from_reference != 0.0; ++i)
        past = std::max(past, -(r.measured[i] - r.reference) / peak_from_reference);
    s.overshoot_percent = 100.0 * past;
    s.settling_time = settling_time(r, kSettlingBand * s.peak_deviation);
    return s;
}

}  // namespace corvane
