/*
 * Feeds hand-made sequences of evaluations to the integration monitor and checks at which one it
 * asks the run to stop. Each table case passes its steps through monitor_flow_solve,
 * monitor_step_time and remember_evaluation in that order, while one SolverMemory carries the
 * failure count, the holdup watch and the stall count from step to step. Two smaller tests cover
 * the stall rule that judges accepted step lengths and the percentage by which holdups change.
 * Flow-solve outcomes are given as plain flags, so no flow equations are solved here.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "model/integration_monitor.h"
#include "model/intervention_window.h"

namespace corvane {
namespace {

// One evaluation as the monitor sees it; passed stands in for the outcome of the flow solve.
struct Step {
    double t;
    bool passed;
    double M;  // holdup of both trays
};

// The two _at_end values are read after the whole sequence, not at the stop, because the loop
// keeps feeding steps once the stop has been requested.
struct MonitorCase {
    std::string name;
    InterventionWindow window;
    std::vector<Step> steps;
    int stop_at;  // index of the step that requests the stop, -1 for none
    bool watch_armed_at_end;
    int stalled_evaluations_at_end;
};

// n evaluations of the state equations 1 s apart from t0, each with the same
// flow-solve outcome and the same holdup on every tray.
std::vector<Step> repeat(double t0, int n, bool passed, double M = 5.0) {
    // The 1 s spacing is above the 0.02 s that counts as stalled and below the 2 s beyond which
    // holdups are no longer compared, so these runs exercise the failure and watch rules alone.
    // For example, repeat(10.0, 10, false) covers 10 to 19 s and its tenth failure has index 9.
    std::vector<Step> s;
    for (int i = 0; i < n; ++i) s.push_back({t0 + i, passed, M});
    return s;
}

std::vector<Step> concat(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(IntegrationMonitor, FailurePassAndTimeSequences) {
    const InterventionWindow none{};
    const InterventionWindow at300{true, 300.0};
    // A failure at 350 arms the watch; the second passed solve after it sees
    // the holdups 20 % up within 0.5 s.
    const auto jump_after_failure_at = [](double t) {
        // The change is taken relative to the new holdup, so 5 to 6 counts as 1/6 = 16.7 %, above
        // the tolerated 10 %. For t = 350 the steps fall at 349, 350, 350.5 and 351, and the jump
        // is the step with index 3.
        return std::vector<Step>{{t - 1.0, true, 5.0}, {t, false, 5.0}, {t + 0.5, true, 5.0}, {t + 1.0, true, 6.0}};
    };
    // clang-format off
    const MonitorCase cases[] = {
        {"nine failures continue", none, repeat(10.0, 9, false), -1, false, 0},
        {"tenth failure stops", none, repeat(10.0, 10, false), 9, false, 0},
        {"tenth failure stops inside the window", at300, repeat(300.0, 10, false), 9, true, 0},
        {"a pass resets the failure count", none,
         concat(concat(repeat(10.0, 9, false), repeat(19.0, 1, true)), repeat(20.0, 9, false)), -1, false, 0},
        {"failure before 100 s never arms the watch", none,
         {{99.0, false, 5.0}, {99.5, true, 5.0}, {100.0, true, 9.0}, {100.5, true, 2.0}}, -1, false, 0},
        {"holdup jump after a failure stops", none, jump_after_failure_at(350.0), 3, true, 0},
        {"holdup jump suppressed inside the window", at300, jump_after_failure_at(350.0), -1, true, 0},
        {"holdup jump stops once the window has closed", at300, jump_after_failure_at(400.0), 3, true, 0},
        {"first pass after the failure is not compared", none,
         {{200.0, false, 5.0}, {200.5, true, 9.0}, {201.0, true, 9.0}}, -1, true, 0},
        {"a jump more than 2 s after the previous evaluation is no divergence", none,
         {{200.0, false, 5.0}, {200.5, true, 5.0}, {203.0, true, 6.0}}, -1, true, 0},
        {"a 10 % change is tolerated", none,
         {{200.0, false, 5.0}, {200.5, true, 5.0}, {201.0, true, 5.0 / 0.9 * 0.9999}}, -1, true, 0},
        {"the fifth pass disarms the watch", none,
         concat(concat(repeat(200.0, 1, false), repeat(201.0, 5, true)), {{202.0 + 5, true, 9.0}}), -1, false, 0},
        {"the count restarts at a re-arming failure and runs out at its fifth pass", none,
         {{200.0, false, 5.0}, {201.0, true, 5.0}, {202.0, true, 5.0}, {203.0, true, 5.0}, {204.0, false, 5.0},
          {205.0, true, 5.0}, {206.0, true, 5.0}, {207.0, true, 5.0}, {208.0, true, 5.0}, {208.5, true, 9.0}},
         -1, false, 0},
        {"a re-armed watch compares again", none,
         {{200.0, false, 5.0}, {201.0, true, 5.0}, {202.0, true, 5.0}, {203.0, true, 5.0}, {204.0, false, 5.0},
          {205.0, true, 5.0}, {205.5, true, 9.0}},
         6, true, 0},
        {"ten stalled evaluations stop", none,
         {{1.0, true, 5.0}, {1.01, true, 5.0}, {1.02, true, 5.0}, {1.03, true, 5.0}, {1.04, true, 5.0},
          {1.05, true, 5.0}, {1.06, true, 5.0}, {1.07, true, 5.0}, {1.08, true, 5.0}, {1.09, true, 5.0},
          {1.10, true, 5.0}},
         10, false, 10},
        {"a time rounding to 0 resets the stall count", none,
         {{0.0, true, 5.0}, {0.004, true, 5.0}, {0.01, true, 5.0}, {0.02, true, 5.0}, {0.03, true, 5.0}, {0.004, true, 5.0},
          {0.01, true, 5.0}},
         -1, false, 1},
        {"a step above 0.02 s resets the stall count", none,
         {{1.0, true, 5.0}, {1.01, true, 5.0}, {1.02, true, 5.0}, {1.05, true, 5.0}}, -1, false, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Fresh memory for each case, so counts and an armed watch cannot leak from one sequence
        // into the next.
        SolverMemory mem;
        mem.reset_monitor();
        int stopped = -1;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            // Both trays get the same holdup, so a jump shows on each of them.
            const std::vector<double> M{s.M, s.M};
            monitor_flow_solve(mem, s.t, s.passed, M, c.window.is_open(s.t));
            monitor_step_time(mem, s.t);
            // This has to come last: the two monitors judge the step against the previous time and
            // holdups, and storing the current ones first would make each evaluation compare with
            // itself.
            remember_evaluation(mem, s.t, M);
            // Only the first index is kept, because the request may still be set at later steps.
            if (mem.stop_requested && stopped < 0) stopped = static_cast<int>(i);
        }
        EXPECT_EQ(stopped, c.stop_at) << c.name;
        EXPECT_EQ(mem.watch_armed, c.watch_armed_at_end) << c.name;
        EXPECT_EQ(mem.stalled_evaluations, c.stalled_evaluations_at_end) << c.name;
    }
}

// By accepted steps: ten in a row shorter than the rule's length and not
// growing stall; a longer one or one that grows starts the count again.
TEST(IntegrationMonitor, StallByAcceptedSteps) {
    // A step counts as short when it lies below 0.002 s; one of exactly 0.002 s does not.
    const StallRule rule{.judged = StallRule::Judged::by_accepted_steps, .min_step = 0.002};
    const struct {
        const char* name;
        std::vector<double> steps;  // s
        int stop_at;                // index of the step that requests the stop, -1 for none
        // clang-format off
    } cases[] = {
        {"ten short steps stop", std::vector<double>(10, 0.001), 9},
        {"nine short steps continue", std::vector<double>(9, 0.001), -1},
        {"a step of the rule's length is no stall",
         {0.001, 0.001, 0.001, 0.001, 0.001, 0.002, 0.001, 0.001, 0.001, 0.001, 0.001}, -1},
        {"short steps held at one length stall", std::vector<double>(12, 0.0009), 9},
        {"short steps that grow are no stall",
         {1e-6, 2e-6, 5e-5, 2e-4, 4e-4, 7e-4, 9e-4, 1.1e-3, 1.3e-3, 1.4e-3, 1.5e-3, 1.6e-3, 1.7e-3}, -1},
        {"a step that grows starts the count again",
         {1e-3, 1e-3, 1e-3, 1e-3, 1e-3, 1e-3, 1e-3, 1e-3, 1e-3, 1.01e-3, 1e-3, 1e-3, 1e-3}, -1},
    };
    // clang-format on
    for (const auto& c : cases) {
        SolverMemory mem;
        int stopped = -1;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            // No times or holdups are passed: this rule sees nothing but the length of the step
            // just accepted.
            monitor_accepted_step(mem, c.steps[i], rule);
            if (mem.stop_requested && stopped < 0) stopped = static_cast<int>(i);
        }
        EXPECT_EQ(stopped, c.stop_at) << c.name;
    }
}

// The change is the largest over the trays, each relative to its new holdup, so zero holdups need
// their own outcome: empty before and after is no change, while a tray that has just run empty is
// an infinite one.
TEST(IntegrationMonitor, DryTrayHoldupChange) {
    SolverMemory mem;
    mem.previous_holdups = {0.0, 4.0};
    EXPECT_EQ(holdup_change_percent(mem, std::vector<double>{0.0, 4.0}), 0.0);
    // Tray 2 goes from 4 to 5, which is 1/5 = 20 %; the empty first tray adds nothing and does not
    // turn the result into NaN.
    EXPECT_DOUBLE_EQ(holdup_change_percent(mem, std::vector<double>{0.0, 5.0}), 20.0);
    // A tray that fills from empty changes by 100 %, whatever the amount; tray 2 stays at 4, so
    // the result is the largest change and not a mean.
    EXPECT_EQ(holdup_change_percent(mem, std::vector<double>{0.1, 4.0}), 100.0 * 0.1 / 0.1);
    mem.previous_holdups = {1.0, 4.0};
    EXPECT_EQ(holdup_change_percent(mem, std::vector<double>{0.0, 4.0}), std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace corvane
