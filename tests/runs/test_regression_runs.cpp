// The regression table: every run of the fixture must end where it ended
// when the table was recorded. Changes to the numerics (solver structure,
// cheaper property evaluations) may move results only by rounding.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "regression/regression_runs.h"

namespace corvane::regression {
namespace {

constexpr double kCompositionTolerance = 1e-3;       // xD, xB
constexpr double kFlowRelativeTolerance = 5e-3;      // D, B
constexpr double kEvaluationsRelativeTolerance = 0.05;

// The stated tolerance, or twice the recorded program's own rounding noise
// where that is more: two runs that differ only in rounding can each sit
// anywhere within the noise.
double tolerance(double stated, double noise) { return std::max(stated, 2.0 * noise); }

void expect_same_outcome(const RegressionCase& c, const RunOutcome& got) {
    SCOPED_TRACE(c.id);
    const RunOutcome& want = c.recorded;
    const RoundingNoise& noise = c.noise;
    EXPECT_DOUBLE_EQ(got.t_last, want.t_last);
    EXPECT_EQ(got.outputs, want.outputs);
    EXPECT_EQ(got.warning, want.warning);
    EXPECT_EQ(got.stop_reason, want.stop_reason);
    EXPECT_NEAR(got.xD, want.xD, tolerance(kCompositionTolerance, noise.xD));
    EXPECT_NEAR(got.xB, want.xB, tolerance(kCompositionTolerance, noise.xB));
    EXPECT_NEAR(got.D, want.D, tolerance(kFlowRelativeTolerance * std::abs(want.D), noise.D));
    EXPECT_NEAR(got.B, want.B, tolerance(kFlowRelativeTolerance * std::abs(want.B), noise.B));
    EXPECT_NEAR(static_cast<double>(got.evaluations), static_cast<double>(want.evaluations),
                tolerance(kEvaluationsRelativeTolerance * static_cast<double>(want.evaluations),
                          static_cast<double>(noise.evaluations)));
}

// Runs the fixture's cases of one kind (the everyday ones or the long
// many-stage ones), each continuation after the run it continues.
void run_and_compare(bool slow) {
    const std::vector<RegressionCase> cases = read_cases(CORVANE_REGRESSION_FIXTURE);
    CaseRunner runner;
    int compared = 0;
    for (const RegressionCase& c : cases) {
        if (c.slow != slow) continue;
        expect_same_outcome(c, runner.run(c));
        ++compared;
    }
    EXPECT_GT(compared, 0) << "the fixture holds no case of this kind";
}

TEST(RegressionRuns, EveryRunEndsWhereItWasRecorded) { run_and_compare(false); }

// Long Design runs at 50 stages; the second one uses the fallback solver
// heavily near its end and is cut by the negative-value rule.
TEST(RegressionRuns, LongManyStageRunsEndWhereTheyWereRecorded) { run_and_compare(true); }

}  // namespace
}  // namespace corvane::regression
