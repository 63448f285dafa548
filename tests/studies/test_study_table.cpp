// A study's table read back: every kind of row gives the results it was
// written from.

#include <gtest/gtest.h>

#include <cstring>

#include "studies/study_table.h"

namespace corvane::studies {
namespace {

// A merged table is read back for the study's figure: every kind of row
// gives the results it was written from, with its mark.
TEST(StudyTableRows, AreReadBackAsTheResultsTheyWereWrittenFrom) {
    // The numbers are sums of powers of two, so a short decimal text gives back exactly the same
    // double and the bitwise comparison below can hold.
    const auto computed = [](StopCause stop, bool warning, const std::string& detail) {
        PointResult r;
        r.computed = true;
        r.t_last = 245.5;
        r.xD = 0.625;
        r.D = 0.125;
        r.xB = 0.0625;
        r.B = 0.25;
        r.warning = warning;
        r.stop = stop;
        r.stop_detail = detail;
        r.runtime_s = 0.5;
        return r;
    };
    // `computed` stays false and the numbers keep their defaults, which must also survive the
    // trip; the reason is the only text this row carries.
    PointResult failed;
    failed.stop_detail = "the column has no finite flows at the start of the run";
    // A closed-loop run's loop scored after an event; the rise time does not apply.
    PointResult scored = computed(StopCause::none, false, "");
    // The empty braces leave every score unset. Those given below are then filled in, while
    // rise_time stays unset and must be read back as unset, not as a number.
    scored.score = LoopScores{LoopName::temperature, ResponseKind::set_point, 60.0, {}};
    scored.score->scores.iae = 1.5;
    scored.score->scores.ise = 0.25;
    scored.score->scores.overshoot_percent = 12.5;
    scored.score->scores.settling_time = 40.5;
    // The mark names the stop cause before the warning: the step_size row also has a warning, yet
    // its mark is "step size". The reboiler row's detail holds a comma and quotation marks, which
    // the CSV must escape to keep it in one field.
    const struct {
        PointResult written;
        std::string mark;
    } rows[] = {
        {computed(StopCause::none, false, ""), ""},
        {computed(StopCause::none, true, ""), "warned"},
        {computed(StopCause::reboiler_dry, false, "Stopped at 245.5 s: the reboiler boils dry, \"quoted\"."),
         "reboiler dry"},
        {computed(StopCause::step_size, true, "Stopped at 245.5 s."), "step size"},
        {failed, "failed"},
        {scored, ""},
    };
    Study study;
    study.sweep = {{"reflux", {}}};
    std::vector<std::size_t> points;
    std::vector<PointResult> written;
    for (const auto& row : rows) {
        // The sweep needs one value per row so that each point index exists in the grid. The size
        // is read before the push below, so the first row gets value 1.0 and index 0, and the
        // sixth gets 6.0 and index 5.
        study.sweep[0].values.push_back(1.0 + static_cast<double>(points.size()));
        points.push_back(points.size());
        written.push_back(row.written);
    }
    const std::vector<PointResult> read = table_results(study_table_csv(study, points, written));
    // This must stop the test on a mismatch, because the loop uses the same index for `read` and
    // `rows`.
    ASSERT_EQ(read.size(), std::size(rows));
    for (std::size_t k = 0; k < read.size(); ++k) {
        const PointResult& w = rows[k].written;
        const PointResult& r = read[k];
        EXPECT_EQ(r.computed, w.computed) << k;
        const double a[] = {w.t_last, w.xD, w.D, w.xB, w.B, w.runtime_s};
        const double b[] = {r.t_last, r.xD, r.D, r.xB, r.B, r.runtime_s};
        // Comparing bytes demands the same bits, with no rounding tolerance, and covers the failed
        // row's default numbers too.
        EXPECT_EQ(std::memcmp(a, b, sizeof a), 0) << k;
        EXPECT_EQ(r.warning, w.warning) << k;
        EXPECT_EQ(r.stop, w.stop) << k;
        EXPECT_EQ(r.stop_detail, w.stop_detail) << k;
        EXPECT_EQ(mark_reason(r), rows[k].mark) << k;
        // Stops the test if only one side has a score; past this check, testing `w.score` alone is
        // enough before both are dereferenced.
        ASSERT_EQ(r.score.has_value(), w.score.has_value()) << k;
        if (!w.score) continue;
        EXPECT_EQ(r.score->loop, w.score->loop);
        EXPECT_EQ(r.score->scores.iae, w.score->scores.iae);
        EXPECT_EQ(r.score->scores.ise, w.score->scores.ise);
        EXPECT_EQ(r.score->scores.overshoot_percent, w.score->scores.overshoot_percent);
        EXPECT_FALSE(r.score->scores.rise_time);
        EXPECT_EQ(r.score->scores.settling_time, w.score->scores.settling_time);
    }
}

}  // namespace
}  // namespace corvane::studies
