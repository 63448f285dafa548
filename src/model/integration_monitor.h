#pragma once
// The integration monitor: after each flow solve of the state equations it
// counts consecutive failures, watches the holdups for a jump after a
// failure, counts evaluations at a stalled time and sets the stop flag.
// Everything lives in SolverMemory.

#include <span>

#include "model/solver_memory.h"

namespace corvane {

inline constexpr int kMaxConsecutiveFailures = 10;
inline constexpr int kMaxStalledEvaluations = 10;
inline constexpr double kWatchArmTime = 100.0;  // s; earlier failures never arm the watch
inline constexpr double kHoldupJumpPercent = 10.0;
inline constexpr double kHoldupJumpWindow = 2.0;  // s
inline constexpr double kStallStep = 0.02;        // s

// How the monitor tells a stalled integration. By evaluation times: ten
// consecutive evaluations, each at most kStallStep after the previous one
// (with six evaluations a step, about two steps of under 0.05 s: the rule
// made for the integrator's default tolerances). By accepted steps: ten
// consecutive accepted steps of the integrator, each shorter than
// `min_step` and none longer than the one before: a step size held down or
// falling, as at the stability limit of a column whose trays hold almost
// no liquid. A step that grows starts the count again, so the short but
// growing steps of a tight tolerance after a sudden start are no stall;
// the trial stages and rejected attempts in between do not count.
struct StallRule {
    enum class Judged { by_evaluation_times, by_accepted_steps };
    Judged judged = Judged::by_evaluation_times;
    double min_step = kStallStep;  // s, for Judged::by_accepted_steps
};

// Failure counter and divergence watch after one flow solve at time t with
// the state's holdups M (compared with mem.previous_holdups of the previous
// evaluation). The holdup-jump stop is suspended while the intervention
// window is open; ten consecutive failures stop the run always.
void monitor_flow_solve(SolverMemory& mem, double t, bool passed, std::span<const double> M, bool window_open);

// Stall counter: ten consecutive evaluations, each at most 0.02 s (rounded to
// two decimals) after the previous one, at times not rounding to 0, stop the
// run.
void monitor_step_time(SolverMemory& mem, double t);

// Stall counter by accepted steps, after the integrator accepted a step of
// length `step` (mem.previous_step holds the one before, 0 for none): ten
// consecutive accepted steps shorter than rule.min_step, none longer than
// its predecessor, stop the run.
void monitor_accepted_step(SolverMemory& mem, double step, const StallRule& rule);

// Largest relative holdup change, in percent, against mem.previous_holdups.
// A tray whose holdup is zero now and was zero before has not changed; one
// that reached zero from elsewhere has changed infinitely.
double holdup_change_percent(const SolverMemory& mem, std::span<const double> M);

// Remembers the evaluation's time and holdups for the next one.
void remember_evaluation(SolverMemory& mem, double t, std::span<const double> M);

}  // namespace corvane
