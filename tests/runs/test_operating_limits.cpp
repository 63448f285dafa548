#include "runs/operating_limits.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "../support/made_up_series.h"
#include "runs/run_session.h"
#include "runs/run_tables.h"
#include "texts/page_texts.h"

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
        {"the feed condensing the vapour",
         {{no_vapour_off_the_feed, 5}},
         "the feed condenses all the vapour from 5 s: no vapour leaves feed tray 3"},
        {"the reboiler",
         {{reboiler_dry, 59}},
         "the reboiler boils dry from 59 s: 0.0179 mol/s boiled, 0.0079 mol/s reaching it"},
        {"the earlier of two",
         {{tray_2_dry, 20}, {flooded_tray_3, 12}},
         "trays flooded from 12 s: tray 3's froth is 0.008 % "
         "liquid, 66.8 m high"},
        {"two in one second",
         {{flooded_tray_3, 30}, {tray_2_dry, 30}},
         "a tray ran dry from 30 s: tray 2 holds no liquid"},
        {"only in the last second",
         {{flooded_tray_3, 60}},
         "trays flooded from 60 s: tray 3's froth is 0.008 % liquid, "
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

// A run that went on past a limit tells it on the page's line, after the
// run summary or a file's message, on yellow, and in its Run Info; a run
// within every limit reads as before.
TEST(OperatingLimits, ARunPastALimitSaysSoOnItsLineAndInItsRunInfo) {
    RunSession session;
    RunSettings s;
    s.tt = 1;
    RunHooks hooks;
    hooks.console = silent_console();
    RunReport r = session.compute_run(s, hooks);
    ASSERT_FALSE(first_limit_passed(r.series, s.feed_tray).has_value()) << "the everyday run is within every limit";
    const auto run_info = [](const RunReport& report) {
        for (const RunTable& t : build_run_tables(report))
            if (t.kind == TableKind::RunInfo) return t.table.row_labels;
        return std::vector<std::string>{};
    };
    const SavedFilesLine within = saved_files_line(r, {});
    const std::vector<std::string> labels = run_info(r);
    EXPECT_FALSE(within.warns);
    EXPECT_EQ(within.text, run_summary_text(r));

    ResultSeries flooded = r.series;
    for (std::size_t row = 42; row < flooded.size(); ++row) flooded_tray_3(flooded, row);
    r.limit_passed = first_limit_passed(flooded, s.feed_tray);
    ASSERT_TRUE(r.limit_passed.has_value());
    const std::string warning = "Warning: trays flooded from 42 s: tray 3's froth is 0.008 % liquid, 66.8 m high";
    const SavedFilesLine past = saved_files_line(r, {});
    EXPECT_TRUE(past.warns);
    EXPECT_EQ(past.text, run_summary_text(r) + "\n" + warning);
    UnsavedFiles unsaved;
    unsaved.workbook = FileNotSaved{"Results.xlsx", WriteError{"No space left on device", ENOSPC}};
    EXPECT_EQ(saved_files_line(r, unsaved).text,
              "Numerical Result for Run 1 Not Saved!\nNo space left on device: \"Results.xlsx\"\n" + warning);
    std::vector<std::string> with_limit = labels;
    with_limit.push_back("Operating Limit");
    EXPECT_EQ(run_info(r), with_limit);
}

}  // namespace
}  // namespace corvane
