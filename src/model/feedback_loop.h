#pragma once
// One feedback loop of the column: proportional or proportional-integral
// action on an error, the output clamped to the manipulated variable's
// range, anti-windup and a manual mode.
//
//   u = bias + Kc (e + I / tauI),   dI/dt = e   (no integral when tauI is 0)
//
// The bias is the manipulated variable's value at the start of the run, so
// a loop starting at its set point moves nothing. The integral holds while
// the output sits at a bound and the error would push it further out. In
// manual the output is the manual value and the integral holds.

namespace corvane {

struct FeedbackLoop {
    double set_point = 0.0;
    double gain = 0.0;        // Kc, output per unit of error (never negative)
    double reset_time = 0.0;  // tauI, s; 0: proportional only
    double bias = 0.0;        // output at zero error and zero integral
    double low = 0.0;         // output range
    double high = 0.0;
    bool automatic = true;
    double manual_output = 0.0;

    bool has_integral() const { return reset_time > 0.0; }

    // The output before the clamp, in automatic.
    double unclamped(double error, double integral) const {
        return bias + gain * (error + (has_integral() ? integral / reset_time : 0.0));
    }
    double output(double error, double integral) const {
        if (!automatic) return manual_output;
        const double u = unclamped(error, integral);
        return u < low ? low : (u > high ? high : u);
    }
    double integral_rate(double error, double integral) const {
        if (!automatic || !has_integral()) return 0.0;
        const double u = unclamped(error, integral);
        if (u >= high && gain * error > 0.0) return 0.0;
        if (u <= low && gain * error < 0.0) return 0.0;
        return error;
    }
    // The integral that makes the automatic output equal `u` at `error`: a
    // switch from manual to automatic there moves nothing.
    double integral_for_output(double u, double error) const {
        if (!has_integral() || gain == 0.0) return 0.0;
        return ((u - bias) / gain - error) * reset_time;
    }
};

}  // namespace corvane
