// The step test: the first-order-plus-dead-time fit recovers known models
// from synthetic responses (with and without dead time, with noise) and
// refuses what it cannot fit; the SIMC settings follow the rule for a table
// of models; a step of the reboiler power on the settled closed-loop column
// fits closely, and the temperature loop tuned from it holds the reboiler.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <variant>

#include "runs/closed_loop_scores.h"
#include "runs/run_session.h"
#include "runs/step_test.h"

namespace corvane {
namespace {

// A response of the model sampled every `dt` s from 0 to `end`, the step at
// `step_time`, with Gaussian noise of standard deviation `noise`.
StepResponse synthetic(const FopdtModel& m, double y0, double step_time, double size, double end, double dt,
                       double noise, unsigned seed = 7) {
    StepResponse r;
    r.step_time = step_time;
    r.step_size = size;
    std::mt19937 random(seed);
    std::normal_distribution<double> deviation(0.0, noise > 0.0 ? noise : 1.0);
    for (double t = 0.0; t <= end + 1e-9; t += dt) {
        r.t.push_back(t);
        r.y.push_back(fopdt_value(m, y0, step_time, size, t) + (noise > 0.0 ? deviation(random) : 0.0));
    }
    return r;
}

TEST(FopdtFit, RecoversKnownModels) {
    const struct {
        const char* what;
        FopdtModel model;
        double y0, size, noise;               // noise in units of the output
        double gain_tol, tau_tol, theta_tol;  // relative, relative, s
    } cases[] = {
        {"dead time", {0.49, 39.0, 6.0}, 86.9, 1.0, 0.0, 1e-6, 1e-5, 1e-4},
        {"no dead time", {-0.144, 7.5, 0.0}, 78.2, 0.5, 0.0, 1e-6, 1e-5, 1e-4},
        {"dead time between samples", {2.0, 20.0, 3.4}, 0.0, -0.25, 0.0, 1e-6, 1e-5, 1e-4},
        {"dead time, noise 2 % of the change", {0.49, 39.0, 6.0}, 86.9, 1.0, 0.0098, 0.02, 0.05, 1.0},
        {"no dead time, noise 2 % of the change", {-0.144, 7.5, 0.0}, 78.2, 0.5, 0.00144, 0.02, 0.08, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const StepResponse r = synthetic(c.model, c.y0, 60.0, c.size, 400.0, 1.0, c.noise);
        auto fitted = fit_fopdt(r);
        ASSERT_TRUE(std::holds_alternative<FopdtFit>(fitted)) << std::get<std::string>(fitted);
        const FopdtFit& f = std::get<FopdtFit>(fitted);
        EXPECT_NEAR(f.model.gain, c.model.gain, c.gain_tol * std::abs(c.model.gain));
        EXPECT_NEAR(f.model.time_constant, c.model.time_constant, c.tau_tol * c.model.time_constant);
        EXPECT_NEAR(f.model.dead_time, c.model.dead_time, c.theta_tol);
        EXPECT_GE(f.model.dead_time, 0.0);
        // The residual is the noise's, or none.
        const double noise_relative = c.noise / std::abs(c.model.gain * c.size);
        EXPECT_NEAR(f.residual_rms, c.noise, c.noise > 0.0 ? 0.2 * c.noise : 1e-7);
        EXPECT_NEAR(f.residual_relative, noise_relative, c.noise > 0.0 ? 0.2 * noise_relative : 1e-7);
    }
}

TEST(FopdtFit, RefusesWhatItCannotFit) {
    StepResponse flat = synthetic({1.0, 10.0, 0.0}, 5.0, 20.0, 0.0, 100.0, 1.0, 0.0);
    flat.step_size = 1.0;
    StepResponse short_tail = synthetic({1.0, 10.0, 0.0}, 5.0, 97.0, 1.0, 100.0, 1.0, 0.0);
    StepResponse no_step = synthetic({1.0, 10.0, 0.0}, 5.0, 20.0, 1.0, 100.0, 1.0, 0.0);
    no_step.step_size = 0.0;
    const struct {
        const StepResponse* response;
        const char* message;
    } cases[] = {
        {&flat, "does not move"},
        {&short_tail, "fewer than 5 values after the step"},
        {&no_step, "size is zero"},
    };
    for (const auto& c : cases) {
        const auto fitted = fit_fopdt(*c.response);
        ASSERT_TRUE(std::holds_alternative<std::string>(fitted)) << c.message;
        EXPECT_NE(std::get<std::string>(fitted).find(c.message), std::string::npos) << std::get<std::string>(fitted);
    }
}

TEST(SimcTuning, FollowsTheRule) {
    // Kc = tau1 / (k (tauc + theta)), tauI = min(tau1, 4 (tauc + theta));
    // tauc = theta, or tau1 / 3 when theta is below 1 % of tau1.
    const struct {
        FopdtModel model;
        std::optional<double> tauc;
        double expected_tauc, gain, reset_time;
    } cases[] = {
        {{2.0, 10.0, 1.0}, {}, 1.0, 2.5, 8.0},
        {{0.5, 39.0, 6.0}, {}, 6.0, 6.5, 39.0},
        {{-0.144, 7.5, 4.5}, {}, 4.5, 7.5 / (-0.144 * 9.0), 7.5},
        {{1.0, 30.0, 0.0}, {}, 10.0, 3.0, 30.0},
        {{1.0, 100.0, 0.5}, {}, 100.0 / 3.0, 100.0 / (100.0 / 3.0 + 0.5), 100.0},
        {{1.0, 100.0, 1.0}, {}, 1.0, 50.0, 8.0},
        {{2.0, 10.0, 1.0}, 4.0, 4.0, 1.0, 10.0},
    };
    for (const auto& c : cases) {
        const SimcSettings s = simc_pi(c.model, c.tauc);
        SCOPED_TRACE(testing::Message() << "k " << c.model.gain << " tau " << c.model.time_constant << " theta "
                                        << c.model.dead_time);
        EXPECT_DOUBLE_EQ(s.closed_loop_time_constant, c.expected_tauc);
        EXPECT_NEAR(s.gain, c.gain, 1e-12 * std::abs(c.gain));
        EXPECT_DOUBLE_EQ(s.reset_time, c.reset_time);
    }
}

TEST(StepTest, InputsAndOutputsAreNamed) {
    EXPECT_EQ(parse_step_input("reboiler-power"), StepInput::reboiler_power);
    EXPECT_EQ(parse_step_input("feed-composition"), StepInput::feed_composition);  // the event's name
    EXPECT_EQ(parse_step_input("zf"), StepInput::feed_composition);                // the run key
    EXPECT_FALSE(parse_step_input("duty"));
    const auto t4 = parse_response_output("T4");
    ASSERT_TRUE(std::holds_alternative<ResponseOutput>(t4));
    EXPECT_EQ(std::get<ResponseOutput>(t4).kind, ResponseOutput::Kind::T);
    EXPECT_EQ(std::get<ResponseOutput>(t4).stage, 4);
    const auto column = parse_response_output("MDrum");
    ASSERT_TRUE(std::holds_alternative<ResponseOutput>(column));
    EXPECT_EQ(std::get<ResponseOutput>(column).kind, ResponseOutput::Kind::closed_loop_column);
}

TEST(StepTest, TheStepIsAnInterventionOrAnEvent) {
    RunSettings built_in;
    built_in.RP = 21.1;
    std::optional<InterventionSettings> iv;
    EXPECT_EQ(add_step(built_in, iv, {StepInput::reboiler_power, 1.5, 120.0}), "");
    ASSERT_TRUE(iv);
    EXPECT_DOUBLE_EQ(iv->after.RP, 22.6);
    EXPECT_DOUBLE_EQ(iv->after.R, built_in.R);  // every other value kept
    EXPECT_DOUBLE_EQ(iv->t_I, 120.0);
    EXPECT_NE(add_step(built_in, iv, {StepInput::reflux_ratio, 0.5, 120.0}).find("intervention already"),
              std::string::npos);
    std::optional<InterventionSettings> none;
    EXPECT_NE(add_step(built_in, none, {StepInput::bottoms_flow, 0.1, 120.0}).find("no step"), std::string::npos);

    RunSettings closed;
    closed.model = ColumnModel::DrumSump;
    closed.R = 2.87;
    closed.closed_loop.events = {{30.0, EventTarget::reflux_ratio, LoopName::drum, 3.0},
                                 {300.0, EventTarget::feed_flow, LoopName::drum, 50.0}};
    EXPECT_EQ(add_step(closed, none, {StepInput::reflux_ratio, 0.25, 120.0}), "");
    EXPECT_FALSE(none);
    ASSERT_EQ(closed.closed_loop.events.size(), 3u);
    EXPECT_DOUBLE_EQ(closed.closed_loop.events[1].t, 120.0);                   // in time order
    EXPECT_DOUBLE_EQ(closed.closed_loop.events[1].value.value_or(0.0), 3.25);  // from the earlier event's value
    EXPECT_NE(add_step(closed, none, {StepInput::reboiler_efficiency, 5.0, 120.0}).find("no step"), std::string::npos);
}

// The step a finished run made is found back from its settings: the one
// input its intervention changes, or the closed-loop column's first event
// on an input (set-point events are no step of an input).
TEST(StepTest, TheStepOfARunIsFoundInItsSettings) {
    RunSettings built_in;
    std::optional<InterventionSettings> iv;
    ASSERT_EQ(add_step(built_in, iv, {StepInput::reflux_ratio, 0.5, 90.0}), "");
    const std::optional<StepPlan> made = step_of_run(built_in, iv);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->input, StepInput::reflux_ratio);
    EXPECT_DOUBLE_EQ(made->size, 0.5);
    EXPECT_DOUBLE_EQ(made->time, 90.0);
    iv->after.RP += 1.0;  // two inputs at once: no step of one input
    EXPECT_FALSE(step_of_run(built_in, iv));
    EXPECT_FALSE(step_of_run(built_in, std::nullopt));

    RunSettings closed;
    closed.model = ColumnModel::DrumSump;
    closed.RP = 21.1;
    closed.closed_loop.events = {{30.0, EventTarget::set_point, LoopName::drum, 6.0},
                                 {60.0, EventTarget::reboiler_power, LoopName::drum, 22.6},
                                 {90.0, EventTarget::feed_flow, LoopName::drum, 50.0}};
    const std::optional<StepPlan> event = step_of_run(closed, std::nullopt);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->input, StepInput::reboiler_power);
    EXPECT_NEAR(event->size, 1.5, 1e-12);
    EXPECT_DOUBLE_EQ(event->time, 60.0);
    closed.closed_loop.events.erase(closed.closed_loop.events.begin() + 1, closed.closed_loop.events.end());
    EXPECT_FALSE(step_of_run(closed, std::nullopt));
}

// The everyday column settled under its level loops, then a step of the
// reboiler power by 1 kW a minute into a Transient run of 8 minutes.
class ReboilerStep : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RunSettings s;
        s.R = 2.87;
        s.RP = 21.1;
        s.tt = 20.0;
        s.model = ColumnModel::DrumSump;
        session = new RunSession;
        const RunReport first = session->compute_run(s, {silent_console(), {}});
        session->complete_run(first);
        settled = s;
        settled.mode = OperationMode::Transient;
    }
    static void TearDownTestSuite() { delete session; }

    static RunReport run(const RunSettings& s) { return RunSession(*session).compute_run(s, {silent_console(), {}}); }

    static inline RunSession* session = nullptr;
    static inline RunSettings settled;
};

TEST_F(ReboilerStep, FitsTheReboilersTemperatureAndTunesItsLoop) {
    RunSettings s = settled;
    s.tt = 8.0;
    const StepPlan step{StepInput::reboiler_power, 1.0, 60.0};
    std::optional<InterventionSettings> none;
    ASSERT_EQ(add_step(s, none, step), "");
    const RunReport r = run(s);
    ASSERT_FALSE(r.stop.early());
    std::string reboiler_temperature = "T";
    reboiler_temperature += std::to_string(s.Ns);
    const ResponseOutput reboiler = std::get<ResponseOutput>(parse_response_output(reboiler_temperature));
    auto analysed = analyse_step_test(r, step, reboiler, std::nullopt);
    ASSERT_TRUE(std::holds_alternative<StepTestResult>(analysed)) << std::get<std::string>(analysed);
    const StepTestResult& test = std::get<StepTestResult>(analysed);
    // More boil-up heats the reboiler, within a minute or so.
    EXPECT_GT(test.fit.model.gain, 0.2);
    EXPECT_LT(test.fit.model.gain, 1.0);
    EXPECT_GT(test.fit.model.time_constant, 10.0);
    EXPECT_LT(test.fit.model.time_constant, 120.0);
    EXPECT_LT(test.fit.residual_relative, 0.05);
    EXPECT_NEAR(test.fit.y0, test.response.y[60], 0.01);

    auto tuned = temperature_loop_tuning(s, step, reboiler, test.fit.model, std::nullopt);
    ASSERT_TRUE(std::holds_alternative<TemperatureLoopTuning>(tuned)) << std::get<std::string>(tuned);
    const TemperatureLoopTuning& t = std::get<TemperatureLoopTuning>(tuned);
    EXPECT_EQ(t.handle, TemperatureHandle::Duty);
    EXPECT_EQ(t.stage, s.Ns);
    // The loop's gain is per kW of duty: the power's over the efficiency.
    EXPECT_NEAR(t.gain, simc_pi(test.fit.model).gain * s.Qreb_eff_set / 100.0, 1e-9 * t.gain);

    // The loop tuned so rejects a feed-composition step: back within 0.1
    // degC of its set point, and scored so.
    RunSettings with_loop = settled;
    with_loop.tt = 12.0;
    with_loop.closed_loop.temperature.on = true;
    with_loop.closed_loop.temperature.stage = t.stage;
    with_loop.closed_loop.temperature.gain = t.gain;
    with_loop.closed_loop.temperature.reset_time = t.reset_time;
    with_loop.closed_loop.events = {{60.0, EventTarget::feed_composition, LoopName::drum, 0.2}};
    const RunReport held = run(with_loop);
    ASSERT_FALSE(held.stop.early());
    const DrumSumpValues& end = held.closed_loop->vessels.back();
    EXPECT_NEAR(end.T_measured, end.temperature_set_point, 0.1);
    const std::vector<LoopScores> scores = closed_loop_scores(held);
    ASSERT_FALSE(scores.empty());
    EXPECT_EQ(scores.front().loop, LoopName::temperature);
    EXPECT_EQ(scores.front().kind, ResponseKind::disturbance);
    ASSERT_TRUE(scores.front().scores.settling_time);
    const double settled_at = 60.0 + *scores.front().scores.settling_time;
    const double band = kSettlingBand * scores.front().scores.peak_deviation;
    for (std::size_t i = 0; i < held.series.size(); ++i) {
        if (held.series.t_val[i] < settled_at + 1.0) continue;
        EXPECT_LE(std::abs(held.closed_loop->vessels[i].T_measured - end.temperature_set_point), band)
            << "at " << held.series.t_val[i];
    }
}

TEST_F(ReboilerStep, TheLoopRefusesATrayThatCoolsWithMoreBoilUp) {
    RunSettings s = settled;
    const StepPlan step{StepInput::reboiler_power, 1.0, 60.0};
    const ResponseOutput tray4 = std::get<ResponseOutput>(parse_response_output("T4"));
    const auto cooled = temperature_loop_tuning(s, step, tray4, {-0.055, 40.0, 5.0}, std::nullopt);
    ASSERT_TRUE(std::holds_alternative<std::string>(cooled));
    EXPECT_NE(std::get<std::string>(cooled).find("grows colder with more boil-up"), std::string::npos);
    const auto xD = std::get<ResponseOutput>(parse_response_output("xD"));
    EXPECT_TRUE(std::holds_alternative<std::string>(temperature_loop_tuning(s, step, xD, {0.01, 40.0, 5.0}, {})));
}

}  // namespace
}  // namespace corvane
