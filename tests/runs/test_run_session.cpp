#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "runs/run_session.h"

namespace corvane {
namespace {

// One minute keeps the runs short, at 61 outputs. Fields not set here, such as the stage count and
// the feed temperature, keep the defaults of RunSettings.
RunSettings short_run(std::string_view system, OperationMode mode, double minutes = 1.0) {
    RunSettings s;
    s.system = std::string(system);
    s.mode = mode;
    s.tt = minutes;
    if (system == kMethanolIsopropanolSystem) {
        s.zF = 0.44;
        s.R = 1.5;
        s.RP = 23.0;
    } else {
        s.R = 2.87;
        s.RP = 21.1;
    }
    return s;
}

RunHooks quiet_hooks(std::vector<std::string>* lines = nullptr) {
    RunHooks h;
    // The hook stores the pointer, so the vector must outlive the hooks. With a null pointer the
    // lines are dropped.
    h.console = [lines](std::string_view l) {
        if (lines) lines->emplace_back(l);
    };
    return h;
}

void expect_finite(const ResultSeries& s) {
    for (const SeriesRows* rows : {&s.x_val, &s.y_val, &s.T_val, &s.P_val, &s.L_val, &s.V_val, &s.M_val_org, &s.hcl_val,
                                   &s.hFe_val, &s.EmV_val, &s.phiE_val})
        for (const auto& row : *rows)
            for (double v : row) ASSERT_TRUE(std::isfinite(v));
    for (double v : s.D_val) ASSERT_TRUE(std::isfinite(v));
    for (double v : s.B_val) ASSERT_TRUE(std::isfinite(v));
}

TEST(RunSessionEndToEnd, EverySystemAndOperationModeFinishes) {
    for (std::string_view system : kSystemNames) {
        for (OperationMode mode :
             {OperationMode::Startup, OperationMode::Transient, OperationMode::TransientFromDefault}) {
            RunSession session;
            const RunReport r = session.compute_run(short_run(system, mode), quiet_hooks());
            SCOPED_TRACE(std::string(system) + " " + std::string(to_string(mode)));
            EXPECT_EQ(r.stop_reason, StopReason::End);
            ASSERT_EQ(r.series.size(), 61u);
            EXPECT_DOUBLE_EQ(r.series.t_val.back(), 60.0);
            EXPECT_FALSE(r.warnings.first);
            expect_finite(r.series);
            EXPECT_GT(r.mt.xD, r.mt.xB);
            EXPECT_GT(r.rhs_evaluations, 50);
            session.complete_run(r);
            EXPECT_EQ(session.app.runcounter, 1);
            ASSERT_TRUE(session.steady_profile.has_value());
            EXPECT_EQ(session.steady_profile->values.size(), 51u);
        }
    }
}

TEST(RunSessionEndToEnd, TransientAfterAStartupRunStartsFromTheStoredProfile) {
    RunSession session;
    const RunReport first = session.compute_run(short_run(kEthanolWaterSystem, OperationMode::Startup), quiet_hooks());
    session.complete_run(first);
    // This is a copy, so the check after the second run can reveal a change made to the session's
    // own profile.
    const std::vector<double> stored = session.steady_profile->values;

    const RunReport second =
        session.compute_run(short_run(kEthanolWaterSystem, OperationMode::Transient), quiet_hooks());
    const std::size_t last = first.series.size() - 1;
    for (int k = 0; k < 7; ++k) {
        EXPECT_DOUBLE_EQ(second.series.x_val[0][k], first.series.x_val[last][k]) << k;
        EXPECT_DOUBLE_EQ(second.series.P_val[0][k], first.series.P_val[last][k]) << k;
        EXPECT_DOUBLE_EQ(second.series.T_val[0][k], first.series.T_val[last][k]) << k;
    }
    // Holdups exist for the six trays only. They are allowed a difference of 1e-9, where x, P and
    // T must agree to the last few bits.
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(second.series.M_val_org[0][k], first.series.M_val_org[last][k], 1e-9);
    EXPECT_EQ(session.steady_profile->values, stored);  // read, not replaced, until the run completes

    // A continuation with another stage count is refused before anything runs.
    RunSettings other = short_run(kEthanolWaterSystem, OperationMode::Transient);
    // The stored profile belongs to a column of seven stages and cannot start one of eight.
    other.Ns = 8;
    other.feed_tray = 3;
    EXPECT_THROW(session.compute_run(other, quiet_hooks()), RunSettingsError);
}

TEST(InterventionRun, FractionalInterventionTimeJoinsBothPhases) {
    RunSession session;
    const RunSettings s = short_run(kEthanolWaterSystem, OperationMode::Startup);
    InterventionSettings iv{{45, 0.15, 25, 3.5, 25, 55}, 30.5};
    const RunReport r = session.compute_intervention_run(s, iv, quiet_hooks());
    ASSERT_TRUE(r.intervention.has_value());
    EXPECT_DOUBLE_EQ(r.intervention->t2, 30.5);
    EXPECT_FALSE(r.warnings.first);
    EXPECT_FALSE(r.warnings.second);
    const auto& t = r.series.t_val;
    // ..., 30, 30.5 (phase 1, up to the intervention), 31, 32, ..., 60
    // (phase 2 on the run's whole seconds, without its start point): no row
    // after the intervention from before it, none past the run's end.
    ASSERT_EQ(t.size(), 32u + 30u);
    EXPECT_DOUBLE_EQ(t[30], 30.0);
    EXPECT_DOUBLE_EQ(t[31], 30.5);
    EXPECT_DOUBLE_EQ(t[32], 31.0);
    EXPECT_DOUBLE_EQ(t[33], 32.0);
    EXPECT_DOUBLE_EQ(t.back(), 60.0);
    EXPECT_EQ(r.intervention->phase1.size(), 32u);
    EXPECT_DOUBLE_EQ(r.intervention->phase1.t_val.back(), 30.5);
    expect_finite(r.series);
    // The McCabe-Thiele quantities use the after-intervention reflux.
    EXPECT_NEAR(r.mt.xint[1], 3.5 / 4.5 * r.mt.xint[0] + r.mt.xD / 4.5, 1e-12);
    session.complete_run(r);
    EXPECT_DOUBLE_EQ(session.steady_profile->Lo(), 3.5 * r.series.D_val.back());
}

// A run whose end falls between two whole seconds ends at its end, with a
// row there and none past it; what the column would do after its end (here
// the reboiler boiling dry a little later) is no part of the run.
TEST(RunEnd, AFractionalEndIsTheLastRowAndNothingPastItStopsTheRun) {
    RunSession session;
    const RunSettings s = short_run(kEthanolWaterSystem, OperationMode::Startup, 2.09);
    const double end = 60.0 * s.tt;
    const struct {
        const char* what;
        std::optional<InterventionSettings> iv;
    } cases[] = {
        {"a plain run", std::nullopt},
        {"an intervention at the end", InterventionSettings{{45, 0.15, 25, 1, 10, 55}, end}},
        {"an intervention a moment before the end", InterventionSettings{{45, 0.15, 25, 1, 10, 55}, end - 0.3}},
    };
    for (const auto& c : cases) {
        const RunReport r =
            c.iv ? session.compute_intervention_run(s, *c.iv, quiet_hooks()) : session.compute_run(s, quiet_hooks());
        const auto& t = r.series.t_val;
        EXPECT_EQ(t.back(), end) << c.what;
        EXPECT_NE(std::find(t.begin(), t.end(), 125.0), t.end()) << c.what;
        EXPECT_FALSE(r.stop.early()) << c.what << ": " << stop_reason_text(r.stop);
        EXPECT_EQ(r.stop_reason, StopReason::End) << c.what;
        for (std::size_t i = 1; i < t.size(); ++i) ASSERT_LT(t[i - 1], t[i]) << c.what << " at row " << i;
    }
}

TEST(InterventionRun, AtTheEndOfTheRunTheSecondPhaseIsItsStartPointAlone) {
    RunSession session;
    const RunSettings s = short_run(kEthanolWaterSystem, OperationMode::TransientFromDefault);
    // From 60.0 to the excluded end at 61 the second phase has one output, its start. Joining
    // drops that point, so the series equals the first phase with its 61 rows.
    const RunReport r = session.compute_intervention_run(s, {{50, 0.2, 30, 2.0, 22, 56}, 60.0}, quiet_hooks());
    ASSERT_EQ(r.series.size(), 61u);
    EXPECT_EQ(r.series.x_val, r.intervention->phase1.x_val);
    EXPECT_DOUBLE_EQ(r.intervention->t2, 60.0);
    // The end-of-run McCabe-Thiele diagram still shows the after-intervention feed.
    EXPECT_DOUBLE_EQ(r.mt.zF, 0.2);
}

// A first phase stopped before the intervention time raises warning 1; the
// second phase then starts (and, stopped, ends) where the first one ended.
TEST(InterventionRun, FirstPhaseStoppedBeforeTheInterventionTimeWarns) {
    RunSession session;
    RunHooks hooks = quiet_hooks();
    // The hook looks at the time alone, so it also cancels the second phase, which begins at 20 s
    // or later.
    hooks.progress = [](double t) { return t < 20.0; };
    const RunReport r = session.compute_intervention_run(short_run(kEthanolWaterSystem, OperationMode::Startup),
                                                         {{50, 0.2, 30, 2.0, 22, 56}, 30.0}, hooks);
    ASSERT_TRUE(r.intervention.has_value());
    EXPECT_EQ(r.stop_reason, StopReason::Cancelled);
    EXPECT_LT(r.intervention->t2, 30.0);
    EXPECT_DOUBLE_EQ(r.intervention->t2, r.last_time());
    EXPECT_TRUE(r.warnings.first);
    EXPECT_FALSE(r.warnings.second);
    // The session's warnings are already set although complete_run has not been called.
    EXPECT_TRUE(session.app.warnings.first);
    EXPECT_FALSE(session.app.warnings.second);
}

TEST(InterventionRun, EqualSettingsShowNoStep) {
    const RunSettings s = short_run(kEthanolWaterSystem, OperationMode::TransientFromDefault);
    RunSession plain_session;
    const RunReport plain = plain_session.compute_run(s, quiet_hooks());
    RunSession iv_session;
    const RunReport iv = iv_session.compute_intervention_run(s, {s.operating_point(), 30.0}, quiet_hooks());
    ASSERT_EQ(iv.series.size(), plain.series.size());
    double dx = 0, dM = 0;
    for (std::size_t i = 0; i < plain.series.size(); ++i) {
        EXPECT_DOUBLE_EQ(iv.series.t_val[i], plain.series.t_val[i]);
        for (int k = 0; k < 6; ++k) {
            dx = std::max(dx, std::abs(iv.series.x_val[i][k] - plain.series.x_val[i][k]));
            dM = std::max(
                dM, std::abs(iv.series.M_val_org[i][k] - plain.series.M_val_org[i][k]) / plain.series.M_val_org[i][k]);
        }
    }
    // After the switch the two runs take different integration steps, so they
    // differ by the integrator's tolerance (rtol 1e-3), not by a step.
    EXPECT_LT(dx, 1e-3);
    EXPECT_LT(dM, 5e-3);
}

// A liquid feed above the critical temperature of ethanol has no liquid
// density and no heat of vaporization: its molar flow and the start-up guess
// are not finite, the feed tray's balances are not finite at any iterate, and
// neither the equation solver nor the least-squares fallback finds finite
// flows at the start of the run.
constexpr double kFeedAboveCriticalTemperature = 300.0;  // degC

TEST(RunWithoutFiniteStart, FailsAndLeavesTheStoredProfileToTheNextTransientRun) {
    RunSession session;
    RunSettings hot = short_run(kEthanolWaterSystem, OperationMode::Startup);
    hot.TF = kFeedAboveCriticalTemperature;
    const InterventionSettings iv{{45, 0.15, 25, 2.87, 21.1, 55}, 30.0};
    const auto failure = [&](bool intervention) -> std::string {
        try {
            if (intervention)
                session.compute_intervention_run(hot, iv, quiet_hooks());
            else
                session.compute_run(hot, quiet_hooks());
        } catch (const RunFailedError& e) {
            return e.what();
        }
        return "no failure";
    };

    // Before any completed run there is nothing to continue from.
    EXPECT_EQ(failure(false), "the column has no finite flows at the start of the run");
    EXPECT_EQ(session.app.runcounter, 0);
    EXPECT_FALSE(session.steady_profile.has_value());

    const RunReport first = session.compute_run(short_run(kEthanolWaterSystem, OperationMode::Startup), quiet_hooks());
    session.complete_run(first);
    const std::vector<double> stored = session.steady_profile->values;
    for (bool intervention : {false, true}) {
        EXPECT_EQ(failure(intervention),
                  "the column has no finite flows at the start of the run; "
                  "a Transient run still starts from the end of run #1")
            << intervention;
        EXPECT_EQ(session.app.runcounter, 1);
        EXPECT_EQ(session.steady_profile->values, stored);
    }

    const RunReport next = session.compute_run(short_run(kEthanolWaterSystem, OperationMode::Transient), quiet_hooks());
    expect_finite(next.series);
    EXPECT_EQ(next.series.x_val[0], first.series.x_val.back());
}

TEST(InterventionRun, InterventionTimeOutsideTheRunIsRefusedBeforeAnythingRuns) {
    // The run lasts 60 s, so 61 lies beyond its end, and 9 is refused as too early. NaN needs its
    // own case because each ordered comparison with it is false, so a test for "too small or too
    // large" alone would let it through.
    for (double t_I : {9.0, 61.0, std::nan("")}) {
        RunSession session;
        std::vector<std::string> lines;
        EXPECT_THROW(session.compute_intervention_run(short_run(kEthanolWaterSystem, OperationMode::Startup),
                                                      {{45, 0.15, 25, 2.87, 21.1, 55}, t_I}, quiet_hooks(&lines)),
                     RunSettingsError);
        // No console line may appear, which shows that the refusal comes before the run begins to
        // report.
        EXPECT_TRUE(lines.empty());
        EXPECT_EQ(session.app.runcounter, 0);
    }
}

}  // namespace
}  // namespace corvane
