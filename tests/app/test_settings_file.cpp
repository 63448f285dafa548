// A settings file: the settings of one run written as a scenario of the
// batch program and read back as the batch program reads it, every setting
// kept to the bit; a file that is not one run's settings is refused.

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include <unistd.h>

#include "session/settings_file.h"
#include "runs/control_inputs.h"
#include "runs/run_events.h"
#include "runs/run_inputs.h"

namespace corvane::batch {
namespace {

namespace fs = std::filesystem;

struct TempFile {
    fs::path path = fs::temp_directory_path() / ("corvane_settings_" + std::to_string(::getpid()) + ".json");
    explicit TempFile(const std::string& text) { std::ofstream(path) << text; }
    ~TempFile() { fs::remove(path); }
};

// The run written as a settings file and read back as the batch program reads it.
BatchRun written_and_read(const BatchRun& run) {
    const std::string text = settings_scenario_json(run);
    SCOPED_TRACE(text);
    const TempFile file(text);
    const auto read = read_settings_file(file.path.string());
    EXPECT_EQ(error_of(read), nullptr) << error_of(read)->message;
    return error_of(read) ? BatchRun{} : std::get<BatchRun>(read);
}

void expect_same(const BatchRun& a, const BatchRun& b) {
    EXPECT_EQ(a.settings.system, b.settings.system);
    EXPECT_EQ(a.settings.sim_mode, b.settings.sim_mode);
    EXPECT_EQ(a.settings.mode, b.settings.mode);
    EXPECT_EQ(a.settings.Sim_Name, b.settings.Sim_Name);
    EXPECT_EQ(a.settings.tolerance, b.settings.tolerance);
    for (const InputDefinition& in : kInputDefinitions) {
        if (is_run_setting(in.id)) {
            EXPECT_EQ(setting_value(a.settings, in.id), setting_value(b.settings, in.id)) << in.key;
        }
    }
    ASSERT_EQ(a.intervention.has_value(), b.intervention.has_value());
    if (!a.intervention) return;
    EXPECT_EQ(a.intervention->t_I, b.intervention->t_I);
    for (const InputDefinition& in : kInputDefinitions) {
        if (in.operating) {
            EXPECT_EQ(a.intervention->after.*in.operating, b.intervention->after.*in.operating) << in.key;
        }
    }
}

TEST(SettingsFile, EverySettingRoundTripsThroughTheBatchProgramsReading) {
    BatchRun plain;  // the page's start values
    BatchRun column;
    column.settings.system = std::string(kMethanolIsopropanolSystem);
    column.settings.sim_mode = SimulationMode::Design;
    column.settings.mode = OperationMode::TransientFromDefault;
    column.settings.Sim_Name = "Lab_2-b";
    column.settings.tolerance = plain.settings.tolerance == IntegrationTolerance::Precise
                                    ? IntegrationTolerance::Specified
                                    : IntegrationTolerance::Precise;
    column.settings.F_Lh = 512.25;
    column.settings.zF = 0.1 + 0.2;  // a value without a short decimal form
    column.settings.TF = 61.5;
    column.settings.feed_tray = 25;
    column.settings.RP = 333.3;
    column.settings.R = 4.75;
    column.settings.Qreb_eff_set = 57.5;
    column.settings.Ns = 50;
    column.settings.tt = 12.5;
    InterventionSettings iv;
    iv.t_I = 301.5;
    iv.after = {700.0, 0.45, 20.5, 2.25, 250.0, 52.0};
    column.intervention = iv;
    for (const BatchRun* run : {&plain, &column}) expect_same(written_and_read(*run), *run);
    // The file names the choices by their keys, as the batch program's options and the page's link do.
    const std::string text = settings_scenario_json(column);
    for (const char* key : {"\"system\": \"methanol-isopropanol\"", "\"sim-mode\": \"design\"",
                            "\"mode\": \"transient-from-default\"", "\"tolerance\": \"specified\""})
        EXPECT_NE(text.find(key), std::string::npos) << key;
    // A file the window wrote with the choices' texts reads as the same run.
    std::string shown = text;
    for (const auto& [key, words] : {std::pair{"\"methanol-isopropanol\"", "\"Methanol-Isopropanol System\""},
                                     {"\"design\"", "\"Design Simulation\""},
                                     {"\"transient-from-default\"", "\"Transient from Default\""},
                                     {"\"specified\"", "\"As specified\""}})
        shown.replace(shown.find(key), std::string(key).size(), words);
    const TempFile old_file(shown);
    const auto old_run = read_settings_file(old_file.path.string());
    ASSERT_EQ(error_of(old_run), nullptr) << error_of(old_run)->message;
    expect_same(std::get<BatchRun>(old_run), column);
}

// The column with drum, sump and controllers: every control setting, the
// optional ones set and unset, and the events come back as they were.
TEST(SettingsFile, ClosedLoopSettingsRoundTrip) {
    BatchRun defaults;
    defaults.settings.model = ColumnModel::DrumSump;
    BatchRun tuned = defaults;
    ClosedLoopSettings& c = tuned.settings.closed_loop;
    c.top = TopConfiguration::DistillateFlow;
    c.bottom = BottomConfiguration::ReboilerPower;
    c.Lo = 0.31;
    c.D = 0.1 + 0.2;
    c.B = 0.45;
    c.drum = {.set_point = 6.5, .gain = 0.125, .reset_time = 90};
    c.sump = {.set_point = 18, .gain = 3.5, .reset_time = 0};
    c.temperature = {.on = true,
                     .stage = 7,
                     .handle = TemperatureHandle::Duty,
                     .set_point = 86.25,
                     .gain = 1.5,
                     .reset_time = 45,
                     .lag = 2.5};
    c.events =
        std::get<std::vector<RunEvent>>(parse_events("60 feed-composition 0.2; 120 temperature set-point 87; "
                                                     "180 drum manual 0.06; 240 drum automatic"));
    for (const BatchRun* run : {&defaults, &tuned}) {
        const BatchRun read = written_and_read(*run);
        const RunSettings& back = read.settings;
        const ClosedLoopSettings& want = run->settings.closed_loop;
        EXPECT_EQ(back.model, ColumnModel::DrumSump);
        EXPECT_EQ(back.closed_loop.top, want.top);
        EXPECT_EQ(back.closed_loop.bottom, want.bottom);
        EXPECT_EQ(back.closed_loop.temperature.on, want.temperature.on);
        EXPECT_EQ(back.closed_loop.temperature.handle, want.temperature.handle);
        for (const ControlInputDefinition& in : kControlInputs)
            EXPECT_EQ(control_setting_value(back.closed_loop, in.id), control_setting_value(want, in.id)) << in.key;
        EXPECT_EQ(events_text(back.closed_loop.events), events_text(want.events));
    }
    // A built-in column's file has none of the control keys.
    EXPECT_EQ(settings_scenario_json(BatchRun{}).find("drum-gain"), std::string::npos);
}

TEST(SettingsFile, WhatIsNotOneRunsSettingsIsRefused) {
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {R"([{"reflux": 2}, {"reflux": 3}])", "holds 2 runs; a settings file holds the settings of one"},
        {R"([])", "holds 0 runs"},
        {R"([{"reflux": "much"}])", "--reflux: \"much\" is not a number"},
        {R"([{"colour": "red"}])", "unknown option --colour"},
        {R"([{"name": "lab 2"}])", "--name: "},
        {R"({"reflux": 2)", ""},  // not JSON: the batch program's own reason
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TempFile file(c.text);
        const auto read = read_settings_file(file.path.string());
        ASSERT_NE(error_of(read), nullptr);
        EXPECT_NE(error_of(read)->message.find(c.says), std::string::npos) << error_of(read)->message;
    }
}

}  // namespace
}  // namespace corvane::batch
