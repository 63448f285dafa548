#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "model/flow_system.h"
#include "../support/column_residuals.h"
#include "model_fixture.h"

namespace corvane {
namespace {

using testing::LineLog;

TEST(FlowSystem, FiveStagesGiveSeventeenVariablesAndResiduals) {
    FlowSystem S(testing::lab_column(ethanol_water_system, 5, 3));
    EXPECT_EQ(S.size(), 17);
    EXPECT_EQ(FlowSolution{5}.size(), 17u);
    EXPECT_EQ(FlowSolution{5}.xB(), 15u);
    EXPECT_EQ(FlowSolution{5}.D(), 16u);

    std::vector<double> A = testing::load_builtin_instant(S);
    std::vector<double> r(17);
    testing::column_residuals(S, A.data(), r.data());
    // Condenser total balance at 12, reboiler equilibrium at 16.
    const double D = A[16];
    EXPECT_DOUBLE_EQ(r[12], A[5] - 2.87 * D - D);
    const double TB = BP(ethanol_water_system, A[15], S.P[4]);
    EXPECT_DOUBLE_EQ(r[16], A[14] - EquilibriumY(ethanol_water_system, A[15], TB, S.P[4]));
    // The reboiler entries of the shared arrays come from the iterate.
    EXPECT_EQ(S.x[4], A[15]);
    EXPECT_DOUBLE_EQ(S.T[4], TB);
}

// Which residuals a variable enters: a fault in the order of the residuals
// or in a balance's terms shows up as a changed or unchanged position.
TEST(FlowSystem, EachVariableEntersExactlyItsResiduals) {
    FlowSystem S(testing::lab_column(ethanol_water_system, 5, 3));
    const std::vector<double> A0 = testing::load_builtin_instant(S);
    std::vector<double> r0(17), r1(17);
    testing::column_residuals(S, A0.data(), r0.data());
    ASSERT_GT(S.Lcal()[0], 0.0);  // froth over every weir, so flows and y enter the weir outflows

    const struct {
        int variable;
        std::set<int> residuals;
    } cases[] = {
        {0, {0, 5, 8}},             // L_1: weir of tray 1, energy of tray 2, efficiency of tray 1
        {3, {3, 11}},               // L_4: the reboiler takes the weir outflow, not L_4
        {4, {13, 14, 15}},          // L_5 = B
        {5, {0, 4, 8, 12}},         // V_1
        {9, {7, 13, 14, 15}},       // V_5 (boil-up)
        {10, {0, 4, 8}},            // y_1: also the reflux enthalpy
        {11, {1, 4, 5, 8, 9}},      // y_2
        {14, {7, 11, 14, 15, 16}},  // y_5
        {15, {7, 14, 15, 16}},      // xB: reboiler temperature and enthalpies
        {16, {4, 12}},              // D: through the reflux
    };
    for (const auto& c : cases) {
        std::vector<double> A = A0;
        A[c.variable] += 1e-4 * std::max(std::abs(A[c.variable]), 0.01);
        testing::column_residuals(S, A.data(), r1.data());
        std::set<int> changed;
        for (int i = 0; i < 17; ++i)
            if (r1[i] != r0[i]) changed.insert(i);
        EXPECT_EQ(changed, c.residuals) << "variable " << c.variable;
    }
}

// The residuals keep what an iterate's unknowns give (weir outflows,
// efficiencies and their gas-phase transfer units, the reboiler's bubble
// point, the reflux enthalpy) for the next iterate that has the same ones:
// whatever iterates came before, the residuals at an iterate are those of a
// freshly prepared instant, to the last bit. Each case moves one unknown.
TEST(FlowSystem, ResidualsAtAnIterateAreThoseOfAFreshInstant) {
    FlowSystem S(testing::lab_column(ethanol_water_system, 5, 3));
    const std::vector<double> A0 = testing::load_builtin_instant(S);
    const std::size_t n = A0.size();
    std::vector<double> r0(n), r_after(n), r_fresh(n), r_back(n);
    testing::column_residuals(S, A0.data(), r0.data());
    for (std::size_t k = 0; k < n; ++k) {
        std::vector<double> A = A0;
        A[k] += 1e-4 * std::max(std::abs(A[k]), 0.01);
        S.residuals(A.data(), r_after.data());  // after the iterate A0
        S.residuals(A0.data(), r_back.data());  // back to A0 after A
        testing::column_residuals(S, A.data(), r_fresh.data());
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_EQ(r_after[i], r_fresh[i]) << "unknown " << k << ", residual " << i;
            EXPECT_EQ(r_back[i], r0[i]) << "unknown " << k << ", residual " << i;
        }
        S.residuals(A0.data(), r_back.data());  // the next case starts after A0
    }
}

TEST(FlowSystem, NoFrothAtAnyWeirMeansNoTrayLiquidAndNoReboilerInflow) {
    FlowSystem S(testing::lab_column());
    std::vector<double> A = testing::load_builtin_instant(S, 0.3);  // about 3 mm of clear liquid
    std::vector<double> r(A.size());
    testing::column_residuals(S, A.data(), r.data());
    const int N = 7;
    for (int n = 0; n < N - 1; ++n) {
        EXPECT_EQ(S.Lcal()[n], 0.0) << n;
        EXPECT_EQ(r[n], A[n]) << n;  // L_n - 0: the solution has L_n = 0
    }
    EXPECT_EQ(r[3 * N - 2], -A[N - 1] - A[2 * N - 1]);  // reboiler: nothing in, L_Ns and V_Ns out
}

TEST(FlowSolver, ConvergesFromTheBuiltinProfileAndReportsSuccess) {
    LineLog log;
    FlowSolver solver(testing::lab_column(), log.sink());
    std::vector<double> A = testing::load_builtin_instant(solver.system());
    const FlowSolveResult res = solver.solve(12.3456, A.data());
    EXPECT_EQ(res.outcome, FlowSolveOutcome::Solved);
    EXPECT_TRUE(res.passed());
    EXPECT_FALSE(res.fallback_ran());
    EXPECT_LE(res.max_residual, 0.001);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "hybrd t=12.350000 success");
    // The reboiler stage of the shared arrays follows the solution.
    EXPECT_EQ(solver.system().x[6], A[FlowSolution{7}.xB()]);
    EXPECT_NEAR(solver.system().T[6], BP(ethanol_water_system, A[21], solver.system().P[6]), 1e-12);
}

// The solver formats its lines only for a sink that keeps them.
TEST(ConsoleSink, OnlyTheSilentAndTheEmptySinkDropEveryLine) {
    LineLog log;
    EXPECT_TRUE(drops_every_line(silent_console()));
    EXPECT_TRUE(drops_every_line(ConsoleSink{}));
    EXPECT_FALSE(drops_every_line(stdout_console()));
    EXPECT_FALSE(drops_every_line(log.sink()));
    EXPECT_FALSE(drops_every_line(ConsoleSink(+[](std::string_view) {})));
}

// After a solve, the pressure profile, the froth and the efficiencies come
// from the liquid terms the solve prepared: the same, to the last bit, as
// the hydraulics give from the trays' state and the solved flows.
TEST(FlowSolver, WhatThePreparedInstantGivesIsTheHydraulicsOwn) {
    FlowSolver solver(testing::lab_column(), silent_console());
    std::vector<double> A = testing::load_builtin_instant(solver.system());
    ASSERT_TRUE(solver.solve(4.0, A.data()).passed());
    const FlowSystem& S = solver.system();
    const TrayHydraulics& hyd = S.hydraulics();
    const FlowSolution fs{7};
    const double* L = A.data() + fs.L();
    const double* V = A.data() + fs.V();
    const double* y = A.data() + fs.y();
    std::vector<double> from_system(7), from_hydraulics(7);
    S.pressure_profile(V, y, from_system.data());
    const TrayArrays trays{.M = S.M.data(), .x = S.x.data(), .T = S.T.data(), .P = S.P.data(), .V = V, .y = y};
    hyd.pressure_profile(7, trays, from_hydraulics.data());
    EXPECT_GT(from_system[6], from_system[0]);
    for (int s = 0; s < 7; ++s) EXPECT_EQ(from_system[s], from_hydraulics[s]) << "stage " << s + 1;
    for (int n = 0; n < 6; ++n) {
        const TrayFroth f = S.tray_froth(n, V[n], y[n]);
        const TrayFroth g = hyd.froth(S.tray_liquid(n), {V[n], y[n]});
        EXPECT_EQ(f.hcl, g.hcl) << "tray " << n + 1;
        EXPECT_EQ(f.hFe, g.hFe) << "tray " << n + 1;
        EXPECT_EQ(f.phiE, g.phiE) << "tray " << n + 1;
        EXPECT_EQ(S.tray_efficiency(n, V[n], L[n], y[n]), hyd.efficiency(S.tray_liquid(n), {V[n], y[n]}, L[n]).EmV)
            << "tray " << n + 1;
    }
}

TEST(FlowSolver, FirstGuessIsClampedIntoTheBounds) {
    FlowSolver solver(testing::lab_column(), silent_console());
    const FlowSolution fs{7};
    std::vector<double> A(fs.size(), 0.5);
    A[fs.L() + 1] = 35.0;
    A[fs.V() + 6] = -2.0;
    A[fs.y() + 2] = 1.3;
    A[fs.xB()] = 1.2;
    A[fs.D()] = 25.0;
    A[fs.V() + 0] = std::numeric_limits<double>::quiet_NaN();
    solver.clamp_to_bounds(A.data());
    EXPECT_EQ(A[fs.L() + 1], 20.0);
    EXPECT_EQ(A[fs.V() + 6], 0.0);
    EXPECT_EQ(A[fs.y() + 2], 1.0);
    EXPECT_EQ(A[fs.xB()], 1.0);
    EXPECT_EQ(A[fs.D()], 20.0);
    EXPECT_EQ(A[fs.V() + 0], 0.0);
    EXPECT_EQ(A[fs.L() + 0], 0.5);
}

TEST(FlowSolver, FallbackFromAnOversizedGuessStaysWithinTheBounds) {
    // Without froth at the weirs the boil-up needs a negative bottoms flow:
    // the equation solver's answer is negative and the fallback must run.
    LineLog log;
    FlowSolver solver(testing::lab_column(), log.sink());
    std::vector<double> A = testing::load_builtin_instant(solver.system(), 0.3);
    const FlowSolution fs{7};
    A[fs.L() + 0] = 45.0;
    A[fs.V() + 3] = 30.0;
    const FlowSolveResult res = solver.solve(3.0, A.data());
    EXPECT_TRUE(res.fallback_ran());
    ASSERT_GE(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0], "at t=3.000000 " + std::string(FlowSolver::least_squares_name()) + " activated");
    for (std::size_t i = 0; i < fs.size(); ++i) {
        const double upper = (i >= fs.y() && i <= fs.xB()) ? 1.0 : 20.0;
        EXPECT_GE(A[i], 0.0) << i;
        EXPECT_LE(A[i], upper) << i;
    }
    EXPECT_EQ(log.lines.back(), res.passed() ? "hybrd t=3.000000 success" : "at t=3.000000 hybrd failed");
}

TEST(FlowSolver, NonFiniteResidualsAreNeverSuccess) {
    LineLog log;
    FlowSolver solver(testing::lab_column(), log.sink());
    std::vector<double> A = testing::load_builtin_instant(solver.system());
    // An undefined tray composition makes its temperature and every balance
    // that touches it undefined.
    FlowSystem& S = solver.system();
    S.x[2] = std::numeric_limits<double>::quiet_NaN();
    S.T[2] = BP(ethanol_water_system, S.x[2], S.P[2]);
    S.yeq[2] = EquilibriumY(ethanol_water_system, S.x[2], S.T[2], S.P[2]);
    FlowSolveResult res;
    ASSERT_NO_THROW(res = solver.solve(0.01, A.data()));
    // Neither method nor the rescue can start from undefined residuals.
    EXPECT_EQ(res.outcome, FlowSolveOutcome::RescueFailed);
    EXPECT_FALSE(res.passed());
    EXPECT_TRUE(std::isnan(res.max_residual));
    EXPECT_TRUE(res.fallback_ran());
    EXPECT_TRUE(res.rescue_ran());
    EXPECT_EQ(log.lines.back(), "at t=0.010000 hybrd failed");
}

}  // namespace
}  // namespace corvane
