/*
 * Converts a run to and from scenario form. settings_keys puts the settings under their scenario
 * keys and settings_scenario_json prints them as an array of one run; read_settings_file goes the
 * other way through read_scenario_file and build_run. The two directions share the key names, so a
 * key changed here must also be one that build_run takes.
 */
#include "session/settings_file.h"

#include <nlohmann/json.hpp>

#include "session/scenario_file.h"
#include "runs/control_inputs.h"
#include "runs/run_events.h"
#include "runs/run_inputs.h"

namespace corvane::batch {

namespace {

using Json = nlohmann::ordered_json;

// A count as a whole number, any other value as the double it is (the JSON
// writer gives the shortest text that reads back as it).
Json number_of(const InputDefinition& in, double v) {
    // The cast drops any fraction and makes the value print as 12, where the double would print as
    // 12.0.
    if (in.whole) return static_cast<long long>(v);
    return v;
}

// The column with drum, sump and controllers: its model, configuration,
// loops and events under the run keys the scenario reader takes.
void add_closed_loop_keys(const ClosedLoopSettings& c, Json& o) {
    o["model"] = std::string(model_key(ColumnModel::DrumSump));
    o["top"] = std::string(configuration_key(c.top));
    o["bottom"] = std::string(configuration_key(c.bottom));
    o["temperature-loop"] = c.temperature.on ? "on" : "off";
    // The handle is written whether the loop is on or off, so the file keeps the choice.
    o["temperature-on"] = std::string(handle_key(c.temperature.handle));
    for (const ControlInputDefinition& in : kControlInputs) {
        const std::optional<double> v = control_setting_value(c, in.id);
        // An input that has no value in these settings gets no key at all, not a null.
        if (!v) continue;
        if (in.whole)
            o[std::string(in.key)] = static_cast<long long>(*v);
        else
            o[std::string(in.key)] = *v;
    }
    if (!c.events.empty()) o["events"] = events_text(c.events);
}

}  // namespace

Json settings_keys(const BatchRun& run) {
    const RunSettings& s = run.settings;
    Json o;
    o["system"] = std::string(system_by_name(s.system).key);
    o["sim-mode"] = std::string(simulation_mode_key(s.sim_mode));
    o["mode"] = std::string(operation_mode_key(s.mode));
    o["name"] = s.Sim_Name;
    o["tolerance"] = std::string(tolerance_key(s.tolerance));
    for (const InputDefinition& in : kInputDefinitions)
        if (is_run_setting(in.id)) o[std::string(in.key)] = number_of(in, setting_value(s, in.id));
    if (s.model == ColumnModel::DrumSump) add_closed_loop_keys(s.closed_loop, o);
    if (run.intervention) {
        o[std::string(input_definition(PageInput::intervention_time).key)] = run.intervention->t_I;
        // operating is a pointer to a member and is null for inputs without an after-value. An
        // input with the key K that has one is written again as after-K.
        for (const InputDefinition& in : kInputDefinitions)
            if (in.operating) o["after-" + std::string(in.key)] = run.intervention->after.*in.operating;
    }
    return o;
}

// array() makes the wrapping explicit, since plain braces around a single Json can be taken as a
// copy of it.
std::string settings_scenario_json(const BatchRun& run) { return Json::array({settings_keys(run)}).dump(2) + "\n"; }

OptionResult<BatchRun> read_settings_file(const std::string& path) {
    const auto runs = read_scenario_file(path);
    if (const OptionError* err = error_of(runs)) return *err;
    const std::vector<RunKeys>& keys = std::get<std::vector<RunKeys>>(runs);
    // An empty array is refused as well as two or more runs, which is what makes front() below
    // valid.
    if (keys.size() != 1)
        return OptionError{"\"" + path + "\" holds " + std::to_string(keys.size()) +
                           " runs; a settings file holds the settings of one"};
    return build_run(keys.front(), nullptr);
}

}  // namespace corvane::batch
