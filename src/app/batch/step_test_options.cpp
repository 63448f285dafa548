/*
 * Reads the step test's options from their raw text into StepTestOptions. read_step_test_options
 * checks them one after another and returns the first error, so an object comes back only when all
 * the given values were readable. Without --step-test the result is an empty optional, which is a
 * success and differs from an error.
 */
#include "batch/step_test_options.h"

#include <cmath>

#include "runs/input_number.h"

namespace corvane::batch {

namespace {

constexpr const char* kStepTest = "step-test";

// A fallback makes the option optional; with nullopt its absence is an error. The fallback applies
// to a missing option only, so a value that is present but unreadable is refused and not replaced.
OptionResult<double> number_of(const StepTestLine& line, const std::string& name, std::optional<double> fallback) {
    const auto it = line.find(name);
    if (it == line.end()) {
        if (fallback) return *fallback;
        return OptionError{"--step-test needs --" + name};
    }
    const auto v = read_input_number(it->second);
    if (!v || !std::isfinite(*v)) return OptionError{"--" + name + ": \"" + it->second + "\" is not a number"};
    return *v;
}

}  // namespace

const std::vector<std::string_view>& step_test_option_names() {
    static const std::vector<std::string_view> names{
        kStepTest, "step-size", "step-at", "response", "closed-loop-time-constant", "tuned"};
    return names;
}

OptionResult<std::optional<StepTestOptions>> read_step_test_options(const StepTestLine& line) {
    const auto test = line.find(kStepTest);
    if (test == line.end()) {
        // Only step-test options are expected in line, so any entry left without --step-test is an
        // error. The one named is the first in alphabetical order.
        if (!line.empty()) return OptionError{"--" + line.begin()->first + " goes with --step-test"};
        return std::optional<StepTestOptions>{};
    }
    // run_keys is not filled here. It has to be set before run_step_test writes a tuned scenario,
    // which would otherwise hold a single run with just the temperature loop's keys.
    StepTestOptions o;
    const auto input = parse_step_input(test->second);
    if (!input) return OptionError{"--step-test: \"" + test->second + "\" is not one of " + step_input_choices()};
    o.step.input = *input;
    const auto size = number_of(line, "step-size", std::nullopt);
    if (const OptionError* e = error_of(size)) return *e;
    o.step.size = std::get<double>(size);
    if (o.step.size == 0.0) return OptionError{"--step-size: a step of 0 moves nothing"};
    const auto at = number_of(line, "step-at", kDefaultStepTime);
    if (const OptionError* e = error_of(at)) return *e;
    o.step.time = std::get<double>(at);
    if (o.step.time <= 0.0) return OptionError{"--step-at: the step comes after the start, above 0 s"};
    const auto response = line.find("response");
    if (response == line.end()) return OptionError{"--step-test needs --response"};
    auto output = parse_response_output(response->second);
    if (const auto* fault = std::get_if<std::string>(&output)) return OptionError{"--response: " + *fault};
    o.output = std::get<ResponseOutput>(output);
    // Looked up before reading, so that a missing time constant stays nullopt and is passed on as
    // not given, where number_of would report it as an error.
    if (line.count("closed-loop-time-constant")) {
        const auto tauc = number_of(line, "closed-loop-time-constant", std::nullopt);
        if (const OptionError* e = error_of(tauc)) return *e;
        if (std::get<double>(tauc) <= 0.0)
            return OptionError{"--closed-loop-time-constant: the time constant must be above 0 s"};
        o.closed_loop_time_constant = std::get<double>(tauc);
    }
    if (const auto tuned = line.find("tuned"); tuned != line.end()) o.tuned_path = tuned->second;
    return std::optional<StepTestOptions>(o);
}

}  // namespace corvane::batch
