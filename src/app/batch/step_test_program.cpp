/*
 * Makes a session's runs, fits the last one's response to the step and writes the results.
 * run_step_test drives the sequence: run_batch, the analysis, the JSON, then the tuned scenario if
 * one is asked for. tuning_of feeds both outputs, but a refusal is only recorded as data in the
 * JSON, whereas for the tuned scenario it is an error. Json is the ordered variant, so members
 * come out in the order in which the code adds them.
 */
#include "batch/step_test_program.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <sstream>

#include "batch/batch_runner.h"
#include "runs/closed_loop_settings.h"
#include "session/text_file.h"

namespace corvane::batch {

namespace {

using Json = nlohmann::ordered_json;

// The temperature loop's settings as run keys of the closed-loop column.
Json tuning_keys(const TemperatureLoopTuning& t) {
    // The names are those of run options, since the same object is turned into a command line and
    // merged into a scenario.
    return Json{{"model", std::string(model_key(ColumnModel::DrumSump))},
                {"temperature-loop", "on"},
                {"temperature-on", std::string(handle_key(t.handle))},
                {"temperature-stage", t.stage},
                {"temperature-gain", t.gain},
                {"temperature-reset", t.reset_time}};
}

// The same keys as command-line options.
std::string command_line_form(const Json& keys) {
    std::ostringstream line;
    const char* separator = "";
    for (const auto& [key, value] : keys.items()) {
        // Strings are taken without their JSON quotes and numbers as JSON writes them:
        // {"temperature-loop": "on", "temperature-stage": 5} becomes --temperature-loop on
        // --temperature-stage 5.
        line << separator << "--" << key << ' ' << (value.is_string() ? value.get<std::string>() : value.dump());
        separator = " ";
    }
    return line.str();
}

Json response_and_fit(const StepTestResult& r) {
    Json t = Json::array(), response = Json::array(), fitted = Json::array();
    const FopdtFit& f = r.fit;
    for (std::size_t i = 0; i < r.response.t.size(); ++i) {
        const double ti = r.response.t[i];
        // Rows before the fit's first time are left out of all three arrays together, so that
        // equal positions still belong to the same time.
        if (ti < f.first_time) continue;
        t.push_back(ti);
        response.push_back(r.response.y[i]);
        fitted.push_back(fopdt_value(f.model, f.y0, r.step.time, r.step.size, ti));
    }
    return Json{{"t", std::move(t)}, {"response", std::move(response)}, {"fitted", std::move(fitted)}};
}

// Passes on either the tuning or the reason against it. refusal is written only when nullopt is
// returned.
std::optional<TemperatureLoopTuning> tuning_of(const StepTestOptions& o, const RunSettings& run,
                                               const StepTestResult& r, std::string& refusal) {
    auto tuned = temperature_loop_tuning(run, r.step, o.output, r.fit.model, o.closed_loop_time_constant);
    if (const auto* why = std::get_if<std::string>(&tuned)) {
        refusal = *why;
        return std::nullopt;
    }
    return std::get<TemperatureLoopTuning>(tuned);
}

// An object with a line per member, each member's value on its line.
std::string member_lines(const Json& j) {
    std::string text = "{";
    const char* separator = "\n ";
    for (const auto& [name, value] : j.items()) {
        // dump() without an indent keeps a value on one line, however long the curve's arrays are.
        // Dumping the name as well adds its quotes and any escapes.
        text += separator + Json(name).dump() + ": " + value.dump();
        separator = ",\n ";
    }
    return text + "\n}\n";
}

}  // namespace

std::string step_test_json(const StepTestOptions& o, const RunSettings& run, const StepTestResult& r) {
    Json j;
    j["step"] = {{"input", std::string(step_input_key(r.step.input))},
                 {"time", r.step.time},
                 {"size", r.step.size},
                 {"before", r.before},
                 {"after", r.before + r.step.size}};
    j["output"] = o.output.text;
    j["model"] = {{"gain", r.fit.model.gain},
                  {"time_constant", r.fit.model.time_constant},
                  {"dead_time", r.fit.model.dead_time},
                  {"y0", r.fit.y0}};
    j["residual"] = {{"rms", r.fit.residual_rms}, {"relative", r.fit.residual_relative}, {"points", r.fit.points}};
    j["simc"] = {{"closed_loop_time_constant", r.simc.closed_loop_time_constant},
                 {"gain", r.simc.gain},
                 {"reset_time", r.simc.reset_time}};
    std::string refusal;
    if (const auto tuning = tuning_of(o, run, r, refusal)) {
        const Json keys = tuning_keys(*tuning);
        j["temperature_loop"] = {{"keys", keys}, {"command_line", command_line_form(keys)}};
    } else {
        j["temperature_loop"] = {{"refused", refusal}};
    }
    j["curve"] = response_and_fit(r);
    return member_lines(j);
}

std::string tuned_scenario_json(const std::vector<RunKeys>& runs, const TemperatureLoopTuning& tuning) {
    Json scenario = Json::array();
    for (const RunKeys& keys : runs) scenario.push_back(Json(keys));
    // back() below needs an element, so with no runs given the settings go into one otherwise
    // empty run.
    if (scenario.empty()) scenario.push_back(Json::object());
    const Json tuned = tuning_keys(tuning);
    // Assigning by key replaces a setting that the last run already had, so each key appears once.
    // The keys not concerned stay as given.
    for (const auto& [key, value] : tuned.items()) scenario.back()[key] = value;
    std::string text = "[";
    for (std::size_t i = 0; i < scenario.size(); ++i) text += (i ? ",\n " : "") + scenario[i].dump();
    return text + "]\n";
}

int run_step_test(const BatchOptions& options, std::ostream& out, std::ostream& err, const SaveRunFiles& save) {
    // The caller must have set step_test; it is dereferenced without a test.
    const StepTestOptions& test = *options.step_test;
    BatchOptions runs = options;
    runs.json_path.clear();  // the step test's JSON takes the summary's place
    std::optional<RunReport> last;
    // When the JSON goes to out, the runs' lines are sent to err, so that a program reading out
    // gets the JSON alone. The callback overwrites last with each report, which leaves the final
    // one.
    const BatchOutcome outcome = run_batch(runs, options.json_path.empty() ? err : out, err, save,
                                           [&last](const RunReport& report) { last = report; });
    // Without all the runs completed, the last report could belong to a run other than the one
    // with the step, so nothing is fitted and the batch's own exit status is returned.
    if (outcome.completed_runs != static_cast<int>(options.runs.size()) || !last) return outcome.exit_code;

    const auto analysed = analyse_step_test(*last, test.step, test.output, test.closed_loop_time_constant);
    if (const auto* fault = std::get_if<std::string>(&analysed)) {
        err << "corvane-batch: step test: " << *fault << '\n';
        return kExitStepTestNotFitted;
    }
    const StepTestResult& result = std::get<StepTestResult>(analysed);
    const std::string json = step_test_json(test, last->settings, result);
    // The first failure decides the exit status: each later one sets it only while it is still 0.
    // The steps after a failed write still run, so a JSON file that cannot be written does not
    // prevent the tuned scenario.
    int exit_code = outcome.exit_code;
    if (options.json_path.empty()) {
        out << json << std::flush;
    } else if (const OptionCheck e = write_text_file(options.json_path, json)) {
        err << "corvane-batch: cannot write \"" << options.json_path << "\": " << e->message << '\n';
        if (exit_code == 0) exit_code = kExitSummaryNotWritten;
    }
    if (!test.tuned_path.empty()) {
        std::string refusal;
        if (const auto tuning = tuning_of(test, last->settings, result, refusal)) {
            if (const OptionCheck e = write_text_file(test.tuned_path, tuned_scenario_json(test.run_keys, *tuning))) {
                err << "corvane-batch: cannot write \"" << test.tuned_path << "\": " << e->message << '\n';
                if (exit_code == 0) exit_code = kExitSummaryNotWritten;
            }
        } else {
            err << "corvane-batch: --tuned: " << refusal << '\n';
            if (exit_code == 0) exit_code = kExitStepTestNotFitted;
        }
    }
    // The stream is tested only after the flush, since buffered output may fail to reach its
    // destination as late as that.
    if (!(out << std::flush) && exit_code == 0) exit_code = kExitOutputNotWritten;
    return exit_code;
}

}  // namespace corvane::batch
