// Runs of the column with drum, sump and controllers made through a
// session: refused settings, the settings that stop the built-in column at
// once, a Transient run continuing from a closed-loop run, the series file.

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "runs/closed_loop_series.h"
#include "runs/run_events.h"
#include "runs/run_session.h"
#include "runs/series_csv.h"

namespace corvane {
namespace {

RunSettings closed_loop_run(double minutes) {
    RunSettings s;
    s.R = 2.87;
    s.RP = 21.1;
    s.tt = minutes;
    s.model = ColumnModel::DrumSump;
    s.tolerance = IntegrationTolerance::Precise;
    return s;
}

const RunHooks kQuiet{silent_console(), {}};

TEST(ClosedLoopSession, RefusesSettingsNamingTheRule) {
    const struct {
        const char* what;
        void (*change)(ClosedLoopSettings&);
        const char* message;
    } cases[] = {
        {"negative drum gain", [](ClosedLoopSettings& c) { c.drum.gain = -0.05; },
         "the drum level loop's gain must not be negative"},
        {"negative sump gain", [](ClosedLoopSettings& c) { c.sump.gain = -1.0; },
         "the sump level loop's gain must not be negative"},
        {"empty drum set point", [](ClosedLoopSettings& c) { c.drum.set_point = 0.0; },
         "the drum level's set point must be above 0 mol"},
        {"negative temperature gain",
         [](ClosedLoopSettings& c) {
             c.temperature.on = true;
             c.temperature.gain = -2.0;
         },
         "the temperature loop's gain must not be negative"},
        {"temperature loop on the duty a level loop moves",
         [](ClosedLoopSettings& c) {
             c.temperature.on = true;
             c.bottom = BottomConfiguration::BottomsFlow;
         },
         "the temperature loop cannot move the duty"},
        {"temperature loop on the reflux a level loop moves",
         [](ClosedLoopSettings& c) {
             c.temperature.on = true;
             c.temperature.handle = TemperatureHandle::Reflux;
             c.top = TopConfiguration::DistillateFlow;
         },
         "the temperature loop cannot move the reflux"},
        {"temperature stage outside the column",
         [](ClosedLoopSettings& c) {
             c.temperature.on = true;
             c.temperature.stage = 8;
         },
         "the temperature loop's stage must lie between 1 and 7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunSettings s = closed_loop_run(1.0);
        c.change(s.closed_loop);
        RunSession session;
        try {
            session.compute_run(s, kQuiet);
            ADD_FAILURE() << "not refused";
        } catch (const RunSettingsError& e) {
            EXPECT_EQ(e.fault(), RunSettingsFault::closed_loop_settings);
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(session.app.runcounter, 0);
    }
    // The settings are the built-in column's business only when it runs.
    RunSettings built_in = closed_loop_run(1.0);
    built_in.model = ColumnModel::AsBuilt;
    built_in.closed_loop.drum.gain = -1.0;
    EXPECT_NO_THROW(RunSession().check_settings(built_in));
    RunSession session;
    EXPECT_THROW(session.compute_intervention_run(closed_loop_run(2.0), InterventionSettings{}, kQuiet),
                 RunSettingsError);
}

// Three Transient-from-Default settings of the methanol-isopropanol lab
// column boil the built-in reboiler dry at once; the sump draws down and
// the level loop brings it back.
TEST(ClosedLoopSession, ASumpCarriesTheRunsThatBoilTheBuiltInReboilerDry) {
    const struct {
        double R, RP, zF, F_Lh;
    } cases[] = {{1.87, 13.7, 0.214, 43.4}, {3.86, 16.5, 0.288, 40.8}, {1.18, 15.7, 0.354, 72.9}};
    for (const auto& c : cases) {
        SCOPED_TRACE("R " + std::to_string(c.R));
        RunSettings s = closed_loop_run(5.0);
        s.system = std::string(kMethanolIsopropanolSystem);
        s.mode = OperationMode::TransientFromDefault;
        s.R = c.R;
        s.RP = c.RP;
        s.zF = c.zF;
        s.F_Lh = c.F_Lh;
        s.TF = 25.0;
        s.Qreb_eff_set = 55.0;
        RunSettings built_in = s;
        built_in.model = ColumnModel::AsBuilt;
        EXPECT_EQ(RunSession().compute_run(built_in, kQuiet).stop.cause, StopCause::reboiler_dry);

        const RunReport r = RunSession().compute_run(s, kQuiet);
        EXPECT_FALSE(r.stop.early()) << stop_detail(r.stop);
        EXPECT_DOUBLE_EQ(r.last_time(), 300.0);
        ASSERT_TRUE(r.closed_loop);
        EXPECT_GT(r.closed_loop->vessels.back().MB, 0.0);
    }
}

// A closed-loop run whose end falls between two whole seconds keeps the
// whole seconds and its end, and no row past it; an event adds no row of
// its own, before the end or a moment before it.
TEST(ClosedLoopSession, AFractionalEndIsTheLastRow) {
    const RunSettings s = closed_loop_run(2.09);
    const double end = 60.0 * s.tt;
    const struct {
        const char* what;
        const char* events;
    } cases[] = {
        {"no event", ""},
        {"an event at a fractional time", "30.3 reflux-ratio 3.2"},
        {"an event a moment before the end", "125.1 reboiler-power 22"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunSettings run = s;
        run.closed_loop.events = std::get<std::vector<RunEvent>>(parse_events(c.events));
        const RunReport r = RunSession().compute_run(run, kQuiet);
        EXPECT_FALSE(r.stop.early()) << stop_detail(r.stop);
        EXPECT_EQ(r.stop_reason, StopReason::End);
        const auto& t = r.series.t_val;
        ASSERT_EQ(t.size(), 127u);  // 0, 1, ..., 125 and the end
        for (std::size_t i = 0; i + 1 < t.size(); ++i) ASSERT_EQ(t[i], static_cast<double>(i));
        EXPECT_EQ(t.back(), end);
        ASSERT_TRUE(r.closed_loop);
        EXPECT_EQ(r.closed_loop->vessels.size(), t.size());
    }
}

// The sump, its bottoms flow set by hand too high from 18 s, runs dry a
// little after 60 s: a run of 2 minutes stops there, a run of 1 minute has
// ended at its last second and is no early stop.
TEST(ClosedLoopSession, AStopJustPastTheEndIsNoPartOfTheRun) {
    RunSettings s = closed_loop_run(2.0);
    s.R = RunSettings{}.R;  // the page's start values
    s.RP = RunSettings{}.RP;
    s.closed_loop.events = std::get<std::vector<RunEvent>>(parse_events("18 sump manual 1"));
    const RunReport longer = RunSession().compute_run(s, kQuiet);
    ASSERT_EQ(longer.stop.cause, StopCause::sump_dry) << stop_detail(longer.stop);
    ASSERT_GT(longer.stop.t, 60.0);
    ASSERT_LT(longer.stop.t, 61.0);

    s.tt = 1.0;
    const RunReport r = RunSession().compute_run(s, kQuiet);
    EXPECT_FALSE(r.stop.early()) << stop_detail(r.stop);
    EXPECT_EQ(r.stop_reason, StopReason::End);
    EXPECT_EQ(r.series.t_val.back(), 60.0);
}

// A Transient run after a closed-loop run starts where that one ended: the
// drum and sump, the flows and the loops' outputs go on without a jump.
TEST(ClosedLoopSession, ATransientRunContinuesTheLastClosedLoopRun) {
    RunSession session;
    RunSettings s = closed_loop_run(3.0);
    s.closed_loop.sump.reset_time = 60.0;
    const RunReport first = session.compute_run(s, kQuiet);
    ASSERT_FALSE(first.stop.early());
    session.complete_run(first);

    s.mode = OperationMode::Transient;
    s.tt = 1.0;
    const RunReport next = session.compute_run(s, kQuiet);
    ASSERT_FALSE(next.stop.early());
    const DrumSumpValues& a = first.closed_loop->vessels.back();
    const DrumSumpValues& b = next.closed_loop->vessels.front();
    EXPECT_DOUBLE_EQ(b.MD, a.MD);
    EXPECT_DOUBLE_EQ(b.MB, a.MB);
    EXPECT_DOUBLE_EQ(b.xD, a.xD);
    EXPECT_NEAR(b.inputs.D, a.inputs.D, 1e-9);
    EXPECT_NEAR(b.inputs.B, a.inputs.B, 1e-9);
    EXPECT_NEAR(next.series.x_val.front()[0], first.series.x_val.back()[0], 1e-12);
    // Not a column standing still at its start: the sump was still moving.
    EXPECT_GT(std::abs(a.MB - s.closed_loop.sump.set_point), 1e-3);
}

TEST(ClosedLoopSession, TheSeriesFileCarriesTheDrumSumpAndLoops) {
    RunSettings s = closed_loop_run(0.5);
    s.closed_loop.temperature.on = true;
    const RunReport r = RunSession().compute_run(s, kQuiet);
    ASSERT_TRUE(r.closed_loop);
    const std::string csv = series_csv(r.series, &*r.closed_loop);
    const std::string header = csv.substr(0, csv.find('\n'));
    const std::string plain = series_csv(r.series);
    EXPECT_EQ(header.rfind(plain.substr(0, plain.find('\n')), 0), 0u) << "the series' own columns come first";
    for (const ClosedLoopColumn& c : closed_loop_columns(r.closed_loop->control))
        EXPECT_NE(header.find(',' + c.name), std::string::npos) << c.name;
    EXPECT_NE(header.find(",temperature output (kW)"), std::string::npos);
    // The temperature loop holds its stage at its start temperature: its
    // set point is the first row's measured value.
    const DrumSumpValues& start = r.closed_loop->vessels.front();
    EXPECT_DOUBLE_EQ(r.closed_loop->control.temperature.loop.set_point, start.T_measured);
}

}  // namespace
}  // namespace corvane
