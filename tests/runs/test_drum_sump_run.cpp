// The column with a reflux drum and a reboiler sump held by level loops:
// the same steady state as the built-in column, closed balances over a run
// in every configuration, and the level loops after a feed step.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/drum_sump_equations.h"
#include "model/drum_sump_layout.h"
#include "properties/mixture.h"
#include "runs/drum_sump_run.h"
#include "runs/run_session.h"
#include "runs/run_start.h"

namespace corvane {
namespace {

RunSettings everyday_run(int Ns, double minutes) {
    RunSettings s;
    s.R = 2.87;
    s.RP = 21.1;
    s.Ns = Ns;
    s.tt = minutes;
    s.tolerance = IntegrationTolerance::Precise;
    return s;
}

double relative(double a, double b) { return std::abs(a - b) / std::max(std::abs(b), 1e-12); }

// Default configuration, P-only level loops, no temperature loop: after an
// hour from start-up both columns stand at the same steady state. Both are
// compared at their own pressure: the integration's last evaluation.
class SameSteadyState : public ::testing::TestWithParam<int> {};

TEST_P(SameSteadyState, AsTheBuiltInColumn) {
    const int Ns = GetParam();
    const RunSettings s = everyday_run(Ns, 60.0);

    RunSession built_in;
    const RunReport r = built_in.compute_run(s, {silent_console(), {}});
    ASSERT_FALSE(r.stop.early());
    const WarmStart& b = built_in.memory.integration;
    const std::vector<double>& x_b = r.series.x_val.back();  // trays: the integrated state

    std::optional<SteadyProfile> steady;
    SolverMemory mem;
    const DrumSumpPhaseOutput o = compute_drum_sump_run(s, ClosedLoopSettings{}, 0, steady, mem, silent_console());
    ASSERT_FALSE(o.stop.early()) << stop_detail(o.stop);
    ASSERT_EQ(o.series.size(), r.series.size());
    const WarmStart& c = mem.integration;
    const std::vector<double>& x_c = o.series.x_val.back();

    const BinarySystem& sys = system_by_name(s.system);
    for (int k = 0; k < Ns; ++k) {
        SCOPED_TRACE("stage " + std::to_string(k + 1));
        const double xb = k < Ns - 1 ? x_b[k] : b.xB;
        EXPECT_NEAR(x_c[k], xb, 1e-4);
        EXPECT_NEAR(c.y[k], b.y[k], 1e-4);
        // The 20-stage reboiler's stands 1.1e-4 degC apart: its liquid is
        // dilute, where the bubble point moves some 50 degC per unit of
        // composition, and both columns' flows are solved only to 1e-4.
        EXPECT_NEAR(BP(sys, x_c[k], c.P[k]), BP(sys, xb, b.P[k]), 2e-4);
        EXPECT_LT(relative(c.V[k], b.V[k]), 1e-3);
        if (k < Ns - 1) {
            EXPECT_LT(relative(c.L[k], b.L[k]), 1e-3);
        }
    }
    // The drum holds top vapour, the sump the reboiler's liquid.
    const DrumSumpValues& end = o.vessels.back();
    EXPECT_NEAR(end.xD, b.y[0], 1e-4);
    EXPECT_NEAR(end.xB, b.xB, 1e-4);
    EXPECT_LT(relative(end.inputs.D, b.D), 1e-3);
    EXPECT_LT(relative(end.inputs.B, b.L[Ns - 1]), 1e-3);
    EXPECT_DOUBLE_EQ(end.inputs.Lo, s.R * end.inputs.D);
}

INSTANTIATE_TEST_SUITE_P(, SameSteadyState, ::testing::Values(7, 20),
                         [](const ::testing::TestParamInfo<int>& i) { return std::to_string(i.param) + "_stages"; });

// A run integrated together with the amounts that left as distillate and
// bottoms (and their light component), so that the balances over the run
// can be closed against the change of every holdup.
struct BalancedRun {
    std::vector<double> start, end;  // DrumSumpState with the loops' states
    double D = 0.0, B = 0.0;         // mol that left
    double DxD = 0.0, BxB = 0.0;     // mol of the light component that left
    double F = 0.0, zF = 0.0;        // feed, mol/s
    double t = 0.0;                  // s
    StopReason reason = StopReason::End;
};

// Integrates `setup` with the parameters `params` from t0 to t1.
BalancedRun integrate_with_outflows(const ColumnParameters& params, const DrumSumpSetup& setup, std::vector<double> y0,
                                    double t0, double t1, SolverMemory& mem) {
    DrumSumpEquations eq(params, setup.control, setup.start.flows, mem, silent_console(), t0,
                         stall_rule(IntegrationTolerance::Precise));
    const std::size_t n = y0.size();
    const OdeRhs rhs = [&](double t, const double* y, double* dy) {
        eq(t, y, dy);
        const OperatingInputs& u = eq.instant().inputs();
        const DrumSumpState s{params.Ns};
        dy[n] = u.D;
        dy[n + 1] = u.B;
        dy[n + 2] = u.D * y[s.xD()];
        dy[n + 3] = u.B * y[s.xB()];
    };
    const OdeStop stop = [&eq](double t, double step) {
        eq.accepted_step(t, step);
        return eq.stop_requested();
    };
    BalancedRun run;
    run.start = y0;
    y0.resize(n + 4, 0.0);
    const IntegratorOptions options = integrator_options(IntegrationTolerance::Precise);
    std::vector<double> own_atol = loop_tolerances(options, setup.control);
    // The amounts that left start at zero and grow from the first instant:
    // an absolute tolerance as tight as the holdups' would start the
    // integration with steps so short that the stall rule stops it. 1e-6
    // mol is well inside the balance's 1e-6 of the feed (some 360 mol).
    own_atol.resize(own_atol.size() + 4, 1e-6);
    const IntegrationResult r = integrate_dopri5({.rhs = rhs,
                                                  .stop = stop,
                                                  .y0 = y0,
                                                  .t0 = t0,
                                                  .t_end = t1,
                                                  .t_eval = {t1},
                                                  .options = options,
                                                  .last_atol = own_atol});
    run.reason = r.reason;
    if (r.y.empty()) return run;
    run.end.assign(r.y.back().begin(), r.y.back().begin() + static_cast<std::ptrdiff_t>(n));
    run.D = r.y.back()[n];
    run.B = r.y.back()[n + 1];
    run.DxD = r.y.back()[n + 2];
    run.BxB = r.y.back()[n + 3];
    run.F = params.F;
    run.zF = params.zF;
    run.t = t1 - t0;
    return run;
}

// Every holdup (trays, sump, drum) and its light component.
struct Holdups {
    double total = 0.0, light = 0.0;
};

Holdups holdups(const std::vector<double>& y, int Ns) {
    const DrumSumpState s{Ns};
    Holdups h;
    for (int k = 0; k < Ns - 1; ++k) {
        h.total += y[s.M() + k];
        h.light += y[s.M() + k] * y[s.x() + k];
    }
    h.total += y[s.MB()] + y[s.MD()];
    h.light += y[s.MB()] * y[s.xB()] + y[s.MD()] * y[s.xD()];
    return h;
}

struct Configuration {
    const char* name;
    TopConfiguration top;
    BottomConfiguration bottom;
    double reset_time;  // of both level loops, s
};

class Balances : public ::testing::TestWithParam<Configuration> {};

// Feed in less distillate and bottoms out is the change of all holdups,
// for the column as a whole and for the light component, from start-up
// through the first ten minutes (when everything moves).
TEST_P(Balances, CloseOverARun) {
    const Configuration& cfg = GetParam();
    const RunSettings s = everyday_run(7, 10.0);
    ClosedLoopSettings c;
    c.top = cfg.top;
    c.bottom = cfg.bottom;
    c.Lo = 0.165;
    c.D = 0.0577;
    c.B = 0.4657;
    c.drum.reset_time = c.sump.reset_time = cfg.reset_time;

    std::optional<SteadyProfile> steady;
    SolverMemory mem;
    const DrumSumpRun prepared = prepare_drum_sump_run(s, c, 0, steady, mem);
    const BalancedRun run =
        integrate_with_outflows(prepared.params, prepared.setup, prepared.setup.y0, 0.0, 600.0, mem);
    ASSERT_EQ(run.reason, StopReason::End);

    const Holdups before = holdups(run.start, s.Ns), after = holdups(run.end, s.Ns);
    const double fed = run.F * run.t;
    EXPECT_NEAR(fed - run.D - run.B, after.total - before.total, 1e-6 * fed);
    EXPECT_NEAR(run.zF * fed - run.DxD - run.BxB, after.light - before.light, 1e-6 * run.zF * fed);
    // The run moved: the balance is not that of a column standing still.
    EXPECT_GT(std::abs(after.light - before.light), 1e-3 * run.zF * fed);
}

INSTANTIATE_TEST_SUITE_P(, Balances,
                         ::testing::Values(Configuration{"reflux_ratio_and_power", TopConfiguration::RefluxRatio,
                                                         BottomConfiguration::ReboilerPower, 0.0},
                                           Configuration{"reflux_flow_and_power_PI", TopConfiguration::RefluxFlow,
                                                         BottomConfiguration::ReboilerPower, 60.0},
                                           Configuration{"distillate_flow_and_power", TopConfiguration::DistillateFlow,
                                                         BottomConfiguration::ReboilerPower, 0.0},
                                           Configuration{"reflux_ratio_and_bottoms_flow", TopConfiguration::RefluxRatio,
                                                         BottomConfiguration::BottomsFlow, 0.0}),
                         [](const ::testing::TestParamInfo<Configuration>& i) { return std::string(i.param.name); });

// A settled column takes a feed step of +10 %: proportional level loops
// settle with the offset the change of their flow asks for (Δu / Kc),
// proportional-integral ones bring the levels back to their set points.
struct FeedStep {
    DrumSumpValues before, after;  // settled values before the step and at the end
    double settled_change = 0.0;   // largest change of a level over the last minute, mol
    ColumnControl control;
};

FeedStep feed_step(double reset_time) {
    RunSettings s = everyday_run(7, 20.0);
    ClosedLoopSettings c;
    c.drum.reset_time = c.sump.reset_time = reset_time;
    std::optional<SteadyProfile> steady;
    SolverMemory mem;
    const DrumSumpRun prepared = prepare_drum_sump_run(s, c, 0, steady, mem);
    const DrumSumpSetup& setup = prepared.setup;
    const DrumSumpPhaseInputs first = prepared.phase(s);
    const DrumSumpPhaseOutput p1 = run_drum_sump_phase(first, mem, silent_console());
    FeedStep step;
    step.control = setup.control;
    if (p1.stop.early() || p1.series.empty()) return step;
    step.before = p1.vessels.back();

    OperatingPoint after = s.operating_point();
    after.F_Lh *= 1.1;
    const ColumnParameters params2 = column_parameters(*prepared.params.system, s.Ns, s.feed_tray, after);
    const double t1 = p1.series.t_val.back();
    mem.reset_monitor();
    DrumSumpPhaseInputs second = first;
    second.params = &params2;
    second.y0 = p1.states.back();
    second.t0 = t1;
    second.t_end = t1 + 15.0 * 60.0;
    second.t_out.clear();  // every whole second of the second phase
    second.P_eval = p1.series.P_val.back();
    const DrumSumpPhaseOutput p2 = run_drum_sump_phase(second, mem, silent_console());
    if (p2.stop.early() || p2.vessels.size() < 61) return step;
    step.after = p2.vessels.back();
    const DrumSumpValues& minute_before = p2.vessels[p2.vessels.size() - 61];
    step.settled_change =
        std::max(std::abs(step.after.MD - minute_before.MD), std::abs(step.after.MB - minute_before.MB));
    return step;
}

TEST(LevelLoops, ProportionalSettleWithTheOffsetOfTheirFlowsChange) {
    const FeedStep step = feed_step(0.0);
    ASSERT_GT(step.after.MB, 0.0) << "the run did not reach the end of the step";
    EXPECT_LT(step.settled_change, 1e-4);
    const ColumnControl& k = step.control;
    // More feed: more bottoms, a higher sump level; the offset from the set
    // point grew by the change of the bottoms flow over the gain.
    const double dB = step.after.inputs.B - step.before.inputs.B;
    EXPECT_GT(dB, 0.01);
    EXPECT_NEAR(step.after.MB - step.before.MB, dB / k.sump.gain, 1e-6);
    EXPECT_GT(step.after.MB - k.sump.set_point, 0.2);
    const double dD = step.after.inputs.D - step.before.inputs.D;
    EXPECT_NEAR(step.after.MD - step.before.MD, dD / k.drum.gain, 1e-6);
}

TEST(LevelLoops, WithIntegralActionReturnToTheirSetPoints) {
    const double reset_time = 60.0;  // s; the step's 15 minutes are 15 reset times
    const FeedStep step = feed_step(reset_time);
    ASSERT_GT(step.after.MB, 0.0) << "the run did not reach the end of the step";
    const ColumnControl& k = step.control;
    EXPECT_GT(step.after.inputs.B - step.before.inputs.B, 0.01);
    EXPECT_NEAR(step.after.MB, k.sump.set_point, 1e-3 * k.sump.set_point);
    EXPECT_NEAR(step.after.MD, k.drum.set_point, 1e-3 * k.drum.set_point);
}

}  // namespace
}  // namespace corvane
