// A study file read into its grid: the order of the points, evenly spaced
// ranges, the study's identity and the shards' split.

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "studies/study_file.h"
#include "studies/study_grid.h"

namespace corvane::studies {
namespace {

using batch::BatchRun;
using batch::error_of;
using batch::NumberKeys;
using batch::OptionError;

// ADD_FAILURE does not leave the function, so after a parse error std::get throws and the test
// ends there, with the parser's message already reported. An ASSERT macro could not be used here
// because it needs a function returning void.
Study parsed(const std::string& text) {
    auto study = parse_study(text);
    if (const OptionError* err = error_of(study)) ADD_FAILURE() << err->message;
    return std::get<Study>(study);
}

std::string parse_study_identity(const std::string& text) { return parsed(text).identity; }

TEST(StudyGrid, TheFirstSweptKeyVariesSlowestAndRangesIncludeBothEnds) {
    // "zf" comes first in the file though it sorts after "reflux".
    const Study study = parsed(R"({"base": {"time": 1, "mode": "startup"},
        "sweep": {"zf": [0.3, 0.1], "reflux": {"from": 1.0, "to": 4.0, "steps": 7}}})");
    ASSERT_EQ(grid_size(study), 14u);
    const std::vector<double> reflux{1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0};
    // Two zf values times seven reflux values make 14 points. The range has a step of (4.0 - 1.0)
    // / 6 = 0.5, since seven values leave six gaps. Reflux moves on with every point, while zf
    // changes once, at point 7.
    for (std::size_t i = 0; i < 14; ++i) {
        const std::vector<double> values = point_values(study, i);
        EXPECT_EQ(values, (std::vector<double>{i < 7 ? 0.3 : 0.1, reflux[i % 7]})) << "point " << i;
    }
    // Index 8 is in the second block of seven: zf is its second value, 0.1, and 8 % 7 = 1 picks
    // reflux 1.5. Base settings stay text, so the JSON number 1 is read back as "1".
    const NumberKeys keys = point_keys(study, 8);
    EXPECT_EQ(study.base.at("time"), "1");
    EXPECT_EQ(keys.at("zf"), 0.1);
    EXPECT_EQ(keys.at("reflux"), 1.5);
    EXPECT_EQ(study.base.at("mode"), "startup");
}

// A point's run gets its swept values as they are in the grid, to the last
// bit, whatever text would print them.
TEST(StudyGrid, PointsRunWithTheirSweptValuesUnchanged) {
    // 10.000000000000002 and 3.0000000000000004 are the next doubles above 10 and 3, so a trip
    // through text of 15 digits or fewer would turn them into 10 and 3. The grid has 7 * 2 * 2 =
    // 28 points.
    const Study study = parsed(R"({"base": {"time": 1, "mode": "transient-from-default"},
        "sweep": {"zf": {"from": 0.1, "to": 0.3, "steps": 7}, "intervene-at": [10.000000000000002, 33.3],
                  "after-reflux": [1.1, 3.0000000000000004]}})");
    const auto runs = study_runs(study);
    ASSERT_EQ(error_of(runs), nullptr) << error_of(runs)->message;
    const std::vector<BatchRun>& built = std::get<std::vector<BatchRun>>(runs);
    ASSERT_EQ(built.size(), grid_size(study));
    for (std::size_t i = 0; i < built.size(); ++i) {
        const std::vector<double> want = point_values(study, i);
        ASSERT_TRUE(built[i].intervention.has_value()) << i;
        // The order must follow the sweep's keys (zf, intervene-at, after-reflux), because
        // point_values lists a point's values in that order and memcmp compares them place by
        // place.
        const double got[] = {built[i].settings.zF, built[i].intervention->t_I, built[i].intervention->after.R};
        EXPECT_EQ(std::memcmp(got, want.data(), sizeof got), 0) << "point " << i;
    }
}

// Spaces and line breaks leave the identity alone, while a changed value or swapped keys alter it.
// Key order counts because it decides which point gets which index.
TEST(StudyGrid, TheIdentityIgnoresLayoutButNotValuesOrOrder) {
    const std::string a = parse_study_identity(R"({"sweep": {"reflux": [1, 2], "zf": [0.1]}})");
    EXPECT_EQ(a, parse_study_identity("{ \"sweep\" :\n {\"reflux\":[1,2],  \"zf\": [0.1] } }"));
    EXPECT_NE(a, parse_study_identity(R"({"sweep": {"reflux": [1, 3], "zf": [0.1]}})"));
    EXPECT_NE(a, parse_study_identity(R"({"sweep": {"zf": [0.1], "reflux": [1, 2]}})"));
}

TEST(StudyGrid, ShardsInterleaveAndTogetherHoldEveryPointOnce) {
    for (std::size_t count : {1u, 2u, 3u, 7u, 20u}) {
        std::multiset<std::size_t> all;
        for (std::size_t k = 1; k <= count; ++k) {
            const std::vector<std::size_t> part = shard_points(14, {k, count});
            // Shard k counts from one and takes every count-th point from k - 1. With count 3,
            // shard 2 holds 1, 4, 7, 10 and 13; with count 20, shards 15 to 20 are empty.
            for (std::size_t j = 0; j < part.size(); ++j) EXPECT_EQ(part[j], k - 1 + j * count);
            all.insert(part.begin(), part.end());
        }
        // The multiset keeps repeats, so its size shows a point handed out twice; the set's size
        // shows that 14 different points remain. Both are needed, since one repeat and one gap
        // would still total 14.
        EXPECT_EQ(all.size(), 14u);
        EXPECT_EQ(std::set<std::size_t>(all.begin(), all.end()).size(), 14u);
    }
    // A shard is valid when its number lies between 1 and the count. A missing count, trailing
    // characters or a minus sign make the text invalid.
    const struct {
        const char* text;
        bool valid;
    } shards[] = {{"1/1", true},  {"2/3", true}, {"0/2", false},  {"3/2", false},
                  {"1/0", false}, {"1", false},  {"1/2x", false}, {"-1/2", false}};
    for (const auto& s : shards) EXPECT_EQ(parse_shard(s.text).has_value(), s.valid) << s.text;
}

TEST(StudyGrid, EveryPointIsHeldToTheBoundsOfItsSimulationMode) {
    // Reflux 5 is outside the Lab bounds (0.5-4.5) but inside the Design ones.
    const std::string sweep = R"("sweep": {"reflux": [1, 5]}})";
    // Without "sim-mode" the Lab bounds apply. The message counts points from one, so reflux 5, at
    // index 1, is reported as point 2; the design study below reads the same point with at(1).
    const auto lab = study_runs(parsed(R"({"base": {"time": 1}, )" + sweep));
    ASSERT_NE(error_of(lab), nullptr);
    EXPECT_EQ(error_of(lab)->message,
              "--study: point 2: reflux 5 is outside its bounds 0.5-4.5 (Lab Simulation, Ethanol-Water System)");
    const auto design = study_runs(parsed(R"({"base": {"time": 1, "sim-mode": "design"}, )" + sweep));
    ASSERT_TRUE(std::holds_alternative<std::vector<BatchRun>>(design));
    EXPECT_EQ(std::get<std::vector<BatchRun>>(design).at(1).settings.R, 5.0);
}

}  // namespace
}  // namespace corvane::studies
