// The regression table: every run of the fixture must end where it ended
// when the table was recorded. Changes to the numerics (solver structure,
// cheaper property evaluations) may move results only by rounding.
//
// Each run is a test of its own, named after its id in the table. The long
// many-stage runs carry "long_" before their id, so they can be selected or
// left out as a group (ctest labels them "slow").

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "regression/regression_runs.h"

namespace corvane::regression {

// A case is shown by its id in gtest's messages.
void PrintTo(const RegressionCase& c, std::ostream* os) { *os << c.id; }

namespace {

constexpr double kCompositionTolerance = 1e-3;   // xD, xB
constexpr double kFlowRelativeTolerance = 5e-3;  // D, B
constexpr double kEvaluationsRelativeTolerance = 0.05;

// The stated tolerance, or twice the recorded program's own rounding noise
// where that is more: two runs that differ only in rounding can each sit
// anywhere within the noise.
double tolerance(double stated, double noise) { return std::max(stated, 2.0 * noise); }

void expect_same_outcome(const RegressionCase& c, const RunOutcome& got) {
    SCOPED_TRACE(c.id);
    const RunOutcome& want = c.recorded;
    const RoundingNoise& noise = c.noise;
    EXPECT_DOUBLE_EQ(got.t_last, want.t_last);
    EXPECT_EQ(got.outputs, want.outputs);
    EXPECT_EQ(got.warning, want.warning);
    EXPECT_EQ(got.stop_reason, want.stop_reason);
    EXPECT_NEAR(got.xD, want.xD, tolerance(kCompositionTolerance, noise.xD));
    EXPECT_NEAR(got.xB, want.xB, tolerance(kCompositionTolerance, noise.xB));
    EXPECT_NEAR(got.D, want.D, tolerance(kFlowRelativeTolerance * std::abs(want.D), noise.D));
    EXPECT_NEAR(got.B, want.B, tolerance(kFlowRelativeTolerance * std::abs(want.B), noise.B));
    EXPECT_NEAR(static_cast<double>(got.evaluations), static_cast<double>(want.evaluations),
                tolerance(kEvaluationsRelativeTolerance * static_cast<double>(want.evaluations),
                          static_cast<double>(noise.evaluations)));
}

// The fixture's cases, read once. A file that cannot be read gives no cases
// and keeps its error for RegressionFixture.HoldsEverydayAndLongRunsInBothTolerances to report.
struct Fixture {
    std::vector<RegressionCase> cases;
    std::string error;
};

const Fixture& fixture() {
    static const Fixture f = [] {
        Fixture read;
        try {
            read.cases = read_cases(CORVANE_REGRESSION_FIXTURE);
        } catch (const std::exception& e) {
            read.error = e.what();
        }
        return read;
    }();
    return f;
}

// The runs of this process, each made once. A case that continues another
// runs in that case's session, so the run it continues is made first, here
// if no test has made it yet: a continuation holds alone (one case selected,
// or each test in a process of its own) as well as after its run.
class SessionChains {
public:
    const RunOutcome& outcome(const RegressionCase& c) {
        if (const auto it = outcomes_.find(c.id); it != outcomes_.end()) return it->second;
        if (!c.continues.empty()) outcome(case_named(c.continues));
        return outcomes_.emplace(c.id, runner_.run(c)).first->second;
    }

private:
    static const RegressionCase& case_named(const std::string& id) {
        for (const RegressionCase& c : fixture().cases)
            if (c.id == id) return c;
        throw std::runtime_error("the fixture holds no run " + id + " to continue");
    }

    CaseRunner runner_;
    std::map<std::string, RunOutcome> outcomes_;
};

SessionChains& session_chains() {
    static SessionChains chains;
    return chains;
}

// A test's name: the case's id with "long_" before a long run's, in the
// letters gtest allows.
std::string case_name(const ::testing::TestParamInfo<RegressionCase>& info) {
    std::string name = (info.param.slow ? "long_" : "") + info.param.id;
    std::replace_if(
        name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
    return name;
}

class RegressionRuns : public ::testing::TestWithParam<RegressionCase> {};

TEST_P(RegressionRuns, EndsWhereItWasRecorded) {
    expect_same_outcome(GetParam(), session_chains().outcome(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(, RegressionRuns, ::testing::ValuesIn(fixture().cases), case_name);

// Both kinds of run are there to compare: the everyday ones and the long
// Design runs at 50 stages (the second of which uses the fallback solver
// heavily near its end), each integrated as specified and precisely.
TEST(RegressionFixture, HoldsEverydayAndLongRunsInBothTolerances) {
    ASSERT_TRUE(fixture().error.empty()) << fixture().error;
    const auto& cases = fixture().cases;
    EXPECT_TRUE(std::any_of(cases.begin(), cases.end(), [](const RegressionCase& c) { return !c.slow; }))
        << "the fixture holds no everyday run";
    EXPECT_TRUE(std::any_of(cases.begin(), cases.end(), [](const RegressionCase& c) { return c.slow; }))
        << "the fixture holds no long run";
    for (const RegressionCase& c : cases) {
        if (c.settings.tolerance != IntegrationTolerance::Specified) continue;
        const auto twin = std::find_if(cases.begin(), cases.end(), [&c](const RegressionCase& p) {
            return p.settings.tolerance == IntegrationTolerance::Precise && p.id == c.id + "-precise";
        });
        EXPECT_NE(twin, cases.end()) << c.id << " has no precise run";
    }
}

}  // namespace
}  // namespace corvane::regression
