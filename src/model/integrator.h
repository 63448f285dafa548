#pragma once
// Explicit Runge-Kutta 5(4) of Dormand and Prince with adaptive steps, values
// at requested output times from the method's dense output, and a terminal
// stop flag checked after every accepted step.
//
// Step control: error norm = root-mean-square of err_i / (atol + rtol *
// max(|y_i|, |y_new,i|)); a step is accepted when the norm is at most 1; the
// next step is h * min(10, max(0.2, 0.9 * norm^(-1/5))) and does not grow
// right after a rejection; the first step comes from the Hairer-Norsett-
// Wanner starting-step estimate.

#include <functional>
#include <vector>

namespace corvane {

enum class StopReason {
    End,         // reached the end of the time span
    StopFlag,    // the integration monitor set its stop flag
    Integrator,  // the step size fell below what the time resolution allows, or a value was not finite
    Cancelled,   // the user stopped the run
};

const char* to_string(StopReason r);

struct IntegratorOptions {
    double rtol = 1e-3;
    double atol = 1e-6;
};

// Right-hand side: dydt = f(t, y), both arrays of the state's size.
using OdeRhs = std::function<void(double t, const double* y, double* dydt)>;
// Asked after each accepted step, given the step's start time and length
// (so that it may judge the step itself): true stops the integration at the
// step's start.
using OdeStop = std::function<bool(double t, double step)>;
// Called after each accepted step with the time reached; returning false
// stops the integration there (outputs up to that time are kept).
using OdeProgress = std::function<bool(double t)>;

struct IntegrationResult {
    std::vector<double> t;               // output times reached
    std::vector<std::vector<double>> y;  // state at each output time
    StopReason reason = StopReason::End;
    long accepted_steps = 0;
    long rejected_steps = 0;
};

// What to integrate: dydt = rhs(t, y) from (t0, y0) towards t_end, with the
// state kept at each of `t_eval` (ascending, within [t0, t_end]) that the
// integration reaches.
struct OdeProblem {
    OdeRhs rhs{};
    OdeStop stop{};  // none: only the end, the progress or the integrator stop
    std::vector<double> y0{};
    double t0 = 0.0;
    double t_end = 0.0;
    std::vector<double> t_eval{};
    IntegratorOptions options{};
    OdeProgress progress{};
    // The last states may take absolute tolerances of their own (a
    // controller's integral or lagged measurement next to the column's
    // holdups and compositions): of n states, state n - k + i takes
    // last_atol[i] of k.
    std::vector<double> last_atol{};
};

IntegrationResult integrate_dopri5(const OdeProblem& problem);

// Whole seconds from t0 while below t_end: t0, t0 + 1, t0 + 2, ...
std::vector<double> output_times(double t0, double t_end);

}  // namespace corvane
