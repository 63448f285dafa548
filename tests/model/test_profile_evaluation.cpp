/*
 * Checks the evaluator that turns a state vector into the full record of column profiles at one
 * output time. ProfileEvaluator::eval_values writes a flat vector, and ProfileRecord finds each
 * profile in it from the number of stages. In the stored-profile mode the record at time zero must
 * repeat the stored values; in start-up mode it comes from a flow solve. SolverMemory holds
 * separate evaluation and integration parts, and the tests check that evaluating a record updates
 * the first and leaves the second and the monitor's counters untouched.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "model/profile_evaluation.h"
#include "model_fixture.h"
#include "runs/builtin_profiles.h"

namespace corvane {
namespace {

using testing::LineLog;

void expect_span_near(std::span<const double> actual, std::span<const double> expected, double tol,
                      const std::string& what) {
    // ASSERT leaves only this helper, not the calling test, but it keeps the loop from reading
    // past the shorter span.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tol) << what << " [" << i << "]";
}

TEST(ProfileEvaluation, TransientFromDefaultRecordAtTimeZero) {
    const ColumnParameters p = testing::lab_column();
    const BuiltinProfile& b = ethanol_water_profile;
    const SteadyProfile steady = builtin_steady_profile(b);
    const std::vector<double> Po(b.P.begin(), b.P.end());
    SolverMemory mem = testing::fresh_memory(Po);
    // Warm start of another run: must not be read.
    mem.evaluation.L.assign(7, std::numeric_limits<double>::quiet_NaN());
    LineLog log;
    ProfileEvaluator ev(p, OperationMode::TransientFromDefault, &steady, mem, log.sink());

    // The state holds six compositions followed by six holdups, one pair for each tray; the
    // seventh stage has no entry.
    std::vector<double> Var(12);
    for (int k = 0; k < 6; ++k) {
        Var[k] = b.x[k];
        // The holdup is worked back from the stored clear-liquid height, so the evaluator should
        // return that height, apart from rounding.
        Var[6 + k] = testing::clear_liquid_holdup(p, b.x[k], b.T[k], b.hcl[k]);
    }
    std::vector<double> out;
    ev.eval_values(0.0, Var.data(), out);
    const ProfileRecord R{7};
    // Seven profiles of 7 stages, two single values and three profiles of 6 trays: 49 + 2 + 18 =
    // 69.
    ASSERT_EQ(out.size(), 69u);

    // A tolerance of zero, because these profiles must be the stored numbers themselves and not
    // recomputed ones.
    expect_span_near(R.x(out), b.x, 0.0, "x");
    expect_span_near(R.y(out), b.y, 0.0, "y");
    expect_span_near(R.T(out), b.T, 0.0, "T");
    expect_span_near(R.V(out), b.V, 0.0, "V");
    expect_span_near(R.P(out), b.P, 0.0, "P");
    // Each entry is the liquid leaving the stage above, so the list is shifted by one stage. The
    // jump from 0.2113 to 0.7339 at the fourth entry comes from the feed, which joins on tray 3.
    const double Lin[] = {0.21340574, 0.21267678, 0.21132023, 0.73390785, 0.7335375, 0.73275802, 0.7318892};
    expect_span_near(R.Lin(out), Lin, 0.0, "liquid entering");
    EXPECT_EQ(R.B(out), 0.44899702);
    EXPECT_EQ(R.D(out), 0.0743574);
    expect_span_near(R.hcl(out), b.hcl, 1e-9, "hcl");
    // The last stage has no tray hydraulics behind it and is given full efficiency.
    EXPECT_EQ(R.EmV(out)[6], 1.0);
    for (int k = 0; k < 6; ++k) {
        EXPECT_GT(R.EmV(out)[k], 0.3);
        EXPECT_LT(R.EmV(out)[k], 1.0);
        EXPECT_GT(R.phiE(out)[k], 0.0);
        EXPECT_LT(R.phiE(out)[k], 1.0);
        EXPECT_NEAR(R.hFe(out)[k], R.hcl(out)[k] / R.phiE(out)[k], 1e-12);
    }
    // Tray 3 is the worked tray of the hydraulics.
    EXPECT_NEAR(R.EmV(out)[2], 0.67326, 1e-4);
    EXPECT_NEAR(R.phiE(out)[2], 0.67274, 1e-4);
    // No log line means that no flow solve ran: at time zero this mode takes the flows from the
    // stored profile.
    EXPECT_TRUE(log.lines.empty());
    // The warm start is now the stored profile.
    EXPECT_EQ(mem.evaluation.L, std::vector<double>(b.L.begin(), b.L.end()));
    EXPECT_EQ(mem.evaluation.xB, b.x[6]);
    EXPECT_EQ(mem.evaluation.P, Po);
}

TEST(ProfileEvaluation, StartupRecordOfFiveStagesLeavesTheIntegrationMemoryAlone) {
    const ColumnParameters p = testing::lab_column(ethanol_water_system, 5, 3);
    const std::vector<double> Var = testing::startup_state(p);
    const std::vector<double> Po = testing::startup_pressures(5);
    SolverMemory mem = testing::fresh_memory(Po);
    // An earlier run's warm start and the integration's own memory.
    mem.evaluation.L.assign(5, 50.0);
    mem.evaluation.V.assign(5, -3.0);
    mem.integration.L = {1, 2, 3, 4, 5};
    mem.previous_holdups = {9, 9, 9, 9};
    mem.previous_time = 17.0;
    mem.failures_in_a_row = 4;
    mem.stop_requested = false;
    mem.stalled_evaluations = 2;
    // Copied after the settings above, so the comparisons further down show whether the evaluation
    // changed any of them.
    const SolverMemory before = mem;

    LineLog log;
    ProfileEvaluator ev(p, OperationMode::Startup, nullptr, mem, log.sink());
    std::vector<double> out;
    ev.eval_values(0.0, Var.data(), out);
    const ProfileRecord R{5};
    // The same layout for 5 stages: 35 + 2 + 12 = 49.
    ASSERT_EQ(out.size(), 49u);
    ASSERT_EQ(R.hcl(out).size(), 4u);
    ASSERT_EQ(R.phiE(out).size(), 4u);
    // phiE is the last block of the record, and its fourth and last tray must be the final
    // element.
    EXPECT_EQ(R.phiE_offset() + 3, out.size() - 1);
    EXPECT_EQ(log.lines, std::vector<std::string>{"hybrd t=0.000000 success"});
    for (double v : out) EXPECT_TRUE(std::isfinite(v));

    EXPECT_NEAR(R.Lin(out)[0], p.R * R.D(out), 1e-15);
    EXPECT_EQ(R.x(out)[4], mem.evaluation.xB);
    EXPECT_EQ(R.B(out), mem.evaluation.L[4]);
    EXPECT_EQ(R.EmV(out)[4], 1.0);
    // The start-up state holds 10.95 mm of clear liquid on each tray, 0.95 mm above the 10 mm
    // weir, and the height must come back from the holdups.
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(R.hcl(out)[k], 10.95, 1e-9);
    // The record reports the pressure profile computed here, which is also
    // left for the next call.
    EXPECT_EQ(R.P(out)[0], 760.0);
    EXPECT_NE(std::vector<double>(R.P(out).begin(), R.P(out).end()), Po);
    EXPECT_EQ(std::vector<double>(R.P(out).begin(), R.P(out).end()), mem.evaluation.P);

    // Records are written at output times, not at integration steps. If they changed these fields,
    // the choice of output times would alter the warm start, the failure count or the stall count
    // of the integration itself.
    EXPECT_EQ(mem.integration.P, before.integration.P);
    EXPECT_EQ(mem.integration.L, before.integration.L);
    EXPECT_EQ(mem.previous_holdups, before.previous_holdups);
    EXPECT_EQ(mem.previous_time, before.previous_time);
    EXPECT_EQ(mem.failures_in_a_row, before.failures_in_a_row);
    EXPECT_EQ(mem.stop_requested, before.stop_requested);
    EXPECT_EQ(mem.stalled_evaluations, before.stalled_evaluations);
    EXPECT_EQ(mem.watch_armed, before.watch_armed);

    // The next output time starts from this solution.
    mem.evaluation.P = Po;
    std::vector<double> next;
    ev.eval_values(1.0, Var.data(), next);
    EXPECT_EQ(log.lines.back(), "hybrd t=1.000000 success");
    // The tolerance is absolute for small entries and relative for large ones, since the record
    // mixes flows, fractions, temperatures and pressures.
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(next[i], out[i], 1e-6 * (1.0 + std::abs(out[i]))) << i;
}

}  // namespace
}  // namespace corvane
