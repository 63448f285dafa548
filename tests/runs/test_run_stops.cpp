// Runs that end before their time say why, named from the column's state,
// and runs whose flows both solvers miss at some instant go on through the
// continuation path.

#include <gtest/gtest.h>

#include <string>

#include "runs/run_phase.h"
#include "runs/run_session.h"
#include "runs/run_stop.h"

namespace corvane {
namespace {

RunHooks silent() {
    RunHooks h;
    h.console = [](std::string_view) {};
    return h;
}

RunSettings lab_run(std::string_view system, OperationMode mode, double R, double RP, double zF, double F_Lh) {
    RunSettings s;
    s.system = std::string(system);
    s.mode = mode;
    s.R = R;
    s.RP = RP;
    s.zF = zF;
    s.F_Lh = F_Lh;
    s.tt = 5;
    return s;
}

// The same run on a design column of Ns stages fed on `feed_tray`.
RunSettings on_design_column(RunSettings s, int Ns, int feed_tray) {
    s.sim_mode = SimulationMode::Design;
    s.Ns = Ns;
    s.feed_tray = feed_tray;
    return s;
}

// Ethanol-water, 30.3 kW, 99.9 L/h: at about 180 s the hybrid method and
// the bounded least-squares fallback both miss the flows ten times in a
// row and the run used to stop there; the continuation path finds them.
// With the integrator's default tolerances: a precise integration's smooth
// states keep both solvers on the flows.
TEST(RunStops, ARunWhoseSolversBothFailGoesOnThroughTheContinuation) {
    RunSession session;
    RunSettings s = lab_run(kEthanolWaterSystem, OperationMode::Startup, 3.16, 30.3, 0.319, 99.9);
    s.tolerance = IntegrationTolerance::Specified;
    const RunReport r = session.compute_run(s, silent());
    EXPECT_EQ(r.stop_reason, StopReason::End);
    EXPECT_FALSE(r.stop.early());
    EXPECT_DOUBLE_EQ(r.last_time(), 300.0);
    EXPECT_GE(r.continuation_rescues, 1);
    EXPECT_GE(r.continuation_runs, r.continuation_rescues);
    EXPECT_GT(r.mt.xD, r.mt.xB);
}

// A precise integration's first steps of a few hundredths of a second are
// no stall: the methanol-isopropanol design column runs its time.
TEST(RunStops, APreciseRunIsNotStalledByItsShortFirstSteps) {
    RunSettings s =
        on_design_column(lab_run(kMethanolIsopropanolSystem, OperationMode::Startup, 2.5, 40.0, 0.4, 80.0), 25, 12);
    s.TF = 30.0;
    s.Qreb_eff_set = 60.0;
    for (IntegrationTolerance t : kIntegrationTolerances) {
        s.tolerance = t;
        RunSession session;
        const RunReport r = session.compute_run(s, silent());
        EXPECT_EQ(r.stop.cause, StopCause::none) << to_string(t);
        EXPECT_DOUBLE_EQ(r.last_time(), 300.0) << to_string(t);
    }
}

// Columns that cannot operate stop with a reason checked against their
// state, at the time they stop, with results up to there.
TEST(RunStops, AColumnThatCannotOperateStopsWithItsReason) {
    RunSettings flooded =
        on_design_column(lab_run(kMethanolIsopropanolSystem, OperationMode::Startup, 3.38, 536.7, 0.384, 502.2), 9, 2);
    flooded.tt = 3;
    const struct {
        const char* name;
        RunSettings settings;
        StopCause cause;
        double t_min, t_max;  // s
    } cases[] = {
        // The trays still hold the default operation's liquid; at 13.7 kW
        // the froth falls back below the weirs and less liquid reaches the
        // reboiler than it boils.
        {"methanol-isopropanol from the default profile",
         lab_run(kMethanolIsopropanolSystem, OperationMode::TransientFromDefault, 1.87, 13.7, 0.214, 43.4),
         StopCause::reboiler_dry, 0.0, 1.0},
        // The highest power with a small feed: the trays fill while the
        // reboiler boils more than reaches it.
        {"ethanol-water, 60 kW and 26 L/h", lab_run(kEthanolWaterSystem, OperationMode::Startup, 1.0, 60.0, 0.15, 26.0),
         StopCause::reboiler_dry, 2.0, 20.0},
        // 537 kW through lab-sized trays: the froth is almost all vapour.
        {"methanol-isopropanol, 9 stages at 537 kW", flooded, StopCause::vapour_beyond_trays, 0.0, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunSession session;
        const RunReport r = session.compute_run(c.settings, silent());
        EXPECT_EQ(r.stop.cause, c.cause) << stop_key(r.stop.cause);
        EXPECT_GE(r.stop.t, c.t_min);
        EXPECT_LE(r.stop.t, c.t_max);
        EXPECT_LE(r.last_time(), r.stop.t);
        ASSERT_GE(r.series.size(), 1u);
        if (c.cause == StopCause::reboiler_dry) {
            EXPECT_GT(r.stop.value, r.stop.limit);  // boiled > arriving
        } else {
            EXPECT_LT(r.stop.value, kLeastFrothDensity);
        }
        const std::string detail = stop_detail(r.stop);
        EXPECT_EQ(detail.rfind("Stopped at ", 0), 0u) << detail;
        EXPECT_NE(detail.find(stop_reason_text(r.stop)), std::string::npos);
        EXPECT_NE(detail.find("Try: "), std::string::npos);
    }
}

// A negative state value names the tray: a holdup is the tray running dry,
// a composition leaves its range.
TEST(RunStops, TheFirstNegativeValueNamesItsTray) {
    const std::vector<double> t = {0, 1, 2};
    // Ns = 4: x1 x2 x3 M1 M2 M3.
    const std::vector<std::vector<double>> states = {
        {0.1, 0.2, 0.3, 1, 1, 1}, {0.1, 0.2, 0.3, 1, -0.01, 1}, {0.1, -0.2, 0.3, 1, 1, 1}};
    const RunStop dry = negative_value_stop(t, states, 1, 4);
    EXPECT_EQ(dry.cause, StopCause::tray_dry);
    EXPECT_EQ(dry.tray, 2);
    EXPECT_EQ(dry.t, 1.0);
    EXPECT_EQ(stop_reason_text(dry), "tray 2 runs dry");
    const RunStop composition = negative_value_stop(t, states, 2, 4);
    EXPECT_EQ(composition.cause, StopCause::composition_bound);
    EXPECT_EQ(composition.tray, 2);
}

}  // namespace
}  // namespace corvane
