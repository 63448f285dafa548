// The flow system's exact Jacobian against central differences of its
// residuals, entry by entry, at states of both systems, the lab and a
// design column, at a first guess and at a solution; and a solve that takes
// it ends where the forward-difference solve ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "model/drum_sump_flow_system.h"
#include "model/drum_sump_start.h"
#include "model/flow_system.h"
#include "model/startup_guess.h"
#include "model_fixture.h"

namespace corvane {
namespace {

enum class Iterate { StartupGuess, Solution };

struct JacobianCase {
    std::string name;
    const BinarySystem* system;
    int Ns, nF;
    Iterate iterate;
};

std::vector<JacobianCase> jacobian_cases() {
    std::vector<JacobianCase> cases;
    for (const BinarySystem* sys : {&ethanol_water_system, &methanol_isopropanol_system}) {
        const std::string s = sys == &ethanol_water_system ? "EthanolWater" : "MethanolIsopropanol";
        for (const auto& [Ns, nF] : {std::pair{7, 3}, std::pair{20, 10}}) {
            cases.push_back({s + "Stages" + std::to_string(Ns) + "Guess", sys, Ns, nF, Iterate::StartupGuess});
            cases.push_back({s + "Stages" + std::to_string(Ns) + "Solution", sys, Ns, nF, Iterate::Solution});
        }
    }
    return cases;
}

// The start-up state loaded into S; returns the start-up first guess.
std::vector<double> startup_iterate(FlowSystem& S) {
    const InitialState init = testing::startup(S.parameters());
    S.load_state(init.state.data(), init.Po);
    std::vector<double> A(static_cast<std::size_t>(S.size()));
    startup_first_guess(S, A);
    return A;
}

void PrintTo(const JacobianCase& c, std::ostream* os) { *os << c.name; }

// Every entry of the rows J (row by row, each row's unknowns as `unknowns`
// lists them) against the central differences `by_column` of the
// residuals; every slope the differences show is an entry of the rows.
void expect_rows_are_slopes(const std::vector<double>& J, const std::vector<std::vector<double>>& by_column,
                            const std::function<std::vector<int>(int)>& unknowns) {
    const auto n = static_cast<int>(by_column.size());
    std::size_t k = 0;
    for (int r = 0; r < n; ++r) {
        std::vector<bool> listed(static_cast<std::size_t>(n));
        for (int u : unknowns(r)) {
            const double want = by_column[static_cast<std::size_t>(u)][static_cast<std::size_t>(r)];
            EXPECT_NEAR(J[k], want, 1e-6 * std::max(1.0, std::abs(want))) << "residual " << r << ", unknown " << u;
            listed[static_cast<std::size_t>(u)] = true;
            ++k;
        }
        for (int u = 0; u < n; ++u) {
            if (listed[static_cast<std::size_t>(u)]) continue;
            EXPECT_EQ(by_column[static_cast<std::size_t>(u)][static_cast<std::size_t>(r)], 0.0)
                << "residual " << r << ", unknown " << u;
        }
    }
    EXPECT_EQ(k, J.size());
}

// Central differences of every residual of `residuals` along each unknown.
template <class System>
std::vector<std::vector<double>> central_differences(System& S, std::vector<double> A) {
    std::vector<std::vector<double>> by_column;
    std::vector<double> up(A.size()), down(A.size());
    for (std::size_t j = 0; j < A.size(); ++j) {
        const double a = A[j];
        const double h = 1e-6 * std::max(std::abs(a), 1e-2);
        A[j] = a + h;
        S.residuals(A.data(), up.data());
        A[j] = a - h;
        S.residuals(A.data(), down.data());
        A[j] = a;
        for (std::size_t i = 0; i < up.size(); ++i) up[i] = (up[i] - down[i]) / (2.0 * h);
        by_column.push_back(up);
    }
    return by_column;
}

// The case's column with the numerics of forward differences: its
// solutions are those the exact Jacobian is checked at.
ColumnParameters case_column(const JacobianCase& c) {
    ColumnParameters p = testing::lab_column(*c.system, c.Ns, c.nF);
    p.numerics = kLastBitNumerics;
    return p;
}

class FlowJacobian : public ::testing::TestWithParam<JacobianCase> {};

TEST_P(FlowJacobian, EveryEntryIsTheResidualsSlope) {
    const JacobianCase& c = GetParam();
    FlowSolver solver(case_column(c), {});
    FlowSystem& S = solver.system();
    std::vector<double> A = startup_iterate(S);
    if (c.iterate == Iterate::Solution) {
        ASSERT_TRUE(solver.solve(0.0, A.data()).passed());
    }
    S.prepare_instant();
    const FlowBand band = flow_band(c.Ns);
    std::vector<double> J(band.entry.size());
    ASSERT_TRUE(S.jacobian(A.data(), J.data()));

    expect_rows_are_slopes(J, central_differences(S, A),
                           [&c](int r) { return FlowBand::unknowns_of_residual(c.Ns, r); });
}

// The column with a reflux drum and a reboiler sump: its own reflux and
// reboiler rows, the trays' shared with the built-in column.
TEST_P(FlowJacobian, DrumSumpEntriesAreTheResidualsSlopes) {
    const JacobianCase& c = GetParam();
    const ColumnParameters p = case_column(c);
    DrumSumpFlowSolver solver(p, {});
    DrumSumpFlowSystem& S = solver.system();
    const InitialState init = testing::startup(p);
    const DrumSumpState layout{c.Ns};
    std::vector<double> state(layout.size());
    std::copy(init.state.begin(), init.state.end(), state.begin());
    state[layout.xB()] = 0.05;
    state[layout.MB()] = 20.0;
    state[layout.xD()] = 0.6;
    state[layout.MD()] = 2.0;
    S.load_state(state.data(), init.Po);
    const DrumSumpStart start = startup_drum_sump_start(p, state.data(), init.Po, state[layout.xB()]);
    S.prepare_instant(start.Lo, p.Qreb);
    std::vector<double> A = start.flows;
    if (c.iterate == Iterate::Solution) {
        ASSERT_TRUE(solver.solve(0.0, A.data()).passed());
    }
    std::vector<double> J(drum_sump_band(c.Ns).entry.size());
    ASSERT_TRUE(S.jacobian(A.data(), J.data()));
    expect_rows_are_slopes(J, central_differences(S, A),
                           [&c](int r) { return DrumSumpFlowSystem::unknowns_of_residual(c.Ns, r); });
}

INSTANTIATE_TEST_SUITE_P(States, FlowJacobian, ::testing::ValuesIn(jacobian_cases()),
                         [](const ::testing::TestParamInfo<JacobianCase>& info) { return info.param.name; });

// The exact Jacobian changes the path of the hybrid method, not where it
// ends: from each start-up guess both solves pass and agree well within the
// solve's own tolerance.
TEST(FlowJacobianSolve, EndsWhereTheForwardDifferenceSolveEnds) {
    for (const JacobianCase& c : jacobian_cases()) {
        if (c.iterate != Iterate::StartupGuess) continue;
        SCOPED_TRACE(c.name);
        std::vector<double> ends[2];
        for (int exact = 0; exact < 2; ++exact) {
            ColumnParameters p = case_column(c);
            p.numerics.exact_jacobian = exact == 1;
            FlowSolver solver(p, {});
            std::vector<double> A = startup_iterate(solver.system());
            EXPECT_TRUE(solver.solve(0.0, A.data()).passed()) << (exact ? "exact" : "forward differences");
            ends[exact] = A;
        }
        for (std::size_t i = 0; i < ends[0].size(); ++i)
            EXPECT_NEAR(ends[1][i], ends[0][i], 1e-4 * std::max(1.0, std::abs(ends[0][i]))) << "unknown " << i;
    }
}
}  // namespace
}  // namespace corvane
