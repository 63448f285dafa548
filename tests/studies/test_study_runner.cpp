// A study's points are independent runs: the same point gives the same
// results on any thread.

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "studies/study_runner.h"

namespace corvane::studies {
namespace {

using batch::BatchRun;

// The same point run on two threads at once and alone gives the same
// results to the last bit: the runs share no state.
TEST(StudyPoints, GiveTheSameResultsOnAnyThread) {
    BatchRun run;
    run.settings.tt = 1;
    run.settings.R = 2.87;
    const PointResult alone = run_point(run);
    ASSERT_TRUE(alone.computed) << alone.stop_detail;
    PointResult together[2];
    {
        std::jthread first([&] { together[0] = run_point(run); });
        std::jthread second([&] { together[1] = run_point(run); });
    }
    for (const PointResult& r : together) {
        const double a[] = {alone.t_last, alone.xD, alone.D, alone.xB, alone.B};
        const double b[] = {r.t_last, r.xD, r.D, r.xB, r.B};
        EXPECT_EQ(std::memcmp(a, b, sizeof a), 0);
        EXPECT_EQ(r.stop, alone.stop);
        EXPECT_EQ(r.warning, alone.warning);
    }
}

}  // namespace
}  // namespace corvane::studies
