#pragma once
// The regression table of run results: a fixture file of runs (inputs and
// the results recorded for them) that every change to the numerics must
// reproduce. The same reader serves the test and the recorder that wrote
// the file.

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runs/run_settings.h"

namespace corvane::regression {

// What a run gives that the table keeps.
struct RunOutcome {
    double t_last = 0.0;  // last kept output time, s
    double xD = 0.0, D = 0.0, xB = 0.0, B = 0.0;
    std::string warning;  // warning 1, then warning 2 for an intervention run ("None/None")
    std::string stop_reason;
    long evaluations = 0;     // state-equation evaluations
    std::size_t outputs = 0;  // kept output seconds
};

// How far the recorded program's own results moved when an input was
// changed by one unit in the last place: the flow solves stop at a relative
// tolerance of 1e-4 and decide on the fallback by thresholds, so in some
// runs a change of rounding alone moves the end state (most of all a small
// bottoms flow, the difference of two large ones). No change to the
// numerics can be held closer than this.
struct RoundingNoise {
    double xD = 0.0, xB = 0.0, D = 0.0, B = 0.0;
    long evaluations = 0;
};

struct RegressionCase {
    std::string id;
    std::string continues;  // id of the run this one follows in the same session, or empty
    bool slow = false;      // a long many-stage run
    RunSettings settings;
    std::optional<InterventionSettings> intervention;
    RunOutcome recorded;
    RoundingNoise noise;
};

// The numeric inputs changed by one unit in the last place, one at a time
// and in both directions, to measure the rounding noise: the operating
// values of the run and, in an intervention run, the values after the
// intervention.
enum class NudgedInput {
    FeedComposition,
    RefluxRatio,
    ReboilerPower,
    FeedFlow,
    FeedTemperature,
    ReboilerEfficiency,
    RefluxRatioAfterIntervention,
    ReboilerPowerAfterIntervention,
    FeedCompositionAfterIntervention,
};
inline constexpr NudgedInput kNudgedInputs[] = {
    NudgedInput::FeedComposition,
    NudgedInput::RefluxRatio,
    NudgedInput::ReboilerPower,
    NudgedInput::FeedFlow,
    NudgedInput::FeedTemperature,
    NudgedInput::ReboilerEfficiency,
    NudgedInput::RefluxRatioAfterIntervention,
    NudgedInput::ReboilerPowerAfterIntervention,
    NudgedInput::FeedCompositionAfterIntervention,
};

enum class NudgeDirection { Up, Down };

// The case with one input moved to the next representable number in the
// given direction, or nothing where the case has no such input (an
// after-intervention value of a run without intervention). The feed flow,
// feed temperature and reboiler efficiency hold across an intervention, so
// they move before and after it alike.
std::optional<RegressionCase> with_input_nudged(const RegressionCase& c, NudgedInput input, NudgeDirection direction);

// Reads the fixture (a CSV file with a header row). Throws std::runtime_error
// on a malformed file.
std::vector<RegressionCase> read_cases(const std::string& path);

// Writes the cases with their recorded outcomes, in the fixture's format.
void write_cases(std::ostream& out, const std::vector<RegressionCase>& cases);

// Runs cases one after the other; a case that continues another runs in
// that case's session, after it.
class CaseRunner {
public:
    CaseRunner();
    ~CaseRunner();
    RunOutcome run(const RegressionCase& c);

private:
    struct Sessions;
    std::unique_ptr<Sessions> sessions_;
};

}  // namespace corvane::regression
