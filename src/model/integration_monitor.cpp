/*
 * Compares each evaluation with the previous one and clears sc when the run should stop; nothing
 * here sets it again. The checks read M_old and t_old, so remember_evaluation must follow them, or
 * the changes would read as zero.
 */
#include "model/integration_monitor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/flow_system.h"

namespace corvane {

double holdup_change_percent(const SolverMemory& mem, std::span<const double> M) {
    double res = 0.0;
    const std::size_t n = std::min(M.size(), mem.M_old.size());
    for (std::size_t i = 0; i < n; ++i) {
        const double change = std::abs(M[i] - mem.M_old[i]);
        // Without this skip, a tray that stayed empty would count as an infinite change.
        if (change == 0.0) continue;
        const double rel = M[i] != 0.0 ? change / std::abs(M[i]) : std::numeric_limits<double>::infinity();
        res = std::max(res, 100.0 * rel);
    }
    return res;
}

void monitor_flow_solve(SolverMemory& mem, double t, bool passed, std::span<const double> M,
                        bool window_open) {
    if (!passed) {
        ++mem.fail_count;
        if (t >= kWatchArmTime) {
            mem.cond = true;
            // A new failure restarts the watch: the first success is not checked, the second to
            // fourth are, and the fifth disarms it.
            mem.count = 0;
        }
        if (mem.fail_count >= kMaxConsecutiveFailures) mem.sc = 0;
        return;
    }
    mem.fail_count = 0;
    if (!mem.cond) return;
    ++mem.count;
    if (mem.count >= 2 && mem.count <= 4) {
        const double res = holdup_change_percent(mem, M);
        if (res > kHoldupJumpPercent && std::abs(t - mem.t_old) <= kHoldupJumpWindow && !window_open) {
            mem.sc = 0;
        }
    } else if (mem.count == 5) {
        mem.cond = false;
    }
}

void monitor_step_time(SolverMemory& mem, double t) {
    // Backward steps count too; 0.024 s rounds to 0.02 and is still a stall.
    if (round2(t) != 0.0 && round2(std::abs(t - mem.t_old)) <= kStallStep) {
        ++mem.t_count;
        if (mem.t_count >= kMaxStalledEvaluations) mem.sc = 0;
    } else {
        mem.t_count = 0;
    }
}

void remember_evaluation(SolverMemory& mem, double t, std::span<const double> M) {
    mem.M_old.assign(M.begin(), M.end());
    mem.t_old = t;
}

}  // namespace corvane
