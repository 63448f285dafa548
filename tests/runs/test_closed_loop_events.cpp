// Timed events and the tray-temperature loop of the column with drum, sump
// and controllers: the events' text and refusals, a set-point step and a
// feed-composition step on a settled column, anti-windup at the duty's
// bound, a bumpless switch to automatic, and events early in a run, in the
// middle and just before its end.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <variant>

#include "runs/run_events.h"
#include "runs/run_session.h"

namespace corvane {
namespace {

const RunHooks kQuiet{silent_console(), {}};

// A number as events read it back to the last bit.
std::string exactly(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

std::vector<RunEvent> events(std::string_view text) {
    auto parsed = parse_events(text);
    if (const std::string* fault = std::get_if<std::string>(&parsed)) ADD_FAILURE() << *fault;
    return std::get_if<std::vector<RunEvent>>(&parsed) ? std::get<std::vector<RunEvent>>(parsed)
                                                       : std::vector<RunEvent>{};
}

TEST(RunEvents, ReadInTimeOrderAndWrittenBackAsRead) {
    const std::vector<RunEvent> e =
        events("900 temperature set-point 86.5; 60 feed-composition 0.2;  ; 300 drum manual; 300 drum automatic");
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].target, EventTarget::feed_composition);
    EXPECT_DOUBLE_EQ(e[0].value.value_or(-1), 0.2);
    EXPECT_EQ(e[1].target, EventTarget::manual);  // equal times keep their order
    EXPECT_FALSE(e[1].value);
    EXPECT_EQ(e[2].target, EventTarget::automatic);
    EXPECT_EQ(e[3].loop, LoopName::temperature);
    const std::string text = events_text(e);
    // Each number in the shortest text that reads back as the same double,
    // as a user typed it (the window's Restore and the page show this text).
    EXPECT_EQ(text, "60 feed-composition 0.2; 300 drum manual; 300 drum automatic; 900 temperature set-point 86.5");
    EXPECT_EQ(events_text(events(text)), text);
    const std::vector<RunEvent> odd = events("60.000000000000007 reflux-ratio 0.30000000000000004");
    EXPECT_EQ(events_text(odd), "60.00000000000001 reflux-ratio 0.30000000000000004");
    EXPECT_EQ(events(events_text(odd))[0].t, odd[0].t);
    EXPECT_EQ(events(events_text(odd))[0].value, odd[0].value);
}

TEST(RunEvents, BadTextsAreNamed) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"feed-flow 50", "the time must come first"},   {"60", "the time needs an input or a loop"},
        {"60 feed 50", "\"feed\" is neither an input"}, {"60 drum 5", "a loop takes set-point, manual or automatic"},
        {"60 reflux-ratio", "the value is missing"},    {"60 reflux-ratio three", "\"three\" is not a number"},
        {"60 drum automatic 5", "too many words"},
    };
    for (const auto& c : cases) {
        const auto parsed = parse_events(c.text);
        const std::string* fault = std::get_if<std::string>(&parsed);
        ASSERT_NE(fault, nullptr) << c.text;
        EXPECT_NE(fault->find(c.message), std::string::npos) << *fault;
    }
}

TEST(RunEvents, RefusedOutsideTheRunAndOnAnInputALoopMoves) {
    ColumnControl reflux_ratio;  // reflux ratio and reboiler power set, the temperature loop off
    ColumnControl reflux_flow;
    reflux_flow.top = TopConfiguration::RefluxFlow;
    reflux_flow.temperature.on = true;
    reflux_flow.temperature.handle = TemperatureHandle::Reflux;
    const struct {
        const char* text;
        const ColumnControl* control;
        const char* fault;  // empty: accepted
    } cases[] = {
        {"0 feed-flow 50", &reflux_ratio, "lies outside the run"},
        {"600 feed-flow 50", &reflux_ratio, "lies outside the run"},
        {"0.5 feed-flow 50; 599.5 reboiler-power 22", &reflux_ratio, ""},
        {"60 distillate-flow 0.05", &reflux_ratio, "which the drum loop moves"},
        {"60 bottoms-flow 0.5", &reflux_ratio, "which the sump loop moves"},
        {"60 drum manual; 90 distillate-flow 0.05", &reflux_ratio, ""},
        {"60 drum manual; 80 drum automatic; 90 distillate-flow 0.05", &reflux_ratio, "which the drum loop moves"},
        {"60 reflux-flow 0.2", &reflux_ratio, "which this configuration does not set"},
        {"60 temperature set-point 80", &reflux_ratio, "the temperature loop, which is off"},
        {"60 reflux-flow 0.2", &reflux_flow, "which the temperature loop moves"},
        {"60 reflux-ratio 2", &reflux_flow, "which this configuration does not set"},
        {"60 reboiler-power 22; 70 temperature set-point 80", &reflux_flow, ""},
    };
    for (const auto& c : cases) {
        const std::string fault = events_fault(events(c.text), *c.control, 600.0);
        if (*c.fault == '\0')
            EXPECT_EQ(fault, "") << c.text;
        else
            EXPECT_NE(fault.find(c.fault), std::string::npos) << c.text << ": " << fault;
    }
}

// A session whose last run left the everyday column settled under its
// level loops (20 minutes from start-up).
class SettledColumn : public ::testing::Test {
protected:
    void SetUp() override {
        RunSettings s;
        s.R = 2.87;
        s.RP = 21.1;
        s.tt = 20.0;
        s.model = ColumnModel::DrumSump;
        s.tolerance = IntegrationTolerance::Precise;
        const RunReport first = session.compute_run(s, kQuiet);
        ASSERT_FALSE(first.stop.early());
        session.complete_run(first);
        settled = s;
        settled.mode = OperationMode::Transient;
        settled.closed_loop.temperature.on = true;
    }

    // A Transient run of `minutes` with the temperature loop on and `text`'s events.
    RunReport run(double minutes, std::string_view text, const std::function<void(RunSettings&)>& change = {}) {
        RunSettings s = settled;
        s.tt = minutes;
        s.closed_loop.events = events(text);
        if (change) change(s);
        RunReport r = RunSession(session).compute_run(s, kQuiet);
        EXPECT_FALSE(r.stop.early()) << stop_detail(r.stop);
        EXPECT_TRUE(r.closed_loop);
        return r;
    }

    static const DrumSumpValues& at(const RunReport& r, double t) {
        return r.closed_loop->vessels.at(static_cast<std::size_t>(t));
    }

    RunSession session;
    RunSettings settled;
};

TEST_F(SettledColumn, TheTemperatureLoopReachesASetPointStep) {
    const RunReport start = run(1.0, "");
    const double T0 = start.closed_loop->control.temperature.loop.set_point;
    const RunReport r = run(16.0, "60 temperature set-point " + exactly(T0 + 1.0));
    const DrumSumpValues& end = r.closed_loop->vessels.back();
    EXPECT_DOUBLE_EQ(end.temperature_set_point, T0 + 1.0);
    EXPECT_NEAR(end.T_measured, T0 + 1.0, 0.05);
    EXPECT_GT(end.inputs.Qreb, start.closed_loop->vessels.back().inputs.Qreb);  // a hotter tray needs more boil-up
}

TEST_F(SettledColumn, TheTemperatureLoopRejectsAFeedCompositionStep) {
    const RunReport r = run(16.0, "60 feed-composition 0.2");
    const double T_sp = r.closed_loop->control.temperature.loop.set_point;
    double largest = 0.0;
    for (double t = 61.0; t < 120.0; t += 1.0) largest = std::max(largest, std::abs(at(r, t).T_measured - T_sp));
    EXPECT_GT(largest, 0.1) << "the step moved the tray";
    EXPECT_NEAR(at(r, 960.0).T_measured, T_sp, 0.1);
}

TEST_F(SettledColumn, AtTheDutysBoundTheIntegralHolds) {
    const RunReport start = run(1.0, "");
    const double T0 = start.closed_loop->control.temperature.loop.set_point;
    const double high = start.closed_loop->control.temperature.loop.high;
    // A set point above the boiling point of the heavier component (the
    // reboiler stands near 100.4 degC at most): the integral drives the duty
    // to its bound (a gentle gain, so that the step does not throw the duty
    // there at once, and a short reset time) and the error stays; then a
    // set point below the reboiler's temperature turns the error.
    const auto gentle = [](RunSettings& s) {
        s.closed_loop.temperature.gain = 0.5;
        s.closed_loop.temperature.reset_time = 20.0;
    };
    const RunReport r = run(
        12.0, "60 temperature set-point " + exactly(T0 + 16.0) + "; 540 temperature set-point " + exactly(T0 + 12.0),
        gentle);
    ASSERT_EQ(r.series.size(), 721u);
    const FeedbackLoop& loop = r.closed_loop->control.temperature.loop;
    double reached = -1.0;
    for (double t = 60.0; t < 540.0 && reached < 0.0; t += 1.0)
        if (at(r, t).inputs.Qreb == high) reached = t;
    ASSERT_GE(reached, 61.0) << "the duty never reached its bound";
    EXPECT_LT(reached, 500.0);
    EXPECT_DOUBLE_EQ(at(r, 539.0).inputs.Qreb, high);
    const auto error = [&](double t) { return at(r, t).temperature_set_point - at(r, t).T_measured; };
    EXPECT_GT(error(539.0), 0.5) << "the error still pushes the duty up";
    // Held at the bound, the integral lets the output leave it with the
    // error's turn alone; wound up over the time at the bound it would start
    // well above the bound and leave it later.
    EXPECT_NEAR(at(r, 541.0).inputs.Qreb, high + loop.gain * (error(541.0) - error(539.0)), 0.3);
    double left = -1.0;
    for (double t = 540.0; t <= 720.0 && left < 0.0; t += 1.0)
        if (at(r, t).inputs.Qreb < high) left = t;
    ASSERT_GE(left, 0.0) << "the duty never left its bound";
    EXPECT_LE(left - 540.0, loop.reset_time);
}

TEST_F(SettledColumn, ASwitchToAutomaticMovesNoOutput) {
    const double manual = 16.0;  // kW, above the settled duty
    const RunReport r =
        run(6.0, "60 temperature manual; 120 temperature manual " + exactly(manual) + "; 240 temperature automatic");
    EXPECT_NEAR(at(r, 100.0).inputs.Qreb, at(r, 59.0).inputs.Qreb, 1e-4);  // manual at its output
    EXPECT_DOUBLE_EQ(at(r, 239.0).inputs.Qreb, manual);
    // The tray is off its set point when the loop takes over, yet its
    // output starts at the manual value and moves on smoothly.
    const double error = std::abs(at(r, 240.0).T_measured - at(r, 240.0).temperature_set_point);
    EXPECT_GT(error, 0.1);
    EXPECT_NEAR(at(r, 240.0).inputs.Qreb, manual, 1e-4);
    EXPECT_LT(std::abs(at(r, 241.0).inputs.Qreb - manual), 0.1 * 2.0 * error);
}

TEST_F(SettledColumn, EventsEarlyInTheMiddleAndJustBeforeTheEnd) {
    const RunReport r = run(10.0, "0.5 reflux-ratio 3.2; 300 feed-flow 50; 599.5 reboiler-power 22",
                            [](RunSettings& s) { s.closed_loop.temperature.on = false; });
    ASSERT_EQ(r.series.size(), 601u);
    for (std::size_t i = 0; i < r.series.size(); ++i) ASSERT_DOUBLE_EQ(r.series.t_val[i], static_cast<double>(i));
    EXPECT_DOUBLE_EQ(at(r, 0.0).inputs.R, 2.87);
    EXPECT_DOUBLE_EQ(at(r, 1.0).inputs.R, 3.2);
    EXPECT_DOUBLE_EQ(at(r, 599.0).inputs.Qreb, 21.1 * 0.55);
    EXPECT_DOUBLE_EQ(at(r, 600.0).inputs.Qreb, 22.0 * 0.55);
    // More feed from 300 s: more bottoms at the end than just before.
    EXPECT_GT(at(r, 600.0).inputs.B, at(r, 299.0).inputs.B + 0.01);
}

}  // namespace
}  // namespace corvane
