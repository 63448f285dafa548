// Scores of a loop's response, worked by hand on small piecewise-linear
// responses sampled every second (the integrals by the trapezoidal rule on
// the samples, crossings interpolated linearly).

#include <gtest/gtest.h>

#include "runs/response_scores.h"

namespace corvane {
namespace {

LoopResponse response(ResponseKind kind, std::vector<double> y, double set_point, double reference) {
    LoopResponse r;
    r.kind = kind;
    for (std::size_t i = 0; i < y.size(); ++i) r.t.push_back(100.0 + static_cast<double>(i));
    r.measured = std::move(y);
    r.set_point.assign(r.t.size(), set_point);
    r.reference = reference;
    return r;
}

TEST(ResponseScores, SetPointStepWorkedByHand) {
    // 0 -> 1: e = 1, 0.5, 0, -0.2, 0, ...
    const ResponseScores s =
        score_response(response(ResponseKind::set_point, {0, 0.5, 1.0, 1.2, 1.0, 1.0, 1.0, 1.0}, 1.0, 1.0));
    EXPECT_NEAR(s.iae, 0.75 + 0.25 + 0.1 + 0.1, 1e-12);
    EXPECT_NEAR(s.ise, 0.625 + 0.125 + 0.02 + 0.02, 1e-12);
    EXPECT_NEAR(s.overshoot_percent.value_or(-1), 20.0, 1e-9);
    EXPECT_NEAR(s.rise_time.value_or(-1), 1.8 - 0.2, 1e-12);  // 10 % at 0.2 s, 90 % at 1.8 s
    EXPECT_NEAR(s.settling_time.value_or(-1), 3.9, 1e-12);    // 1.2 at 3 s, 1.0 at 4 s: 1.02 at 3.9 s
    EXPECT_DOUBLE_EQ(s.peak_deviation, 1.2);
    EXPECT_DOUBLE_EQ(s.peak_time, 3.0);
}

TEST(ResponseScores, DisturbanceWorkedByHand) {
    // Set point 0: the response rises to 1 at 2 s, undershoots to -0.1 at 4 s.
    const ResponseScores s =
        score_response(response(ResponseKind::disturbance, {0, 0.4, 1.0, 0.5, -0.1, 0.0, 0.0, 0.0}, 0.0, 0.0));
    EXPECT_NEAR(s.iae, 0.2 + 0.7 + 0.75 + 0.3 + 0.05, 1e-12);
    EXPECT_NEAR(s.ise, 0.08 + 0.58 + 0.625 + 0.13 + 0.005, 1e-12);
    EXPECT_DOUBLE_EQ(s.peak_deviation, 1.0);
    EXPECT_DOUBLE_EQ(s.peak_time, 2.0);
    EXPECT_NEAR(s.overshoot_percent.value_or(-1), 10.0, 1e-9);
    EXPECT_FALSE(s.rise_time);
    EXPECT_NEAR(s.settling_time.value_or(-1), 4.8, 1e-12);  // -0.1 at 4 s, 0 at 5 s: -0.02 at 4.8 s
}

TEST(ResponseScores, WhatDoesNotApplyIsNone) {
    // A step not reaching 90 % of its way to the set point by the end, and
    // so never settled.
    const ResponseScores slow = score_response(response(ResponseKind::set_point, {0, 0.2, 0.4, 0.6, 0.8}, 1.0, 1.0));
    EXPECT_FALSE(slow.rise_time);
    EXPECT_FALSE(slow.settling_time);
    EXPECT_DOUBLE_EQ(slow.overshoot_percent.value_or(-1), 0.0);
    // A proportional loop settles to its offset: scored against its last value.
    const ResponseScores offset = score_response(response(ResponseKind::set_point, {0, 0.4, 0.8, 0.8, 0.8}, 1.0, 0.8));
    EXPECT_NEAR(offset.rise_time.value_or(-1), 1.8 - 0.2, 1e-12);  // 0.08 at 0.2 s, 0.72 at 1.8 s
    EXPECT_NEAR(offset.settling_time.value_or(-1), 1.96, 1e-12);   // 0.4 at 1 s, 0.8 at 2 s: 0.784 at 1.96 s
    EXPECT_NEAR(offset.iae, 0.8 + 0.4 + 0.2 + 0.2, 1e-12);         // the offset counts
    // A proportional loop pushed to its offset by a disturbance: settled
    // when within 2 % of the peak deviation of its last value.
    const ResponseScores pushed =
        score_response(response(ResponseKind::disturbance, {0, 0.5, 0.9, 1.0, 1.0}, 0.0, 1.0));
    EXPECT_DOUBLE_EQ(pushed.overshoot_percent.value_or(-1), 0.0);
    EXPECT_NEAR(pushed.settling_time.value_or(-1), 2.8, 1e-12);  // 0.9 at 2 s, 1.0 at 3 s: 0.98 at 2.8 s
    // No change at all.
    const ResponseScores still = score_response(response(ResponseKind::disturbance, {3, 3, 3}, 3.0, 3.0));
    EXPECT_DOUBLE_EQ(still.iae, 0.0);
    EXPECT_FALSE(still.overshoot_percent);
    EXPECT_FALSE(still.settling_time);
}

}  // namespace
}  // namespace corvane
