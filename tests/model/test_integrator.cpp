/*
 * Checks the list of output times and the Dormand-Prince integrator on small equations with known
 * behaviour. output_times supplies the times at which integrate_dopri5 keeps a state, and the
 * result carries those states together with the reason the integration ended. One test compares
 * with an exact solution and counts evaluations; the others end the run early through the stop
 * flag, the progress callback or a derivative that is not a number, and check which outputs
 * survive.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "model/integrator.h"

namespace corvane {
namespace {

// Times run from t0 in steps of 1 s and stay strictly below t_end: 0 to 61.6 gives 0, 1, ..., 61,
// which is 62 values, while 0 to 601 leaves out 601 itself.
TEST(OutputTimes, WholeSecondsBelowTheEnd) {
    const struct {
        double t0, t_end;
        std::size_t count;
        double last;
    } cases[] = {
        {0, 601, 601, 600},        // 10 min
        {0, 151, 151, 150},        // 2.5 min
        {0, 61.6, 62, 61},         // 1.01 min
        {100.5, 601, 501, 600.5},  // phase 2 after a fractional intervention time
        {600, 601, 1, 600},        // intervention at the very end: the start point alone
        {601, 601, 0, 0},
    };
    for (const auto& c : cases) {
        const auto t = output_times(c.t0, c.t_end);
        ASSERT_EQ(t.size(), c.count) << c.t0 << " " << c.t_end;
        // An empty list has no front or back to read.
        if (c.count) {
            EXPECT_DOUBLE_EQ(t.front(), c.t0);
            EXPECT_DOUBLE_EQ(t.back(), c.last);
        }
    }
}

TEST(Dopri5, ExponentialDecayWithinTolerance) {
    long calls = 0;
    // Two independent decays with rates a factor of four apart, so the step length has to suit the
    // faster one while both are checked against their exponentials.
    const OdeRhs rhs = [&](double, const double* y, double* dy) {
        ++calls;
        dy[0] = -0.5 * y[0];
        dy[1] = -2.0 * y[1];
    };
    const auto times = output_times(0, 11);
    const IntegrationResult r = integrate_dopri5({.rhs = rhs, .y0 = {1.0, 3.0}, .t0 = 0, .t_end = 11, .t_eval = times});
    EXPECT_EQ(r.reason, StopReason::End);
    ASSERT_EQ(r.t.size(), 11u);
    for (std::size_t i = 0; i < r.t.size(); ++i) {
        EXPECT_NEAR(r.y[i][0], std::exp(-0.5 * r.t[i]), 5e-3) << r.t[i];
        EXPECT_NEAR(r.y[i][1], 3.0 * std::exp(-2.0 * r.t[i]), 5e-3) << r.t[i];
    }
    // Six evaluations per step attempt, plus the start and the starting-step estimate.
    EXPECT_EQ(calls, 2 + 6 * (r.accepted_steps + r.rejected_steps));
    EXPECT_GT(r.accepted_steps, 3);
}

TEST(Dopri5, StopFlagEndsTheIntegrationAtTheStartOfTheStep) {
    // The flag falls at the first evaluation past t = 4.3.
    bool stop = false;
    double last_step_start = 0.0, t_prev_accepted = 0.0;
    // The flag is raised inside the right-hand side, at a stage time within a step, and stays up;
    // the stop callback only reports it.
    const OdeRhs rhs = [&](double t, const double* y, double* dy) {
        if (t > 4.3) stop = true;
        dy[0] = 0.1 * y[0];
    };
    // Records the time the integrator reports, which the checks below take as the start of the
    // step that was broken off.
    const OdeProgress progress = [&](double t) {
        last_step_start = t;
        t_prev_accepted = t;
        return true;
    };
    const IntegrationResult r = integrate_dopri5({.rhs = rhs,
                                                  .stop = [&](double, double) { return stop; },
                                                  .y0 = {1.0},
                                                  .t0 = 0,
                                                  .t_end = 20,
                                                  .t_eval = output_times(0, 20),
                                                  .progress = progress});
    EXPECT_EQ(r.reason, StopReason::StopFlag);
    ASSERT_FALSE(r.t.empty());
    // Every kept output lies at or before the start of the step in which the flag fell.
    EXPECT_LE(r.t.back(), last_step_start);
    EXPECT_LE(last_step_start, 4.3 + 1e-12);
    // One output per whole second reached, plus the one at 0: a last reported time of 3.7 would
    // leave 0, 1, 2 and 3, so four rows.
    EXPECT_EQ(r.t.size(), static_cast<std::size_t>(std::floor(t_prev_accepted)) + 1);
}

TEST(Dopri5, ProgressCanCancelAndNonFiniteStatesStop) {
    const OdeRhs grow = [](double, const double* y, double* dy) { dy[0] = y[0]; };
    const IntegrationResult cancelled = integrate_dopri5(
        {.rhs = grow, .y0 = {1.0}, .t0 = 0, .t_end = 10, .t_eval = output_times(0, 10), .progress = [](double t) {
             // Returning false cancels the run. The first reported time at or past 2 does so, and
             // the outputs up to it (0, 1 and 2 at least) are kept.
             return t < 2.0;
         }});
    EXPECT_EQ(cancelled.reason, StopReason::Cancelled);
    EXPECT_GE(cancelled.t.size(), 3u);
    EXPECT_LT(cancelled.t.size(), 10u);

    // With slope 1 up to t = 1.5 and NaN beyond, no step can cross 1.5 with a finite result, so
    // the outputs at 0 and 1 are the ones that must survive.
    const OdeRhs blow_up = [](double t, const double*, double* dy) { dy[0] = t > 1.5 ? NAN : 1.0; };
    const IntegrationResult broken =
        integrate_dopri5({.rhs = blow_up, .y0 = {0.0}, .t0 = 0, .t_end = 10, .t_eval = output_times(0, 10)});
    EXPECT_EQ(broken.reason, StopReason::Integrator);
    EXPECT_GE(broken.t.size(), 2u);
    for (const auto& row : broken.y) EXPECT_TRUE(std::isfinite(row[0]));
}

}  // namespace
}  // namespace corvane
