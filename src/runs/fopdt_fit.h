#pragma once
// A first-order-plus-dead-time model fitted to the response of one output
// to a step of one input:
//
//   y(t) = y0                                          for t <= ts + theta
//   y(t) = y0 + K du (1 - exp(-(t - ts - theta) / tau))  after
//
// with the step du at ts, the gain K (output per unit of input), the time
// constant tau and the dead time theta. The fit is a least-squares fit of
// y0, K, tau and theta by Eigen's Levenberg-Marquardt minimizer (MINPACK's
// method) over the response from a little before the step to its end.

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace corvane {

struct FopdtModel {
    double gain = 0.0;           // output per unit of input
    double time_constant = 0.0;  // s
    double dead_time = 0.0;      // s
};

// The response of one output: its values at the kept times, the step's
// time and size (in the input's unit).
struct StepResponse {
    std::vector<double> t;  // s, increasing
    std::vector<double> y;
    double step_time = 0.0;
    double step_size = 0.0;
};

struct FopdtFit {
    FopdtModel model;
    double y0 = 0.0;                 // the output before the step, as fitted
    double residual_rms = 0.0;       // root mean square of fitted minus response over the points fitted
    double residual_relative = 0.0;  // residual_rms over the size of the fitted change |K du|
    std::size_t points = 0;          // points fitted
    double first_time = 0.0;         // s, of the first point fitted (a little before the step)
};

// The model's value at t after a step of `size` at `step_time` from y0.
double fopdt_value(const FopdtModel& m, double y0, double step_time, double size, double t);

// The fitted model, or why there is none: too few points after the step, a
// step of size zero, an output that does not move, a fit that does not
// converge to a time constant above zero.
std::variant<FopdtFit, std::string> fit_fopdt(const StepResponse& response);

}  // namespace corvane
