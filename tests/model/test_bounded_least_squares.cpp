#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ceres_reference_fallback.h"
#include "model/bounded_least_squares.h"
#include "model/flow_system.h"
#include "model/interpolating_polynomial.h"
#include "model/state_equations.h"
#include "model_fixture.h"

namespace corvane {
namespace {

// A start-up column of Ns stages after its first evaluation: the trays hold
// feed liquid just above their weirs, and the flow solution is known.
struct StartedColumn {
    explicit StartedColumn(int Ns)
        : p(testing::lab_column(ethanol_water_system, Ns, Ns <= 7 ? 3 : Ns / 2)), Var(testing::startup_state(p)) {
        SolverMemory mem = testing::fresh_memory(testing::startup_pressures(Ns));
        StateEquations f(p, OperationMode::Startup, nullptr, mem, {}, silent_console());
        std::vector<double> d(Var.size());
        f(0.0, Var.data(), d.data());
        solution = f.flow_solution();
    }
    // The state with every tray's holdup scaled.
    std::vector<double> with_holdups(double scale) const {
        std::vector<double> v = Var;
        for (int k = p.Ns - 1; k < 2 * (p.Ns - 1); ++k) v[static_cast<std::size_t>(k)] *= scale;
        return v;
    }
    ColumnParameters p;
    std::vector<double> Var;
    std::vector<double> solution;
};

double half_squared_norm(std::span<const double> r) {
    double s = 0.0;
    for (double v : r) s += v * v;
    return 0.5 * s;
}

// Flow solves whose equation-solver answer is rejected, so the fallback
// runs; its answer is compared with Ceres' Levenberg-Marquardt (the
// fallback before this solver) from the same clamped first guess.
//  - Trays holding too little liquid to froth over their weirs: the
//    boil-up would need a negative bottoms flow, the system has no root
//    within the bounds and both minimizers stop at a nonzero minimum after
//    some fifty iterations, creeping along a flat valley of the cost.
//  - Trays that froth, from a first guess of 0.5 everywhere: the equation
//    solver ends negative, the minimizers reach a root in about eight
//    iterations.
TEST(BoundedLeastSquares, FallbackEndsWhereCeresLevenbergMarquardtEnds) {
    // A root is reached to rounding: the same root within 1e-6.
    constexpr double kRootTolerance = 1e-6;
    // At a nonzero minimum each minimizer stops once a step is below
    // 1e-8 (|x| + 1e-8), 3e-8 to 1e-7 here, while still creeping; two
    // paths that differ only in rounding stop a few such steps apart. 1e-6
    // is tens of those last steps, and the costs agree within the function
    // tolerance, 1e-8 of the cost, the change a step is still allowed to
    // make. (Ceres itself, from a first guess moved by one unit in the last
    // place in one entry, stops up to 3e-8 away at 20 stages and, at the
    // first 7-stage instant, 1e-3 away on another path.)
    constexpr double kMinimumTolerance = 1e-6;
    constexpr double kMinimumCostTolerance = 1e-8;
    const struct {
        int Ns;
        double holdup_scale;
        bool guess_from_solution;  // else 0.5 everywhere
        bool root;
    } cases[] = {
        {7, 0.3, true, false},  {7, 0.3, false, false}, {7, 1.0, false, true},
        {20, 0.3, true, false}, {20, 1.0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("Ns " + std::to_string(c.Ns) + ", holdups x" + std::to_string(c.holdup_scale) +
                     (c.guess_from_solution ? ", guess from the solution" : ", guess 0.5"));
        const StartedColumn column(c.Ns);
        FlowSolver solver(column.p, silent_console());
        solver.system().load_state(column.with_holdups(c.holdup_scale).data(), testing::startup_pressures(c.Ns));
        const std::vector<double> guess =
            c.guess_from_solution ? column.solution : std::vector<double>(column.solution.size(), 0.5);

        std::vector<double> A = guess;
        const FlowSolveResult result = solver.solve(1.0, A.data());
        ASSERT_TRUE(result.fallback_ran());
        const double cost = half_squared_norm(solver.residuals());

        std::vector<double> start = guess;
        solver.clamp_to_bounds(start.data());
        solver.system().prepare_instant();
        const testing::CeresOutcome ceres = testing::ceres_fallback(solver.system(), start);
        ASSERT_TRUE(ceres.usable) << ceres.message;
        // The fallback ends as the reference minimizer ends.
        EXPECT_EQ(result.fallback == SolverTermination::Converged, ceres.converged) << ceres.message;

        if (c.root) {
            EXPECT_LT(ceres.final_cost, 1e-16);
            EXPECT_LT(cost, 1e-16);
        } else {
            EXPECT_GT(ceres.final_cost, 1e-2);
            EXPECT_NEAR(cost, ceres.final_cost, kMinimumCostTolerance * ceres.final_cost);
        }
        const double tolerance = c.root ? kRootTolerance : kMinimumTolerance;
        for (std::size_t i = 0; i < A.size(); ++i) EXPECT_NEAR(A[i], ceres.solution[i], tolerance) << i;
    }
}

// A tridiagonal linear problem r = J x - b whose unconstrained solution
// leaves the box: the minimizer must stop on the bound with the free
// unknowns at their least-squares values given the bound.
struct LinearChain {
    static constexpr int n = 5;
    // Rows: x_i - x_{i+1} / 2 = b_i, the last row x_4 = b_4.
    std::vector<double> b{1.0, 1.0, 1.0, 1.0, 3.0};
    void operator()(const double* x, double* r) const {
        for (int i = 0; i < n - 1; ++i) r[i] = x[i] - 0.5 * x[i + 1] - b[i];
        r[n - 1] = x[n - 1] - b[n - 1];
    }
    static JacobianPattern pattern() {
        std::vector<std::vector<int>> rows(n);
        for (int j = 0; j < n; ++j) {
            if (j > 0) rows[j].push_back(j - 1);
            rows[j].push_back(j);
        }
        return column_groups(std::move(rows), n);
    }
};

TEST(BoundedLeastSquares, StopsOnTheBoundThatCutsTheUnconstrainedSolution) {
    LinearChain chain;
    // Unconstrained: x_4 = 3, x_3 = 2.5, ... all above 2. With x <= 2 the
    // last two rows cannot both vanish: x_4 = 2 on its bound, x_3 = 2 on its
    // bound too (its free value 1 + x_4/2 = 2), and the rows above solve
    // exactly: x_2 = 2, x_1 = 2, x_0 = 2.
    BoundedLeastSquares lsq(LinearChain::pattern(), std::vector<double>(5, 0.0), std::vector<double>(5, 2.0), chain);
    std::vector<double> x(5, 0.0);
    ASSERT_TRUE(lsq.solve(x.data()));
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(x[i], 2.0, 1e-7) << i;
    EXPECT_NEAR(lsq.summary().final_cost, 0.5, 1e-12);  // only the last row is left: (2 - 3)^2 / 2

    // A looser box holds the unconstrained solution, a root.
    BoundedLeastSquares wide(LinearChain::pattern(), std::vector<double>(5, -10.0), std::vector<double>(5, 10.0),
                             chain);
    x.assign(5, 0.0);
    ASSERT_TRUE(wide.solve(x.data()));
    double expected = 3.0;
    for (int i = 4; i >= 0; --i) {
        EXPECT_NEAR(x[i], expected, 1e-9) << i;
        expected = 1.0 + 0.5 * expected;
    }
}

// The caller's Jacobian, in the pattern's entry order, replaces the forward
// differences: the same bounded solution without their residual
// evaluations. A caller whose Jacobian is not finite gets forward
// differences, and the forward differences' solution.
TEST(BoundedLeastSquares, TakesTheCallersJacobianWhereItIsFinite) {
    LinearChain chain;
    // Column j holds row j-1 (-1/2) above row j (1).
    const auto exact = [](const double*, double* entries) {
        *entries++ = 1.0;
        for (int j = 1; j < LinearChain::n; ++j) {
            *entries++ = -0.5;
            *entries++ = 1.0;
        }
        return true;
    };
    const auto not_finite = [](const double*, double*) { return false; };
    const std::vector<double> lower(5, 0.0), upper(5, 2.0);

    BoundedLeastSquares differences(LinearChain::pattern(), lower, upper, chain);
    std::vector<double> by_differences(5, 0.0);
    ASSERT_TRUE(differences.solve(by_differences.data()));

    BoundedLeastSquares given(LinearChain::pattern(), lower, upper, chain);
    given.use_jacobian(exact);
    std::vector<double> x(5, 0.0);
    ASSERT_TRUE(given.solve(x.data()));
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(x[i], 2.0, 1e-7) << i;
    EXPECT_NEAR(given.summary().final_cost, 0.5, 1e-12);
    EXPECT_LT(given.summary().evaluations, differences.summary().evaluations);

    BoundedLeastSquares refused(LinearChain::pattern(), lower, upper, chain);
    refused.use_jacobian(not_finite);
    x.assign(5, 0.0);
    ASSERT_TRUE(refused.solve(x.data()));
    EXPECT_EQ(x, by_differences);
    EXPECT_EQ(refused.summary().evaluations, differences.summary().evaluations);
}

TEST(BoundedLeastSquares, AStartWithoutFiniteResidualsLeavesTheGuessAlone) {
    auto undefined = [](const double* x, double* r) {
        for (int i = 0; i < LinearChain::n; ++i) r[i] = x[i] > 0.5 ? std::numeric_limits<double>::quiet_NaN() : x[i];
    };
    BoundedLeastSquares lsq(LinearChain::pattern(), std::vector<double>(5, 0.0), std::vector<double>(5, 1.0),
                            undefined);
    std::vector<double> x{0.1, 0.2, 0.9, 0.3, 0.4};
    const std::vector<double> before = x;
    EXPECT_FALSE(lsq.solve(x.data()));
    EXPECT_EQ(x, before);
    EXPECT_EQ(lsq.summary().termination, SolverTermination::Failed);
}

// The line search's step from a cubic (start and one trial) and from a
// quintic (a second trial) through samples of known polynomials: the
// polynomial's minimizer within the interval, an interval end when the
// stationary point lies outside.
TEST(InterpolatingPolynomial, StepMinimizesThePolynomialThroughTheSamples) {
    // f(a) = (a - 0.3)^2 (a + 1) = a^3 + 0.4 a^2 - 0.51 a + 0.09: stationary at 0.3 and -17/30.
    const auto f = [](double a) { return (a - 0.3) * (a - 0.3) * (a + 1.0); };
    const auto df = [](double a) { return 2.0 * (a - 0.3) * (a + 1.0) + (a - 0.3) * (a - 0.3); };
    const LineSample start{0.0, f(0.0), df(0.0), true, true};
    const LineSample trial{1.0, f(1.0), df(1.0), true, true};
    const LineSample cubic[] = {start, trial};
    EXPECT_NEAR(minimizing_interpolated_step(cubic, 2, 1e-3, 0.6), 0.3, 1e-12);
    EXPECT_DOUBLE_EQ(minimizing_interpolated_step(cubic, 2, 0.4, 0.6), 0.4);

    // g(a) = (a - 0.2)^2 (a^3 + 2): a quintic with its minimum at 0.2 on [0, 1].
    const auto g = [](double a) { return (a - 0.2) * (a - 0.2) * (a * a * a + 2.0); };
    const auto dg = [](double a) { return 2.0 * (a - 0.2) * (a * a * a + 2.0) + 3.0 * a * a * (a - 0.2) * (a - 0.2); };
    const LineSample quintic[] = {
        {0.0, g(0.0), dg(0.0), true, true}, {0.5, g(0.5), dg(0.5), true, true}, {1.0, g(1.0), dg(1.0), true, true}};
    EXPECT_NEAR(minimizing_interpolated_step(quintic, 3, 5e-4, 0.3), 0.2, 1e-9);

    // A trial whose slope is unknown: the quadratic through two values and
    // the start's slope, h(a) = 1 - a + a^2 with its minimum at 0.5.
    const LineSample no_slope[] = {{0.0, 1.0, -1.0, true, true}, {1.0, 1.0, 0.0, true, false}};
    EXPECT_NEAR(minimizing_interpolated_step(no_slope, 2, 1e-3, 0.6), 0.5, 1e-12);
}

}  // namespace
}  // namespace corvane
