#include "runs/operating_limits.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "../support/made_up_series.h"

namespace corvane {
namespace {

// From `row` on, a made-up run (7 stages, feed tray 3, one row a second)
// is beyond one limit.
using Damage = std::function<void(ResultSeries&, std::size_t row)>;

const Damage flooded_tray_3 = [](ResultSeries& s, std::size_t row) {
    s.phiE_val[row][2] = 8e-5;
    s.hFe_val[row][2] = 66800.0;
};
const Damage tray_2_dry = [](ResultSeries& s, std::size_t row) { s.M_val_org[row][1] = 0.0; };
const Damage no_vapour_off_the_feed = [](ResultSeries& s, std::size_t row) { s.V_val[row][2] = 0.0; };
const Damage reboiler_dry = [](ResultSeries& s, std::size_t row) { s.B_val[row] = -0.01; };

// Every kept second is looked at: the warning names the limit, its first
// second and the tray; the earliest second wins, and within one second the
// order a stop names them in.
TEST(OperatingLimits, TheFirstSecondBeyondALimitIsNamed) {
    const struct {
        const char* what;
        std::vector<std::pair<Damage, std::size_t>> damage;  // each from its row to the end
        std::optional<std::string> warning;
    } cases[] = {
        {"within every limit", {}, std::nullopt},
        {"flooded", {{flooded_tray_3, 42}}, "trays flooded from 42 s: tray 3's froth is 0.008 % liquid, 66.8 m high"},
        {"a dry tray", {{tray_2_dry, 10}}, "a tray ran dry from 10 s: tray 2 holds no liquid"},
        {"the feed condensing the vapour", {{no_vapour_off_the_feed, 5}},
         "the feed condenses all the vapour from 5 s: no vapour leaves feed tray 3"},
        {"the reboiler", {{reboiler_dry, 59}}, "the reboiler boils dry from 59 s: 0.0179 mol/s boiled, 0.0079 mol/s reaching it"},
        {"the earlier of two", {{tray_2_dry, 20}, {flooded_tray_3, 12}}, "trays flooded from 12 s: tray 3's froth is 0.008 % "
                                                                         "liquid, 66.8 m high"},
        {"two in one second", {{flooded_tray_3, 30}, {tray_2_dry, 30}}, "a tray ran dry from 30 s: tray 2 holds no liquid"},
        {"only in the last second", {{flooded_tray_3, 60}}, "trays flooded from 60 s: tray 3's froth is 0.008 % liquid, "
                                                            "66.8 m high"},
    };
    for (const auto& c : cases) {
        ResultSeries s = testing_series::make_series(7, 61, 60.0);
        for (const auto& [damage, from] : c.damage)
            for (std::size_t row = from; row < s.size(); ++row) damage(s, row);
        const std::optional<LimitPassed> passed = first_limit_passed(s, 3);
        EXPECT_EQ(passed ? std::optional(limit_warning_text(*passed)) : std::nullopt, c.warning) << c.what;
    }
}

}  // namespace
}  // namespace corvane
