/*
 * Checks the table of page inputs against the settings it reads and writes. Each definition is
 * looked up by id, and values are written and read through that id, then compared with the struct
 * member they should reach. The ranges and start values depend on mode, system, stage count and
 * simulation time, and are checked last.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "runs/run_inputs.h"

namespace corvane {
namespace {

TEST(RunInputs, KeysAndFieldsNameOneInputEach) {
    std::set<std::string_view> keys, fields;
    for (const InputDefinition& in : kInputDefinitions) {
        // insert().second is false for a string already in the set, so a duplicate key or field
        // fails here.
        EXPECT_TRUE(keys.insert(in.key).second) << in.key;
        EXPECT_TRUE(fields.insert(in.field).second) << in.field;
        // Addresses are compared, so the lookup must return the table's own entry and not merely
        // an equal one.
        EXPECT_EQ(&input_definition(in.id), &in) << in.key;
    }
}

// Each input reads and writes its own value of the settings, and no other.
TEST(RunInputs, EachInputReachesItsOwnSetting) {
    // Exactly one of the two member pointers is set per case: real for a double setting, count for
    // an int one.
    struct Case {
        PageInput id;
        double RunSettings::*real;
        int RunSettings::*count;
    };
    const Case cases[] = {
        {PageInput::feed_flow, &RunSettings::F_Lh, nullptr},
        {PageInput::feed_composition, &RunSettings::zF, nullptr},
        {PageInput::feed_temperature, &RunSettings::TF, nullptr},
        {PageInput::feed_tray, nullptr, &RunSettings::feed_tray},
        {PageInput::reboiler_power, &RunSettings::RP, nullptr},
        {PageInput::reflux, &RunSettings::R, nullptr},
        {PageInput::reboiler_efficiency, &RunSettings::Qreb_eff_set, nullptr},
        {PageInput::stages, nullptr, &RunSettings::Ns},
        {PageInput::simulation_time, &RunSettings::tt, nullptr},
    };
    for (const Case& c : cases) {
        const InputDefinition& in = input_definition(c.id);
        SCOPED_TRACE(std::string(in.key));
        EXPECT_TRUE(is_run_setting(c.id));
        EXPECT_EQ(in.whole, c.count != nullptr);
        RunSettings s;
        const RunSettings before = s;
        // 8.75 is exact in binary, so equality can be tested; a count rounded instead of cut would
        // give 9, not 8.
        set_setting_value(s, c.id, 8.75);
        EXPECT_EQ(setting_value(s, c.id), c.count ? 8.0 : 8.75);  // a count keeps the whole part
        // The member is read directly as well, since a setter and getter that both used the wrong
        // member would still agree with each other.
        if (c.count) {
            EXPECT_EQ(s.*c.count, 8);
        } else {
            EXPECT_EQ(s.*c.real, 8.75);
        }
        // Everything else is as it was.
        for (const Case& other : cases) {
            if (other.id == c.id) continue;
            EXPECT_EQ(setting_value(s, other.id), setting_value(before, other.id)) << input_definition(other.id).key;
        }
    }
    EXPECT_FALSE(is_run_setting(PageInput::intervention_time));
}

TEST(RunInputs, TheOperatingValuesAreTheOnesAnInterventionChanges) {
    OperatingPoint op;
    int operating = 0;
    for (const InputDefinition& in : kInputDefinitions) {
        if (!in.operating) continue;
        ++operating;
        RunSettings s;
        set_setting_value(s, in.id, 3.25);
        EXPECT_EQ(s.operating_point().*in.operating, 3.25) << in.key;
        // Values run from 2 to 7 in table order; two definitions sharing a member would overwrite
        // one another and fail below. Reordering the operating inputs in the table changes the
        // expected values too.
        op.*in.operating = 1.0 + operating;
    }
    EXPECT_EQ(operating, 6);
    // Six distinct places: every value written above is still there.
    EXPECT_EQ(op.F_Lh, 2.0);
    EXPECT_EQ(op.zF, 3.0);
    EXPECT_EQ(op.TF, 4.0);
    EXPECT_EQ(op.RP, 5.0);
    EXPECT_EQ(op.R, 6.0);
    EXPECT_EQ(op.Qreb_eff_set, 7.0);
}

TEST(RunInputs, RangesAndDefaultsInForce) {
    const InputBounds b = input_bounds(SimulationMode::Lab, methanol_isopropanol_system);
    const SystemDefaults& d = system_defaults(methanol_isopropanol_system);
    struct Case {
        PageInput id;
        Range range;
        double start;
    };
    // These differ from the defaults of 7 stages and 10 min, so the ranges must follow the
    // arguments: the feed tray ends at 9 - 1 = 8, and the intervention time at 4 * 60 = 240 s.
    const int Ns = 9;
    const double tt = 4;
    const Case cases[] = {
        {PageInput::feed_flow, b.F_Lh, 45},
        {PageInput::feed_composition, b.zF, 0.44},
        {PageInput::feed_temperature, b.TF, 25},
        {PageInput::feed_tray, {2, 8}, 3},
        {PageInput::reboiler_power, b.RP, 23},
        {PageInput::reflux, b.R, 1.5},
        {PageInput::reboiler_efficiency, b.Qreb_eff_set, 55},
        {PageInput::stages, b.Ns, 7},
        {PageInput::simulation_time, b.tt, 10},
        {PageInput::intervention_time, {10, 240}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(input_definition(c.id).key));
        const Range r = input_range(c.id, b, Ns, tt);
        EXPECT_EQ(r.min, c.range.min);
        EXPECT_EQ(r.max, c.range.max);
        EXPECT_EQ(input_default(c.id, d), c.start);
    }
}

}  // namespace
}  // namespace corvane
