#pragma once
// PI settings by the SIMC rule for a first-order-plus-dead-time process
// (gain k, time constant tau1, dead time theta) and a chosen closed-loop
// time constant tauc:
//
//   Kc = tau1 / (k (tauc + theta)),   tauI = min(tau1, 4 (tauc + theta))
//
// The closed-loop time constant defaults to the dead time (tight control
// with good robustness), or to a third of the time constant where the dead
// time is near zero (below 1 % of the time constant), where tauc = theta
// would ask for a gain without bound.

#include <optional>

#include "runs/fopdt_fit.h"

namespace corvane {

inline constexpr double kDeadTimeNearZero = 0.01;  // of the time constant

struct SimcSettings {
    double closed_loop_time_constant = 0.0;  // tauc, s
    double gain = 0.0;                       // Kc, input per unit of output; its sign is the process gain's
    double reset_time = 0.0;                 // tauI, s
};

// The default closed-loop time constant for the model.
double default_closed_loop_time_constant(const FopdtModel& m);

// The settings for the model with tauc (the default when none is given).
// The model's gain must not be zero and its time constant above zero; tauc
// and theta must not both be zero.
SimcSettings simc_pi(const FopdtModel& m, std::optional<double> tauc = std::nullopt);

}  // namespace corvane
