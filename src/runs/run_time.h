#pragma once
// A run's simulated time is set in minutes and simulated in seconds.

namespace corvane {

// The end of a run of `tt` minutes, in seconds from its start.
constexpr double run_end_time(double tt) { return 60.0 * tt; }

}  // namespace corvane
