#pragma once
// Scores of a loop's response to an event, from the event to the end of the
// response: the integrated absolute and squared error (IAE, ISE, of the set
// point minus the measured value), the overshoot, the rise time and the
// settling time (2 %), the times from the event.
//
// The response settles to a reference: the set point after the event for a
// loop with integral action, the last measured value for a proportional
// one (which settles with an offset).
//  - After a set-point step the change is reference - y0 (y0 the measured
//    value at the event): the overshoot is the largest excursion beyond the
//    reference in the change's direction, in % of the change; the rise time
//    the time from 10 % to 90 % of the change; the settling time the time
//    from the event after which the response stays within 2 % of the change
//    of the reference.
//  - After a disturbance the change is the peak deviation from y0: the
//    overshoot is the largest excursion past the reference on the other
//    side after the peak, in % of the peak's distance from the reference;
//    the settling band 2 % of the peak deviation about the reference; there
//    is no rise time.
// Crossing times are interpolated linearly between values. A score that
// does not apply (no change, never crossing 90 %, still outside the band at
// the end) is none.

#include <optional>
#include <vector>

namespace corvane {

enum class ResponseKind { set_point, disturbance };

struct LoopResponse {
    ResponseKind kind = ResponseKind::set_point;
    std::vector<double> t;  // s, from the event on, increasing
    std::vector<double> measured;
    std::vector<double> set_point;  // at each time
    double reference = 0.0;         // what the response settles to
};

struct ResponseScores {
    double iae = 0.0;             // integral of |e| dt
    double ise = 0.0;             // integral of e^2 dt
    double peak_deviation = 0.0;  // largest |y - y0|
    double peak_time = 0.0;       // s after the event
    std::optional<double> overshoot_percent;
    std::optional<double> rise_time;      // s
    std::optional<double> settling_time;  // s after the event
};

// The scores of the response (at least two values).
ResponseScores score_response(const LoopResponse& r);

// The band of the settling time, as a fraction of the change.
inline constexpr double kSettlingBand = 0.02;

}  // namespace corvane
