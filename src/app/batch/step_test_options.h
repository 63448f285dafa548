#pragma once
// The batch program's step test: the options that ask for one, as given,
// and as read.
//
//   --step-test INPUT        the input stepped (runs/step_test.h names them)
//   --step-size VALUE        added to the input's value, in its unit
//   --step-at SECONDS        when (default 60 s)
//   --response OUTPUT        the output fitted: xD, xB, D, B, T<n>, x<n>, L<n>, V<n>, a closed-loop column
//   --closed-loop-time-constant SECONDS   for the SIMC settings (default by the rule)
//   --tuned FILE.json        a scenario with the temperature loop's settings ("use these settings")
//
// The step is made in the last run (of the command line or the scenario);
// the runs before it can settle the column.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runs/step_test.h"
#include "session/option_error.h"
#include "session/run_keys.h"

namespace corvane::batch {

// The step-test options as given, by name without the dashes.
using StepTestLine = std::map<std::string, std::string>;

const std::vector<std::string_view>& step_test_option_names();

struct StepTestOptions {
    StepPlan step;
    ResponseOutput output;
    std::optional<double> closed_loop_time_constant;
    std::string tuned_path;
    // The keys of each run as the command line and the scenario give them
    // (the command line's fill in what a run lacks): the tuned scenario
    // repeats them, with the temperature loop's settings in the last run.
    std::vector<RunKeys> run_keys;
};

// The step test the options ask for; none when they name no --step-test;
// an error for a step-test option without --step-test, a value that cannot
// be read or one missing.
OptionResult<std::optional<StepTestOptions>> read_step_test_options(const StepTestLine& line);

// The default time of the step, s.
inline constexpr double kDefaultStepTime = 60.0;

}  // namespace corvane::batch
