#pragma once
// The 100 s after an intervention, during which the holdup-jump stop of the
// integration monitor is suspended.

namespace corvane {

struct InterventionWindow {
    bool active = false;  // an intervention run is in progress (the panel is shown)
    double start = 0.0;   // intervention time, s

    static constexpr double kLength = 100.0;  // s

    bool is_open(double t) const { return active && start <= t && t < start + kLength; }
};

}  // namespace corvane
