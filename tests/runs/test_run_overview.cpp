// A finished run as the list of runs shows it: its mode, its settings line,
// its intervention or events, its end values and a closed-loop run's scores.

#include <gtest/gtest.h>

#include "runs/closed_loop_scores.h"
#include "runs/run_overview.h"
#include "runs/run_session.h"
#include "../support/made_up_series.h"

namespace corvane {
namespace {

TEST(RunOverview, NamesTheSettingsTheChangeAndTheEndValues) {
    RunReport r;
    r.run_number = 3;
    r.settings.R = 2.87;
    r.settings.RP = 21.1;
    r.series = testing_series::make_series(7, 4, 120.0);
    r.mt.xD = 0.61;
    r.mt.xB = 0.09;
    InterventionReport iv;
    iv.settings.after = r.settings.operating_point();
    iv.settings.after.R = 3.5;
    iv.settings.after.F_Lh = 50.0;
    iv.settings.t_I = 60.0;
    iv.t2 = 60.0;
    r.intervention = iv;

    const RunOverview o = run_overview(r);
    EXPECT_EQ(o.number, 3);
    EXPECT_EQ(o.mode, "Startup");
    EXPECT_EQ(o.settings,
              "Ethanol-Water System, Lab, 7 stages (feed 3), 45 L/h zF 0.15 25 degC, R 2.87, 21.1 kW 55 %, 10 min");
    EXPECT_EQ(o.change, "intervention at 60 s: feed 50 L/h, R 3.5");
    ASSERT_EQ(o.end.size(), 7u);
    const struct {
        const char* name;
        double value;
    } want[] = {{"xD", 0.61},
                {"xB", 0.09},
                {"D", r.series.D_val.back()},
                {"B", r.series.B_val.back()},
                {"T top", r.series.T_val.back().front()},
                {"T reboiler", r.series.T_val.back().back()},
                {"time", 120.0}};
    for (std::size_t i = 0; i < o.end.size(); ++i) {
        EXPECT_EQ(o.end[i].name, want[i].name);
        EXPECT_DOUBLE_EQ(o.end[i].value, want[i].value) << want[i].name;
    }
    EXPECT_TRUE(o.scores.empty());
    EXPECT_EQ(overview_number(0.000123456), "0.0001235");
}

// A closed-loop run with an input event: its events, and a line per scored
// loop with the scores the core gives.
TEST(RunOverview, AClosedLoopRunShowsItsEventsAndItsLoopsScores) {
    RunSettings s;
    s.model = ColumnModel::DrumSump;
    s.tt = 3.0;
    s.closed_loop.events = {{60.0, EventTarget::reboiler_power, LoopName::drum, 23.0}};
    RunSession session;
    const RunReport r = session.compute_run(s, {silent_console(), {}});
    ASSERT_FALSE(r.stop.early());
    const RunOverview o = run_overview(r);
    EXPECT_EQ(o.mode, "Startup (closed-loop)");
    EXPECT_EQ(o.change, "events: " + events_text(s.closed_loop.events));
    const std::vector<LoopScores> scores = closed_loop_scores(r);
    ASSERT_FALSE(scores.empty());
    ASSERT_EQ(o.scores.size(), scores.size());
    const LoopScores& first = scores.front();
    const std::string unit = first.loop == LoopName::temperature ? "degC" : "mol";
    EXPECT_EQ(o.scores.front().rfind(std::string(loop_key(first.loop)) + " (disturbance at 60 s): IAE " +
                                         overview_number(first.scores.iae) + " " + unit + " s, ISE " +
                                         overview_number(first.scores.ise) + " " + unit + "^2 s, overshoot ",
                                     0),
              0u)
        << o.scores.front();
    // A disturbance has no rise time; the settling time is the core's, or "not settled".
    EXPECT_EQ(o.scores.front().find("rise"), std::string::npos);
    const std::string settling = first.scores.settling_time
                                     ? "settling (2 %) " + overview_number(*first.scores.settling_time) + " s"
                                     : std::string("settling (2 %) not settled");
    EXPECT_NE(o.scores.front().find(settling), std::string::npos) << o.scores.front();
}

}  // namespace
}  // namespace corvane
