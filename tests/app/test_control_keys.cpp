// The closed-loop column's run keys: each reaches its setting, a closed-loop
// run integrates precisely, bad choices are named, and the column runs from
// the batch program with its own columns in the series and the summary.

#include <gtest/gtest.h>

#include <sstream>

#include "batch/batch_options.h"
#include "session/run_keys.h"

namespace corvane::batch {
namespace {

// Turns lists of run keys into settings through build_run and checks the result field by field,
// without running a simulation. The tests that expect success go through settings_of, which
// reports an unexpected refusal and otherwise returns the settings of the built run. The test of
// bad values calls build_run itself, because there the error is the result it wants.
RunSettings settings_of(const RunKeys& keys) {
    const auto r = build_run(keys, nullptr);
    // ADD_FAILURE records the message but does not return. The std::get below then throws
    // std::bad_variant_access, which ends the test, so the message has to be recorded first.
    if (const OptionError* e = error_of(r)) ADD_FAILURE() << e->message;
    return std::get<BatchRun>(r).settings;
}

TEST(ControlKeys, EachKeyReachesItsSetting) {
    // The numbers all differ, so two keys swapped on their way to the settings would fail a check
    // below. The reflux flow of 0.21 must be kept even though the top is set to distillate-flow.
    const RunSettings s = settings_of({{"model", "closed-loop"},
                                       {"top", "distillate-flow"},
                                       {"bottom", "bottoms-flow"},
                                       {"reflux-flow", "0.21"},
                                       {"distillate-flow", "0.06"},
                                       {"bottoms-flow", "0.45"},
                                       {"drum-set-point", "4"},
                                       {"drum-gain", "0.1"},
                                       {"drum-reset", "90"},
                                       {"sump-set-point", "25"},
                                       {"sump-gain", "3"},
                                       {"sump-reset", "120"},
                                       {"temperature-loop", "on"},
                                       {"temperature-on", "reflux"},
                                       {"temperature-stage", "5"},
                                       {"temperature-set-point", "85.5"},
                                       {"temperature-gain", "0.02"},
                                       {"temperature-reset", "200"},
                                       {"temperature-lag", "10"}});
    const ClosedLoopSettings& c = s.closed_loop;
    EXPECT_EQ(s.model, ColumnModel::DrumSump);
    // No tolerance key is in the list above, so a closed-loop run has to come out as Precise
    // without being asked.
    EXPECT_EQ(s.tolerance, IntegrationTolerance::Precise);
    EXPECT_EQ(c.top, TopConfiguration::DistillateFlow);
    EXPECT_EQ(c.bottom, BottomConfiguration::BottomsFlow);
    EXPECT_DOUBLE_EQ(c.Lo, 0.21);
    EXPECT_DOUBLE_EQ(c.D, 0.06);
    EXPECT_DOUBLE_EQ(c.B, 0.45);
    EXPECT_DOUBLE_EQ(c.drum.set_point, 4);
    // The gain is optional. If the key did not reach it, value_or would give -1, which fails
    // against 0.1 as an ordinary mismatch instead of reading an empty optional.
    EXPECT_DOUBLE_EQ(c.drum.gain.value_or(-1), 0.1);
    EXPECT_DOUBLE_EQ(c.drum.reset_time, 90);
    EXPECT_DOUBLE_EQ(c.sump.set_point, 25);
    EXPECT_DOUBLE_EQ(c.sump.gain.value_or(-1), 3);
    EXPECT_DOUBLE_EQ(c.sump.reset_time, 120);
    EXPECT_TRUE(c.temperature.on);
    EXPECT_EQ(c.temperature.handle, TemperatureHandle::Reflux);
    EXPECT_EQ(c.temperature.stage, 5);
    EXPECT_DOUBLE_EQ(c.temperature.set_point.value_or(-1), 85.5);
    EXPECT_DOUBLE_EQ(c.temperature.gain.value_or(-1), 0.02);
    EXPECT_DOUBLE_EQ(c.temperature.reset_time, 200);
    EXPECT_DOUBLE_EQ(c.temperature.lag, 10);
}

TEST(ControlKeys, TheBuiltInColumnStaysTheDefault) {
    const RunSettings s = settings_of({});
    EXPECT_EQ(s.model, ColumnModel::AsBuilt);
    // Compared with a default-constructed RunSettings and not with a named tolerance, so the check
    // still holds if the default changes.
    EXPECT_EQ(s.tolerance, RunSettings{}.tolerance);
    // Shown texts are taken as the keys are.
    EXPECT_EQ(settings_of({{"model", "With drum, sump and controllers"}}).model, ColumnModel::DrumSump);
}

TEST(ControlKeys, BadValuesNameTheKeyAndTheChoices) {
    // Each message is searched for as a part of the error, not compared whole. The last row uses
    // this: for stage 2.5, a number but not a whole one, it asks only that the option is named.
    const struct {
        RunKeys keys;
        const char* message;
    } cases[] = {
        {{{"model", "open-loop"}}, "--model: \"open-loop\" is not one of as-built, closed-loop"},
        {{{"top", "reflux"}}, "--top: \"reflux\" is not one of reflux-ratio, reflux-flow, distillate-flow"},
        {{{"bottom", "duty"}}, "--bottom: \"duty\" is not one of reboiler-power, bottoms-flow"},
        {{{"temperature-loop", "yes"}}, "--temperature-loop: \"yes\" is not one of on, off"},
        {{{"temperature-on", "flow"}}, "--temperature-on: \"flow\" is not one of duty, reflux"},
        {{{"drum-gain", "fast"}}, "--drum-gain: \"fast\" is not a number"},
        {{{"temperature-stage", "2.5"}}, "--temperature-stage"},
    };
    for (const auto& c : cases) {
        const auto r = build_run(c.keys, nullptr);
        const OptionError* e = error_of(r);
        ASSERT_NE(e, nullptr) << c.message;
        EXPECT_NE(e->message.find(c.message), std::string::npos) << e->message;
    }
}

}  // namespace
}  // namespace corvane::batch
