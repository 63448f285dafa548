#pragma once
// The batch program's step test: makes the runs with the step in the last
// one, fits the output's response and writes the fit, the SIMC settings,
// the temperature loop's settings and the fitted curve as JSON.

#include <iosfwd>
#include <string>

#include "batch/session_options.h"
#include "results/save_outcome.h"
#include "runs/step_test.h"
#include "session/run_pipeline.h"

namespace corvane::batch {

// The fit failed, or the temperature loop's settings asked for (--tuned)
// cannot be made; the runs were made and their files written.
inline constexpr int kExitStepTestNotFitted = 5;

// The step test's JSON: the step as applied, the output, the model and its
// residual, the SIMC settings, the temperature loop's settings as run keys
// (or why there are none) and the response with the fitted curve from a
// little before the step.
std::string step_test_json(const StepTestOptions& options, const RunSettings& run, const StepTestResult& result);

// The step test's runs as a scenario (without the step), the temperature
// loop's settings in the last one: "use these settings".
std::string tuned_scenario_json(const std::vector<RunKeys>& runs, const TemperatureLoopTuning& tuning);

// The runs with the step, then the JSON to options.json_path or, without it,
// to `out` (the runs' own lines then go to `err`). Returns the exit status.
int run_step_test(const BatchOptions& options, std::ostream& out, std::ostream& err, const SaveRunFiles& save = {});

}  // namespace corvane::batch
