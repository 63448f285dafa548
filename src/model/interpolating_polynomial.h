#pragma once
// The step of a backtracking line search from samples of the cost along
// the search direction: the polynomial through the samples' values and
// slopes, minimized over an interval. With the start's value and slope and
// one rejected trial's value and slope it is a cubic; with a second
// rejected trial it is of degree five. Small fixed sizes: nothing is
// allocated.

namespace corvane {

// The cost (and its slope along the direction) at step x. A sample whose
// value or slope could not be evaluated leaves that part out.
struct LineSample {
    double x = 0.0;
    double value = 0.0;
    double slope = 0.0;
    bool value_valid = false;
    bool slope_valid = false;
};

// Step in [lo, hi] minimizing the polynomial that interpolates the valid
// values and slopes of the samples (at most three samples, the first with
// both a value and a slope): the interval's ends and middle and the
// polynomial's stationary points are the candidates.
double minimizing_interpolated_step(const LineSample* samples, int count, double lo, double hi);

}  // namespace corvane
