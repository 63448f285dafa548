#pragma once
// A step test: a run with one step of one input (on the built-in column an
// intervention, on the closed-loop column an event), the response of one
// output from the run's series, the first-order-plus-dead-time model fitted
// to it and the SIMC PI settings for the model. From a step of the reboiler
// power or the reflux in a stage's temperature it also gives the
// closed-loop column's temperature loop settings ("use these settings").

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "runs/fopdt_fit.h"
#include "runs/run_report.h"
#include "runs/run_settings.h"
#include "runs/simc_tuning.h"

namespace corvane {

// The inputs a step test steps, by the batch program's run keys (the
// events' names are taken too): feed-flow (L/h), zf (feed-composition),
// feed-temp (feed-temperature, degC), reflux (reflux-ratio),
// reboiler-power (kW), reboiler-eff (%, the built-in column only), and on
// the closed-loop column its set flows reflux-flow, distillate-flow and
// bottoms-flow (mol/s).
enum class StepInput {
    feed_flow,
    feed_composition,
    feed_temperature,
    reflux_ratio,
    reboiler_power,
    reboiler_efficiency,
    reflux_flow,
    distillate_flow,
    bottoms_flow,
};

std::optional<StepInput> parse_step_input(std::string_view text);
std::string_view step_input_key(StepInput input);
// The names parse_step_input takes, for a message.
std::string step_input_choices();

// The output whose response is fitted: xD, xB, D, B (the products), T<n>,
// x<n>, L<n>, V<n> (stage n's temperature, liquid composition, liquid in
// and vapour out; n from 1 to the stage count, the reboiler last), or on
// the closed-loop column a column of its series by name (e.g. "MDrum" or
// "MDrum (mol)", "Qreb", "temperature measured").
struct ResponseOutput {
    enum class Kind { xD, xB, D, B, T, x, L, V, closed_loop_column } kind = Kind::xD;
    int stage = 0;       // T, x, L, V: 1-based
    std::string column;  // closed_loop_column: the name as given
    std::string text;    // as given
};

// The output a text names, or why it names none (the stage is checked
// against the run's, closed-loop columns against the run, when the values
// are taken).
std::variant<ResponseOutput, std::string> parse_response_output(std::string_view text);

// Why the run cannot give the output, or empty: a stage outside its column,
// a closed-loop column of a run of the built-in column.
std::string response_output_fault(const ResponseOutput& output, const RunSettings& run);

// The output's value at every row of the run's series, or why there is
// none: a stage outside the column, a closed-loop column of a built-in run
// or none of that name.
std::variant<std::vector<double>, std::string> output_values(const RunReport& report, const ResponseOutput& output);

struct StepPlan {
    StepInput input = StepInput::reboiler_power;
    double size = 0.0;  // in the input's unit, added to its value before the step
    double time = 0.0;  // s
};

// The input's value in the run just before `time`: the run's setting, or
// the last earlier event's value on it.
double value_before_step(const RunSettings& s, StepInput input, double time);

// Adds the step to the run: on the built-in column an intervention with
// every other operating value kept, on the closed-loop column an event
// (the run's events_fault still applies). Why it cannot, or empty: a run
// that has an intervention already, an input the column has no step for.
std::string add_step(RunSettings& s, std::optional<InterventionSettings>& intervention, const StepPlan& step);

// The step a run made, to fit its response: the one input its
// intervention changes, or the closed-loop column's first event on an
// input. None for a run without either, or whose intervention changes more
// than one input.
std::optional<StepPlan> step_of_run(const RunSettings& s, const std::optional<InterventionSettings>& intervention);

// The temperature loop's settings from a step test: the loop on the duty
// after a step of the reboiler power (the loop's gain in kW of duty per
// degC: the power's gain over the efficiency), on the reflux after a step
// of the reflux ratio or the reflux flow, on the stage whose temperature
// responded. As scenario keys of the closed-loop column.
struct TemperatureLoopTuning {
    TemperatureHandle handle = TemperatureHandle::Duty;
    int stage = 0;
    double gain = 0.0;  // the loop's gain, never below zero
    double reset_time = 0.0;
};

// The tuning, or why the loop cannot take it: an output that is no stage's
// temperature, an input the loop does not move, a process gain of the sign
// the loop cannot hold (on the duty the stage must grow hotter with more
// boil-up, on the reflux colder with more reflux).
std::variant<TemperatureLoopTuning, std::string> temperature_loop_tuning(const RunSettings& s, const StepPlan& step,
                                                                         const ResponseOutput& output,
                                                                         const FopdtModel& model,
                                                                         std::optional<double> tauc);

// The step as the run made it: the bounds of the inputs may have held the
// intervention's value or time. None when the run has no such step, or
// ended before it.
std::optional<StepPlan> applied_step(const RunReport& report, const StepPlan& planned);

struct StepTestResult {
    StepPlan step;          // as applied
    double before = 0.0;    // the input's value before the step
    StepResponse response;  // from the run's start to its end
    FopdtFit fit;
    SimcSettings simc;
};

// The response of the output to the step the run made, fitted, with
// the SIMC settings for tauc (default by the rule); or why not (the run
// ended before the step, no such output, a fit that failed).
std::variant<StepTestResult, std::string> analyse_step_test(const RunReport& report, const StepPlan& step,
                                                            const ResponseOutput& output, std::optional<double> tauc);

}  // namespace corvane
