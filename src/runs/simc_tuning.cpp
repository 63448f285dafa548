/*
 * Derives PI controller settings from a first-order model with dead time.
 */
#include "runs/simc_tuning.h"

#include <algorithm>

namespace corvane {

double default_closed_loop_time_constant(const FopdtModel& m) {
    return m.dead_time < kDeadTimeNearZero * m.time_constant ? m.time_constant / 3.0 : m.dead_time;
}

SimcSettings simc_pi(const FopdtModel& m, std::optional<double> tauc) {
    SimcSettings s;
    s.closed_loop_time_constant = tauc.value_or(default_closed_loop_time_constant(m));
    const double horizon = s.closed_loop_time_constant + m.dead_time;
    s.gain = m.time_constant / (m.gain * horizon);
    // Time constant 60, dead time 5 and tauc 5 give a horizon of 10 and a reset time of min(60,
    // 40) = 40.
    s.reset_time = std::min(m.time_constant, 4.0 * horizon);
    return s;
}

}  // namespace corvane
