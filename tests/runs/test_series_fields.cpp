/*
 * Checks that the kSeriesFields table covers a whole record and survives a join. Rows go in
 * through append_record and come back through field_values, and since the inputs are numbered, a
 * skipped, doubled or swapped value shows as a wrong number.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "runs/run_phase.h"
#include "runs/series_fields.h"

namespace corvane {
namespace {

constexpr int kNs = 5;

// A record whose value at each offset is the offset, and a state whose
// compositions and holdups are told apart by their magnitude.
std::vector<double> numbered_record(double shift = 0.0) {
    std::vector<double> r(ProfileRecord{kNs}.size());
    std::iota(r.begin(), r.end(), shift);
    return r;
}

std::vector<double> numbered_state(double shift = 0.0) {
    // With kNs = 5 this gives 1000 to 1007: four compositions, then four holdups.
    std::vector<double> y(2 * (kNs - 1));
    std::iota(y.begin(), y.end(), 1000.0 + shift);
    return y;
}

TEST(SeriesFields, TakeEveryRecordValueOnceAndTheHoldupsFromTheState) {
    ResultSeries s;
    s.Ns = kNs;
    append_record(s, 0.0, numbered_state(), numbered_record());

    std::vector<double> from_record;
    for (const SeriesField& f : kSeriesFields) {
        const std::span<const double> v = field_values(s, f, 0);
        EXPECT_EQ(v.size(), extent_width(f.extent, kNs)) << f.name;
        // The holdups start at index kNs - 1 of the state, so the first is 1004; this field is
        // kept out of the record's tally.
        if (f.rows == &ResultSeries::M_val_org)
            EXPECT_EQ(v.front(), 1000.0 + (kNs - 1));
        else
            from_record.insert(from_record.end(), v.begin(), v.end());
    }
    // Table order need not be record order; once sorted, a missing or repeated offset breaks the
    // equality.
    std::sort(from_record.begin(), from_record.end());
    EXPECT_EQ(from_record, numbered_record());
}

TEST(SeriesFields, AJoinKeepsEveryFieldFromTheFirstJoinedRowOn) {
    ResultSeries before, after;
    before.Ns = after.Ns = kNs;
    append_record(before, 0.0, numbered_state(), numbered_record());
    // Shifts of 10000 keep the rows' values apart.
    for (int row = 0; row < 3; ++row) append_record(after, row, numbered_state(1e4 * row), numbered_record(1e4 * row));

    // One row plus rows 1 and 2 of after makes three.
    append_field_rows(before, after, 1);
    for (const SeriesField& f : kSeriesFields) {
        ASSERT_EQ(f.rows ? (before.*f.rows).size() : (before.*f.scalars).size(), 3u) << f.name;
        const auto first = field_values(before, f, 1);
        const auto second = field_values(before, f, 2);
        EXPECT_TRUE(std::ranges::equal(first, field_values(after, f, 1))) << f.name;
        EXPECT_TRUE(std::ranges::equal(second, field_values(after, f, 2))) << f.name;
    }
}

}  // namespace
}  // namespace corvane
