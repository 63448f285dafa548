/*
 * Turns failed solves, holdup jumps, stalled times and stalled steps into one stop flag in
 * SolverMemory, which is set here but not cleared. The checks read the previous evaluation's time
 * and holdups, so remember_evaluation() must follow them, or an evaluation would be compared with
 * itself. The accepted-step rule keeps its own previous_step.
 */
#include "model/integration_monitor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/flow_system.h"

namespace corvane {

double holdup_change_percent(const SolverMemory& mem, std::span<const double> M) {
    double res = 0.0;
    const std::size_t n = std::min(M.size(), mem.previous_holdups.size());
    for (std::size_t i = 0; i < n; ++i) {
        const double change = std::abs(M[i] - mem.previous_holdups[i]);
        if (change == 0.0) continue;
        // Relative to the present holdup: a fall from 100 to 80 counts as 25 percent, not 20.
        const double rel = M[i] != 0.0 ? change / std::abs(M[i]) : std::numeric_limits<double>::infinity();
        res = std::max(res, 100.0 * rel);
    }
    return res;
}

void monitor_flow_solve(SolverMemory& mem, double t, bool passed, std::span<const double> M, bool window_open) {
    if (!passed) {
        ++mem.failures_in_a_row;
        if (t >= kWatchArmTime) {
            mem.watch_armed = true;
            mem.passes_since_armed = 0;
        }
        if (mem.failures_in_a_row >= kMaxConsecutiveFailures) mem.stop_requested = true;
        return;
    }
    mem.failures_in_a_row = 0;
    if (!mem.watch_armed) return;
    ++mem.passes_since_armed;
    // The first pass after an arming failure is not compared; the fifth disarms the watch.
    if (mem.passes_since_armed >= 2 && mem.passes_since_armed <= 4) {
        const double res = holdup_change_percent(mem, M);
        if (res > kHoldupJumpPercent && std::abs(t - mem.previous_time) <= kHoldupJumpWindow && !window_open) {
            mem.stop_requested = true;
        }
    } else if (mem.passes_since_armed == 5) {
        mem.watch_armed = false;
    }
}

void monitor_step_time(SolverMemory& mem, double t) {
    // A gap of 0.024 s rounds to 0.02 and counts; 0.026 s rounds to 0.03 and clears the count.
    if (round2(t) != 0.0 && round2(std::abs(t - mem.previous_time)) <= kStallStep) {
        ++mem.stalled_evaluations;
        if (mem.stalled_evaluations >= kMaxStalledEvaluations) mem.stop_requested = true;
    } else {
        mem.stalled_evaluations = 0;
    }
}

void monitor_accepted_step(SolverMemory& mem, double step, const StallRule& rule) {
    // Must be worked out before previous_step is overwritten; an equal step is not growing and
    // still counts.
    const bool growing = mem.previous_step != 0.0 && step > mem.previous_step;
    mem.previous_step = step;
    if (step < rule.min_step && !growing) {
        ++mem.stalled_steps;
        if (mem.stalled_steps >= kMaxStalledEvaluations) mem.stop_requested = true;
    } else {
        mem.stalled_steps = 0;
    }
}

void remember_evaluation(SolverMemory& mem, double t, std::span<const double> M) {
    mem.previous_holdups.assign(M.begin(), M.end());
    mem.previous_time = t;
}

}  // namespace corvane
