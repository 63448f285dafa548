/*
 * Checks the right-hand side of the column's differential equations and the first guess for its
 * flow solve. A call to StateEquations takes six compositions and six holdups, obtains the flows,
 * writes the twelve derivatives and leaves a warm start, a pressure profile and the monitor's
 * counters in SolverMemory for the next call. The tests cover the solved start, the start from a
 * stored profile, the least-squares fallback, dry or undefined trays and the refusal of an
 * unsuitable profile. The last test checks startup_first_guess directly on a FlowSystem filled by
 * hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "model/startup_guess.h"
#include "model/state_equations.h"
#include "model_fixture.h"
#include "runs/builtin_profiles.h"

namespace corvane {
namespace {

using testing::LineLog;

TEST(StateEquations, StartupStateGivesFiniteDerivativesAndASuccessfulSolve) {
    const ColumnParameters p = testing::lab_column();
    const std::vector<double> Var = testing::startup_state(p);
    SolverMemory mem = testing::fresh_memory(testing::startup_pressures(7));
    LineLog log;
    StateEquations f(p, OperationMode::Startup, nullptr, mem, {}, log.sink());
    // Filled with NaN so that a derivative left unwritten fails the finite check.
    std::vector<double> d(Var.size(), std::numeric_limits<double>::quiet_NaN());
    f(0.0, Var.data(), d.data());

    for (double v : d) EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(log.lines, std::vector<std::string>{"hybrd t=0.000000 success"});
    EXPECT_EQ(f.evaluations(), 1);
    EXPECT_FALSE(f.stop_requested());
    EXPECT_EQ(mem.failures_in_a_row, 0);
    // The warm start and the next pressure profile are in the memory.
    const auto& A = f.flow_solution();
    // The solution has 23 entries in the order L, V, y (seven each), xB and D, so L is entries 0
    // to 6 and D is entry 22.
    EXPECT_EQ(mem.integration.L, std::vector<double>(A.begin(), A.begin() + 7));
    EXPECT_EQ(mem.integration.D, A[22]);
    EXPECT_EQ(mem.integration.P[0], 760.0);
    EXPECT_GT(mem.integration.P[6], mem.integration.P[5]);
    EXPECT_NE(mem.integration.P, testing::startup_pressures(7));
    EXPECT_EQ(mem.previous_holdups, std::vector<double>(Var.begin() + 6, Var.end()));
    // The feed tray gains liquid faster than its neighbours.
    EXPECT_GT(d[6 + 2], d[6 + 1]);

    // A later evaluation starts from that solution.
    f(0.5, Var.data(), d.data());
    EXPECT_EQ(log.lines.back(), "hybrd t=0.500000 success");
    for (double v : d) EXPECT_TRUE(std::isfinite(v));
}

TEST(StateEquations, TransientStartTakesTheStoredProfile) {
    const ColumnParameters p = testing::lab_column();
    const BuiltinProfile& b = ethanol_water_profile;
    const SteadyProfile steady = builtin_steady_profile(b);
    const std::vector<double> Po(b.P.begin(), b.P.end());
    SolverMemory mem = testing::fresh_memory(Po);
    // A marker value: the start from a stored profile must neither raise nor clear the count,
    // although monitor_step_time would reset it at time zero.
    mem.stalled_evaluations = 3;
    LineLog log;
    StateEquations f(p, OperationMode::TransientFromDefault, &steady, mem, {}, log.sink());

    // Compositions that differ from the stored ones: the derivatives must
    // still be formed from the stored compositions, with these holdups.
    std::vector<double> Var(12);
    for (int k = 0; k < 6; ++k) {
        Var[k] = b.x[k] + 0.02;
        // Holdups of 2.0, 2.5, ..., 4.5 differ from tray to tray, so dividing by a neighbour's
        // holdup would show in the derivatives.
        Var[6 + k] = 2.0 + 0.5 * k;
    }
    std::vector<double> d(12);
    f(0.0, Var.data(), d.data());

    EXPECT_TRUE(log.lines.empty());
    // The stored pressures are kept; no new profile is computed from the tray pressure drops on
    // this path.
    EXPECT_EQ(mem.integration.P, Po);
    EXPECT_EQ(mem.stalled_evaluations, 3);
    const double F = p.F;
    // Composition balance with the holdup's own change already eliminated: each stream counts by
    // its difference from the tray's composition, and the liquid leaving drops out because it has
    // that composition. The b.Lo stream enters with b.y[0].
    const double dx1 = (b.Lo * (b.y[0] - b.x[0]) + b.V[1] * (b.y[1] - b.x[0]) - b.V[0] * (b.y[0] - b.x[0])) / Var[6];
    // Tray 3 has the extra feed term; a feed of composition 0.15 pulls the tray towards 0.15 in
    // proportion to F.
    const double dx3 =
        (b.L[1] * (b.x[1] - b.x[2]) + b.V[3] * (b.y[3] - b.x[2]) - b.V[2] * (b.y[2] - b.x[2]) + F * (0.15 - b.x[2])) /
        Var[8];
    const double dx6 = (b.L[4] * (b.x[4] - b.x[5]) + b.V[6] * (b.y[6] - b.x[5]) - b.V[5] * (b.y[5] - b.x[5])) / Var[11];
    EXPECT_NEAR(d[0], dx1, 1e-14);
    EXPECT_NEAR(d[2], dx3, 1e-14);
    EXPECT_NEAR(d[5], dx6, 1e-14);
    // Holdup balances are plain sums of what enters minus what leaves; only tray 3 adds F.
    EXPECT_NEAR(d[6], b.Lo + b.V[1] - b.L[0] - b.V[0], 1e-14);
    EXPECT_NEAR(d[8], b.L[1] + b.V[3] - b.L[2] - b.V[2] + F, 1e-14);
    EXPECT_NEAR(d[11], b.L[4] + b.V[6] - b.L[5] - b.V[5], 1e-14);
    EXPECT_EQ(mem.integration.L, std::vector<double>(b.L.begin(), b.L.end()));
    EXPECT_EQ(mem.integration.xB, b.x[6]);
    EXPECT_EQ(mem.integration.D, b.D);
}

TEST(StateEquations, TransientWithoutAFittingProfileIsRefused) {
    const ColumnParameters p = testing::lab_column(ethanol_water_system, 5);
    const SteadyProfile steady = builtin_steady_profile(ethanol_water_profile);  // 7 stages
    SolverMemory mem = testing::fresh_memory(testing::startup_pressures(5));
    // The constructor itself must throw, before any evaluation could index a 7-stage profile with
    // 5 stages or read a null one.
    EXPECT_THROW(StateEquations(p, OperationMode::Transient, &steady, mem, {}, silent_console()),
                 std::invalid_argument);
    EXPECT_THROW(StateEquations(p, OperationMode::Transient, nullptr, mem, {}, silent_console()),
                 std::invalid_argument);
}

// Without froth at the weirs the flow solve needs the fallback; the
// intervention window must not change that.
TEST(StateEquations, FallbackRunsInsideTheInterventionWindowAsOutside) {
    const ColumnParameters p = testing::lab_column();
    std::vector<std::vector<std::string>> lines;
    std::vector<std::vector<double>> solutions;
    for (const InterventionWindow w : {InterventionWindow{true, 300.0}, InterventionWindow{}}) {
        // Makes sure the pair really compares an open window with a closed one at the time
        // evaluated below.
        ASSERT_EQ(w.is_open(350.0), w.active);
        FlowSystem scratch(p);
        const std::vector<double> A = testing::load_builtin_instant(scratch, 0.3);
        std::vector<double> Var(12);
        for (int k = 0; k < 6; ++k) {
            Var[k] = scratch.x[k];
            Var[6 + k] = scratch.M[k];
        }
        SolverMemory mem = testing::fresh_memory(scratch.P);
        // The memory is primed by hand because at t = 350 the solve starts from the stored warm
        // start, not from a fresh guess.
        mem.integration.L.assign(A.begin(), A.begin() + 7);
        mem.integration.V.assign(A.begin() + 7, A.begin() + 14);
        mem.integration.y.assign(A.begin() + 14, A.begin() + 21);
        mem.integration.xB = A[21];
        mem.integration.D = A[22];
        // Only 0.1 s back, yet above the 0.02 s that counts as a stalled evaluation, so the stall
        // rule plays no part.
        mem.previous_time = 349.9;
        LineLog log;
        StateEquations f(p, OperationMode::Startup, nullptr, mem, w, log.sink());
        std::vector<double> d(12);
        f(350.0, Var.data(), d.data());
        lines.push_back(log.lines);
        solutions.push_back(f.flow_solution());
        // The fallback must not return negative flows or compositions.
        for (double v : f.flow_solution()) EXPECT_GE(v, 0.0);
    }
    ASSERT_FALSE(lines[0].empty());
    EXPECT_EQ(lines[0].front(), "at t=350.000000 " + std::string(FlowSolver::least_squares_name()) + " activated");
    EXPECT_EQ(lines[0], lines[1]);
    // Exact equality is intended: the window may affect the monitor's decision to stop, but not a
    // single bit of the flow solution.
    EXPECT_EQ(solutions[0], solutions[1]);
}

TEST(StateEquations, DryOrUndefinedTraysNeverThrowAndTheTenthFailureStops) {
    const ColumnParameters p = testing::lab_column();
    std::vector<double> Var = testing::startup_state(p);
    Var[6 + 1] = 0.0;   // tray 2 has run dry
    Var[6 + 4] = -0.3;  // tray 5 below zero
    SolverMemory mem = testing::fresh_memory(testing::startup_pressures(7));
    StateEquations f(p, OperationMode::Startup, nullptr, mem, {}, silent_console());
    std::vector<double> d(12);
    ASSERT_NO_THROW(f(0.0, Var.data(), d.data()));
    for (double v : d) EXPECT_TRUE(std::isfinite(v));
    // The composition derivative is a balance divided by the holdup, which has no meaning at zero
    // or below, so it is set to 0 for trays 2 and 5.
    EXPECT_EQ(d[1], 0.0);
    EXPECT_EQ(d[4], 0.0);

    // An undefined composition fails the flow solve: with nine failures
    // behind it the run stops, and the derivatives are still returned.
    mem.failures_in_a_row = 9;
    Var[2] = std::numeric_limits<double>::quiet_NaN();
    LineLog log;
    // A second object on the same memory: the failure count lives in SolverMemory and not in
    // StateEquations, so this one failed solve becomes the tenth.
    StateEquations g(p, OperationMode::Startup, nullptr, mem, {}, log.sink());
    ASSERT_NO_THROW(g(1.0, Var.data(), d.data()));
    EXPECT_EQ(log.lines.back(), "at t=1.000000 hybrd failed");
    EXPECT_EQ(mem.failures_in_a_row, 10);
    EXPECT_TRUE(g.stop_requested());
}

// One feed condition and the signs expected of the raw guesses, before they are cut at zero.
struct GuessCase {
    std::string name;
    int nF;
    double F_Lh, TF, hcl;
    bool Vo_negative, Bo_negative;
};

TEST(StartupGuess, VapourAboveAndBelowTheFeedAndNegativeGuessesCut) {
    const GuessCase cases[] = {
        {"default, subcooled feed", 3, 45.0, 25.0, 10.95, false, false},
        {"feed on the last tray", 6, 45.0, 25.0, 10.95, false, false},
        {"large cold feed", 3, 400.0, 10.0, 10.95, true, false},
        {"no liquid over the weirs", 3, 45.0, 25.0, 10.0, false, true},
    };
    for (const auto& c : cases) {
        const ColumnParameters p = testing::lab_column(ethanol_water_system, 7, c.nF, c.F_Lh, 0.15, c.TF);
        const auto P = testing::startup_pressures(7);
        FlowSystem S(p);
        for (int k = 0; k < 6; ++k) {
            S.P[k] = P[k];
            S.x[k] = p.zF;
            S.T[k] = BP(ethanol_water_system, p.zF, P[k]);
            S.yeq[k] = EquilibriumY(ethanol_water_system, p.zF, S.T[k], P[k]);
            S.M[k] = testing::clear_liquid_holdup(p, p.zF, S.T[k], c.hcl);
        }
        // The loop above fills the six trays; the pressure of the seventh stage has to be set
        // separately.
        S.P[6] = P[6];
        // Started at -1 so that an entry the guess fails to write is caught by the check that none
        // is negative.
        std::vector<double> A(23, -1.0);
        const StartupGuess g = startup_first_guess(S, A);
        const std::string& what = c.name;
        // A feed at 25 degC or colder is below its bubble point.
        EXPECT_GT(g.q, 1.0) << what;
        // With q above 1 the feed condenses some of the rising vapour, so less passes above it
        // than below; a large cold feed can drive the difference below zero.
        EXPECT_LT(g.Vo, g.Vbo) << what;
        EXPECT_EQ(g.Vo < 0.0, c.Vo_negative) << what;
        EXPECT_EQ(g.Bo < 0.0, c.Bo_negative) << what;
        // Heat balance on the vapour raised, using rounded values weighted by composition; the 3 %
        // allows for that rounding.
        EXPECT_NEAR(g.Vbo * (g.yB * 38.6 + (1 - g.yB) * 40.7), p.Qreb, 0.03 * p.Qreb) << what;
        for (int k = 0; k < 6; ++k) {
            // Trays down to the feed get the vapour above it, cut at zero, and those below get
            // g.Vbo. Feed on tray 3 gives the first to k = 0 to 2; feed on tray 6 gives it only to
            // k = 0 to 4, as the last tray takes g.Vbo even when it is the feed tray.
            const double expected = (k + 1 <= c.nF && k < 5) ? std::max(g.Vo, 0.0) : g.Vbo;
            EXPECT_EQ(A[7 + k], expected) << what << " V_" << k + 1;
            EXPECT_EQ(A[14 + k], S.yeq[k]) << what;
            EXPECT_EQ(A[k], S.hydraulics().startup_weir_outflow(S.tray_liquid(k))) << what;
        }
        EXPECT_EQ(A[13], g.Vbo) << what;
        EXPECT_EQ(A[20], g.yB) << what;
        EXPECT_EQ(A[21], 0.05) << what;
        EXPECT_DOUBLE_EQ(g.Bo, A[5] - g.Vbo) << what;
        EXPECT_EQ(A[6], std::max(g.Bo, 0.0)) << what;
        // Formed from the uncut g.Bo, so a negative value raises this entry above p.F instead of
        // being dropped.
        EXPECT_EQ(A[22], std::max(p.F - g.Bo, 0.0)) << what;
        for (double v : A) EXPECT_GE(v, 0.0) << what;
    }
}

}  // namespace
}  // namespace corvane
