// The core as a WebAssembly module: the bindings (embind) that the web page
// calls. Everything here only translates between JavaScript values and the
// core's types; the rules, bounds, texts and the run itself are the core's
// (runs/, session/), the same code the window and corvane-batch run.
//
// The interface is declared in web/src/core/corvane-core.d.ts; the two are
// changed together.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "figures/figure_description.h"
#include "properties/component_data.h"
#include "properties/mixture.h"
#include "runs/ideal_stages.h"
#include "runs/input_bounds.h"
#include "runs/input_number.h"
#include "runs/operating_limits.h"
#include "runs/result_tables.h"
#include "runs/results_paths.h"
#include "runs/run_inputs.h"
#include "runs/run_session.h"
#include "runs/run_start.h"
#include "runs/run_stop.h"
#include "runs/run_tables.h"
#include "runs/series_csv.h"
#include "runs/series_fields.h"
#include "session/run_keys.h"
#include "runs/closed_loop_scores.h"
#include "runs/closed_loop_settings.h"
#include "runs/simc_tuning.h"
#include "runs/step_test.h"
#include "session/run_pipeline.h"
#include "session/run_summaries.h"
#include "session/settings_file.h"
#include "texts/diagram_texts.h"
#include "texts/help_texts.h"
#include "texts/page_texts.h"
#include "texts/tray_names.h"
#include "closed_loop_bindings.h"
#include "runs/run_events.h"
#include "js_values.h"
#include "workbook_value.h"

using emscripten::val;

namespace corvane::web {

namespace {

// The run codec's reading and writing of settings and reports.
using batch::BatchRun;
using batch::build_run;
using batch::error_of;
using batch::is_run_key;
using batch::NumberKeys;
using batch::OptionError;
using batch::OptionResult;
using batch::report_keys;
using batch::RunKeys;
using batch::settings_keys;
using batch::takes_text;

// ---------------------------------------------------------------- the session

// A session of runs, as the page makes it through the module (`new
// core.Session()`, bound as SessionRaw) and owns it: runs made in it behave
// like runs made one after the other on the window's simulation page.
// Sessions are independent of each other.
struct ModuleSession {
    RunSession session;
    std::optional<ResultSeries> last_series;
    bool running = false;  // a run is being computed: its progress callback may be calling
};

// ---------------------------------------------------------------- helpers

// (The readers of what the page hands over, and the error value every
// exported function returns instead of throwing, are in js_values.h.)

// One run at a time in a session: a call from inside a run's progress
// callback that would start another run in it or change it under the
// running one is refused.
void refuse_while_running(const ModuleSession& st, const char* call) {
    if (st.running)
        throw_js_error(std::string(call) +
                       " cannot be called while a run is being computed (from its progress callback)");
}

struct RunningGuard {
    explicit RunningGuard(ModuleSession& st) : st_(st) {
        refuse_while_running(st_, "run()");
        st_.running = true;
    }
    ~RunningGuard() { st_.running = false; }
    RunningGuard(const RunningGuard&) = delete;
    RunningGuard& operator=(const RunningGuard&) = delete;

private:
    ModuleSession& st_;
};

// A system by its key or its window name.
const BinarySystem* system_named(const std::string& name) { return find_system_keyed(name); }

// ---------------------------------------------------------------- keys and values

// A map of the run codec as a JavaScript object; a number that is not
// finite is null, as the batch program's summary writes it.
val value_of(const nlohmann::ordered_json& j) {
    switch (j.type()) {
        case nlohmann::ordered_json::value_t::boolean: return val(j.get<bool>());
        case nlohmann::ordered_json::value_t::number_integer:
        case nlohmann::ordered_json::value_t::number_unsigned:
        case nlohmann::ordered_json::value_t::number_float: {
            const double v = j.get<double>();
            return std::isfinite(v) ? val(v) : val::null();
        }
        case nlohmann::ordered_json::value_t::string: return val(j.get<std::string>());
        case nlohmann::ordered_json::value_t::array: {
            val list = val::array();
            for (const auto& element : j) list.call<void>("push", value_of(element));
            return list;
        }
        case nlohmann::ordered_json::value_t::object: {
            val o = val::object();
            for (const auto& [key, member] : j.items()) o.set(key, value_of(member));
            return o;
        }
        default: return val::null();
    }
}

// ---------------------------------------------------------------- settings

// A run as the page hands it over: its settings under the run keys of the
// batch program and of settings files ("system", "sim-mode", "mode",
// "tolerance", "name", "feed-flow", ...; numbers as numbers, the choices by
// their keys or texts), read by the run codec with its checks. The
// intervention's keys ("intervene-at", "after-reflux", ...) among them make a
// run with an intervention. `outside` is the refusal of the first value that
// is not a number or lies outside the bounds the window holds its input to
// (the core's bounds, in the core's order and words), `intervention_outside`
// the intervention panel's; a value refused is not taken. The name is the
// window's to check, with its own words, when the run is asked for.
struct PageRun {
    BatchRun run;
    std::string outside;
    std::string intervention_outside;
};

// The keys given, the texts apart from the numbers.
struct GivenKeys {
    RunKeys texts;
    NumberKeys numbers;
    std::optional<std::string> name;
};

GivenKeys given_keys(const val& js) {
    GivenKeys given;
    if (js.isUndefined() || js.isNull()) return given;
    if (type_of(js) != "object") throw_js_error("the settings must be an object of run keys, not a " + type_of(js));
    const val keys = val::global("Object").call<val>("keys", js);
    const auto n = keys["length"].as<unsigned>();
    for (unsigned i = 0; i < n; ++i) {
        const std::string key = keys[i].as<std::string>();
        if (!has(js, key.c_str())) continue;
        if (!is_run_key(key)) throw_js_error("\"" + key + "\" is not a run key");
        if (key == "name")
            given.name = text_or(js, "name", "");
        else if (takes_text(key))
            given.texts[key] = text_or(js, key.c_str(), "");
        else
            given.numbers[key] = number_or(js, key.c_str(), NAN);
    }
    return given;
}

template <class T>
T built_or_thrown(OptionResult<T> result) {
    if (const OptionError* err = error_of(result)) throw_js_error(err->message);
    return std::get<T>(std::move(result));
}

// Takes the given value of input `in` when it is within `range`, else drops
// it and keeps the refusal (the first one only) in `outside`.
bool take_within(NumberKeys& numbers, const std::string& key, const Range& range, bool core_refuses,
                 const std::function<std::string(double)>& refusal, std::string& outside) {
    const auto given = numbers.find(key);
    if (given == numbers.end()) return false;
    const double v = given->second;
    if (std::isfinite(v) && (core_refuses || range.contains(v))) return true;
    if (outside.empty()) outside = refusal(v);
    numbers.erase(given);
    return false;
}

// Events given that do not read: taken out of the keys, with the refusal
// the core gives them (empty when they read or none are given).
std::string take_events_that_read(GivenKeys& given) {
    const auto events = given.texts.find("events");
    if (events == given.texts.end()) return {};
    const auto parsed = parse_events(events->second);
    const std::string* fault = std::get_if<std::string>(&parsed);
    if (!fault) return {};
    const std::string refusal = events_refusal_text(*fault);
    given.texts.erase(events);
    return refusal;
}

// The control panel's values held to the bounds of the stage count in
// force (and their units to the configuration chosen), as the window's
// panel holds them. A value refused is not taken; the first refusal goes to
// `outside`.
void take_control_within(GivenKeys& given, const RunSettings& s, std::string& outside) {
    for (const ControlInputDefinition& d : kControlInputs) {
        const std::string key(d.key);
        const Range range = control_input_range(d.id, s.Ns);
        const auto refusal = [&](double x) {
            return value_outside_bounds_text(control_caption(d, s.closed_loop), range, x, false);
        };
        if (take_within(given.numbers, key, range, false, refusal, outside) && d.whole)
            given.numbers[key] = std::trunc(given.numbers[key]);
    }
}

PageRun page_run_of(const val& js) {
    GivenKeys given = given_keys(js);
    const std::string events_refused = take_events_that_read(given);
    // The choices first: the bounds follow the system and the simulation mode.
    RunSettings s = built_or_thrown(build_run(given.texts, nullptr)).settings;
    const BinarySystem& sys = system_by_name(s.system);
    const InputBounds bounds = input_bounds(s.sim_mode, sys);
    PageRun page;
    for (const PageInput id : kBoundsCheckOrder) {
        const InputDefinition& in = input_definition(id);
        const std::string key(in.key);
        const Range range = input_range(id, bounds, s.Ns, s.tt);
        const auto v = given.numbers.find(key);
        // A feed tray beyond the column is the core's own refusal ("Does Not Fit").
        const bool core_refuses = id == PageInput::feed_tray && v != given.numbers.end() && std::isfinite(v->second) &&
                                  std::abs(v->second) < 1e6 &&
                                  (std::trunc(v->second) < 1 || std::trunc(v->second) > s.Ns - 1);
        const auto refusal = [&](double x) {
            return value_outside_bounds_text(page_input_caption(id, sys), range, x, false);
        };
        if (!take_within(given.numbers, key, range, core_refuses, refusal, page.outside)) continue;
        // A whole value is taken by its whole part, as the window's input holds it.
        double& taken = given.numbers[key];
        taken = std::clamp(taken, -1e6, 1e6);
        if (in.whole) taken = std::trunc(taken);
        set_setting_value(s, id, taken);
    }
    // The intervention's after-values share the operating values' bounds; its
    // time outside the run is the core's own refusal, one that is no number
    // refused here.
    const InputDefinition& time = input_definition(PageInput::intervention_time);
    const std::string time_key(time.key);
    std::optional<double> at;
    if (const auto t = given.numbers.find(time_key); t != given.numbers.end()) {
        at = t->second;
        t->second = 0.0;  // the codec reads only finite numbers; the time given is set below
    }
    for (const PageInput id : kBoundsCheckOrder) {
        const InputDefinition& in = input_definition(id);
        if (!in.operating) continue;
        const Range range = input_range(id, bounds, s.Ns, s.tt);
        const auto refusal = [&](double x) {
            return value_outside_bounds_text(intervention_input_caption(id, sys, s.sim_mode), range, x, true);
        };
        take_within(given.numbers, "after-" + std::string(in.key), range, false, refusal, page.intervention_outside);
    }
    if (at && std::isnan(*at) && page.intervention_outside.empty())
        page.intervention_outside = value_outside_bounds_text(intervention_input_caption(time.id, sys, s.sim_mode),
                                                              InputBounds::intervention_time(s.tt), *at, false);
    take_control_within(given, s, page.outside);
    if (page.outside.empty()) page.outside = events_refused;
    page.run = built_or_thrown(build_run(given.texts, nullptr, given.numbers));
    if (given.name) page.run.settings.Sim_Name = *given.name;
    if (page.run.intervention && at) page.run.intervention->t_I = *at;
    return page;
}

// A run's settings (and its intervention's) as the page hands them over:
// the run codec's keys, the closed-loop column's among them.
val settings_value(const RunSettings& s, const std::optional<InterventionSettings>& iv = std::nullopt) {
    return value_of(settings_keys({s, iv}));
}

// ---------------------------------------------------------------- systems and inputs

// The values a system's choice loads: every run input but the simulated time.
val defaults_value(const SystemDefaults& d) {
    val o = val::object();
    for (const InputDefinition& in : kInputDefinitions)
        if (is_run_setting(in.id) && in.id != PageInput::simulation_time)
            o.set(std::string(in.key), input_default(in.id, d));
    return o;
}

val systems() {
    val list = val::array();
    for (const BinarySystem* sys : kSystems) {
        val o = val::object();
        o.set("name", std::string(sys->name));
        o.set("id", std::string(sys->key));
        o.set("lightComponent", std::string(sys->Sys_para.MVC));
        o.set("defaults", defaults_value(system_defaults(*sys)));
        list.call<void>("push", o);
    }
    return list;
}

val sim_modes() {
    val list = val::array();
    for (SimulationMode m : kSimulationModes) list.call<void>("push", std::string(to_string(m)));
    return list;
}

val operation_modes() {
    val list = val::array();
    for (OperationMode m : kOperationModes) list.call<void>("push", std::string(to_string(m)));
    return list;
}

// The keys of the simulation and operation modes beside the texts the page
// shows, in the window's order: a link or a file names a mode by its key.
template <class Mode, std::size_t N, class Key>
val keyed_choices(const Mode (&modes)[N], Key key) {
    val list = val::array();
    for (Mode m : modes) {
        val o = val::object();
        o.set("key", std::string(key(m)));
        o.set("text", std::string(to_string(m)));
        list.call<void>("push", o);
    }
    return list;
}

val choice_keys() {
    val o = val::object();
    o.set("simModes", keyed_choices(kSimulationModes, simulation_mode_key));
    o.set("operationModes", keyed_choices(kOperationModes, operation_mode_key));
    return o;
}

// The integration tolerances in the window's menu order: the key a run
// takes, the text the window shows, and the line a run's information shows.
val integration_tolerances() {
    val choices = val::array();
    for (IntegrationTolerance t : kIntegrationTolerances) {
        val o = val::object();
        o.set("key", std::string(tolerance_key(t)));
        o.set("text", std::string(to_string(t)));
        o.set("line", integration_tolerance_line(t));
        choices.call<void>("push", o);
    }
    val o = val::object();
    o.set("caption", std::string(kIntegrationToleranceCaption));
    o.set("choices", choices);
    return o;
}

// The unit alone, for charts and tooltips.
std::string bare_unit(PageInput in) {
    // Composition, feed tray, reflux and stages fall to the default and have no unit. The two
    // times differ: the length of a run is in minutes, the time of an intervention in seconds.
    switch (in) {
        case PageInput::feed_flow: return "L/h";
        case PageInput::feed_temperature: return "\u00B0C";
        case PageInput::reboiler_power: return "kW";
        case PageInput::reboiler_efficiency: return "%";
        case PageInput::simulation_time: return "min";
        case PageInput::intervention_time: return "s";
        default: return "";
    }
}

// A number as the window's input holds it.
struct Shown {
    double value;
    // Kept beside the value because a double cannot tell 7 from 7.0. bound() derives it (7.0 gives
    // false, 2.5 gives true), while input_table sets it by hand for start values that are to be
    // written as reals even when whole.
    bool real;
    std::string text() const { return input_number_text(value, real); }
};

// Whole numbers without a point, as the window shows bounds and start values.
Shown bound(double v) { return {v, std::trunc(v) != v}; }

// Whether the window writes an input's default as a real ("25.0"): the page
// loads the feed flow, the reboiler efficiency, the counts and the times as
// whole numbers; the intervention panel its feed flow as a real.
bool written_as_real(PageInput in, bool panel) {
    switch (in) {
        case PageInput::feed_flow: return panel;
        case PageInput::feed_composition:
        case PageInput::feed_temperature:
        case PageInput::reboiler_power:
        case PageInput::reflux: return true;
        default: return false;
    }
}

val input_spec(std::string_view key, PageInput in, const BinarySystem& sys, const InputCaption& caption, Shown min,
               Shown max, Shown def, bool whole) {
    val o = val::object();
    o.set("key", std::string(key));
    o.set("caption", caption.caption);
    o.set("unitSuffix", std::string(caption.unit_suffix));
    o.set("unit", bare_unit(in));
    o.set("showBounds", caption.show_bounds);
    o.set("captionLine", bounded_caption_line(in, caption, min.text(), max.text()));
    o.set("min", min.value);
    o.set("max", max.value);
    o.set("defaultValue", def.value);
    o.set("minText", min.text());
    o.set("maxText", max.text());
    o.set("defaultText", def.text());
    o.set("whole", whole);
    o.set("help", input_help(in, sys, min.text(), max.text()));
    return o;
}

val input_table(const std::string& sim_mode_text, const std::string& system, double stages, double tt) {
    if (!(std::abs(stages) < 1e6)) throw_js_error("the number of stages must be a number");
    const BinarySystem* sys = system_named(system);
    if (!sys) throw_js_error("unknown binary system \"" + system + "\"");
    const std::optional<SimulationMode> sim_mode = parse_simulation_mode_keyed(sim_mode_text);
    if (!sim_mode) throw_js_error("unknown simulation mode \"" + sim_mode_text + "\"");
    const InputBounds b = input_bounds(*sim_mode, *sys);
    const SystemDefaults& d = system_defaults(*sys);
    const int Ns = static_cast<int>(std::trunc(stages));
    const auto page = [&](PageInput in) { return page_input_caption(in, *sys); };

    // The page's inputs with the values the window loads for the system
    // (reals where it loads them as reals: reflux, power, composition, temperature).
    val inputs = val::array();
    for (const InputDefinition& in : kInputDefinitions) {
        if (!is_run_setting(in.id)) continue;
        const Range r = input_range(in.id, b, Ns, tt);
        const Shown def{input_default(in.id, d), written_as_real(in.id, false)};
        inputs.call<void>("push",
                          input_spec(in.key, in.id, *sys, page(in.id), bound(r.min), bound(r.max), def, in.whole));
    }

    // The intervention panel's, as it opens: the system's default operating
    // point, the time from 10 s to the end of the run (its end written as a real).
    val panel = val::array();
    const auto panel_caption = [&](PageInput in) { return intervention_input_caption(in, *sys, *sim_mode); };
    for (const InputDefinition& in : kInputDefinitions) {
        if (!in.operating) continue;
        const Range r = input_range(in.id, b, Ns, tt);
        const Shown def{input_default(in.id, d), written_as_real(in.id, true)};
        panel.call<void>("push", input_spec("after-" + std::string(in.key), in.id, *sys, panel_caption(in.id),
                                            bound(r.min), bound(r.max), def, false));
    }
    const InputDefinition& at = input_definition(PageInput::intervention_time);
    const Range time = input_range(at.id, b, Ns, tt);
    panel.call<void>("push", input_spec(at.key, at.id, *sys, panel_caption(at.id), {time.min, false}, {time.max, true},
                                        {input_default(at.id, d), false}, false));

    val table = val::object();
    table.set("simMode", sim_mode_text);
    table.set("system", std::string(sys->name));
    table.set("inputs", inputs);
    table.set("intervention", panel);
    return table;
}

val start_settings() { return settings_value(RunSettings{}); }

// The session's last run, as a sessionState() hands it back.
std::optional<RunSettings> last_run_of(const val& js_session) {
    if (!has(js_session, "last_run")) return std::nullopt;
    return page_run_of(js_session["last_run"]).run.settings;
}

// ---------------------------------------------------------------- what a run starts from

// What a run of `mode_text` starts from after the session `js_session` (a
// sessionState(); none before any run), and what that fixes of the page's
// settings: the core's rule (runs/run_start.h), the page's locks its own.
val start_fixes_value(const std::string& mode_text, const val& js_session) {
    const std::optional<OperationMode> mode = parse_operation_mode_keyed(mode_text);
    if (!mode) throw_js_error("unknown operation mode \"" + mode_text + "\"");
    int completed_runs = 0;
    std::optional<RunSettings> last_run;
    if (!js_session.isUndefined() && !js_session.isNull()) {
        completed_runs = count_of(js_session, "run_counter", 0, 1000000000);
        last_run = last_run_of(js_session);
    }
    const StartFixes fixes = start_fixes(*mode, completed_runs, last_run);
    val o = val::object();
    if (fixes.last_run) {
        o.set("system", std::string(system_by_name(fixes.last_run->system).key));
        o.set("sim-mode", std::string(simulation_mode_key(fixes.last_run->sim_mode)));
    }
    if (fixes.Ns) o.set("stages", *fixes.Ns);
    return o;
}

// ---------------------------------------------------------------- an input's text

// The window's judgement of an entry's text, from the core.
val check_input(const std::string& text, const val& spec) {
    val r = val::object();
    const InputStanding standing = typed_input_standing(text, number_or(spec, "min", NAN), number_or(spec, "max", NAN));
    if (standing != InputStanding::unreadable) r.set("value", text.empty() ? 0.0 : *read_input_number(text));
    r.set("ok", standing == InputStanding::within);
    switch (standing) {
        case InputStanding::within: r.set("message", std::string()); break;
        case InputStanding::unreadable: r.set("message", std::string(kInvalidNumberText)); break;
        case InputStanding::below:
        case InputStanding::above:
            r.set("message", range_text(text_or(spec, "minText", ""), text_or(spec, "maxText", "")));
            break;
    }
    return r;
}

// The window's correction of an entry's text on leaving it.
std::string correct_input(const std::string& text, const val& spec) {
    switch (left_input_standing(text, number_or(spec, "min", NAN), number_or(spec, "max", NAN))) {
        case InputStanding::unreadable: return text_or(spec, "defaultText", "");
        case InputStanding::below: return text_or(spec, "minText", "");
        case InputStanding::above: return text_or(spec, "maxText", "");
        case InputStanding::within: break;
    }
    return text;
}

// ---------------------------------------------------------------- checks

val check_name(const std::string& text) {
    // Lower-cased as the window does for ASCII; other letters are refused either way.
    std::string lowered = text;
    // Works byte by byte without a locale. The bytes of a multi-byte UTF-8 character are all above
    // the ASCII range, so they pass through unchanged.
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const std::string message = simulation_name_message(lowered, kSimulationNameLimit);
    val r = val::object();
    r.set("ok", message.empty());
    r.set("message", message);
    return r;
}

// The help of the page's choices and controls, the window's tooltips: each
// mode's by its text, the other controls' by name, and the abbreviations of
// the figures and tables.
val help_texts() {
    val sim_modes = val::object();
    for (SimulationMode m : kSimulationModes)
        sim_modes.set(std::string(to_string(m)), std::string(simulation_mode_help(m)));
    val operation_modes = val::object();
    for (OperationMode m : kOperationModes)
        operation_modes.set(std::string(to_string(m)), std::string(operation_mode_help(m)));
    val abbreviation_list = val::array();
    for (const Abbreviation& a : abbreviations()) {
        val o = val::object();
        o.set("term", std::string(a.term));
        o.set("meaning", std::string(a.meaning));
        abbreviation_list.call<void>("push", o);
    }
    val o = val::object();
    o.set("simModes", sim_modes);
    o.set("operationModes", operation_modes);
    o.set("system", std::string(kSystemHelp));
    o.set("restore", std::string(kRestoreHelp));
    o.set("intervention", std::string(kInterventionHelp));
    o.set("simulationName", std::string(kSimulationNameHelp));
    o.set("abbreviations", abbreviation_list);
    return o;
}

// ---------------------------------------------------------------- figures

val string_array(const auto& texts) {
    val a = val::array();
    for (std::string_view t : texts) a.call<void>("push", std::string(t));
    return a;
}

val range_end_js(const RangeEnd& end) {
    val o = val::object();
    o.set("kind", std::string(range_end_kind_name(end.kind)));
    if (end.kind != RangeEnd::Kind::fixed) o.set("field", std::string(end.field));
    o.set("value", end.value);
    return o;
}

val time_panel_value(const TimePanel& panel) {
    val families = val::array();
    for (const SeriesFamily& f : panel.families) {
        val o = val::object();
        o.set("field", std::string(f.field));
        o.set("label", std::string(f.label));
        o.set("style", std::string(line_style_name(f.style)));
        families.call<void>("push", o);
    }
    val o = val::object();
    o.set("title", std::string(panel.title));
    o.set("yLabel", std::string(panel.y_label));
    o.set("families", families);
    o.set("yLo", range_end_js(panel.y_lo));
    o.set("yHi", range_end_js(panel.y_hi));
    return o;
}

val control_panel_value(const ControlPanel& panel) {
    val curves = val::array();
    for (const ControlCurve& c : panel.curves) {
        val o = val::object();
        o.set("field", std::string(c.field));
        o.set("label", std::string(c.label));
        o.set("style", std::string(line_style_name(c.style)));
        o.set("colour", std::string(c.colour));
        o.set("axis", std::string(c.right_axis ? "right" : "left"));
        curves.call<void>("push", o);
    }
    val o = val::object();
    o.set("title", std::string(panel.title));
    o.set("yLabel", std::string(panel.y_label));
    if (!panel.right_label.empty()) o.set("rightLabel", std::string(panel.right_label));
    o.set("curves", curves);
    return o;
}

// The Control figure: its panels (the third by whether the temperature loop
// is on), the stage name its temperature label takes and its axes' room.
val control_description_value() {
    const ControlFigure& f = control_figure();
    val names = val::object();
    names.set("mark", std::string(kStageMark));
    names.set("reboiler", std::string(kReboilerName));
    names.set("trayPrefix", std::string(kTrayNamePrefix));
    val room = val::object();
    room.set("fraction", kControlRangePad);
    room.set("least", kControlRangeLeast);
    val o = val::object();
    o.set("number", f.number);
    o.set("name", std::string(f.name));
    o.set("levels", control_panel_value(f.levels));
    o.set("flows", control_panel_value(f.flows));
    o.set("temperature", control_panel_value(f.temperature));
    o.set("compositions", control_panel_value(f.compositions));
    o.set("stageNames", names);
    o.set("room", room);
    return o;
}

// What the result figures show, as the window's figures draw it
// (figures/figure_description.h).
val figure_description() {
    val figures = val::array();
    for (const TimeFigure& f : time_figures()) {
        val panels = val::array();
        for (const TimePanel& p : f.panels) panels.call<void>("push", time_panel_value(p));
        val o = val::object();
        o.set("number", f.number);
        o.set("name", std::string(f.name));
        o.set("panels", panels);
        figures.call<void>("push", o);
    }
    const DiagramFigure& d = diagram_figure();
    val lines = val::array();
    for (std::size_t i = 0; i < d.lines.size(); ++i) {
        val o = val::object();
        o.set("name", std::string(d.lines[i]));
        o.set("colour", std::string(kDiagramColours[i]));
        lines.call<void>("push", o);
    }
    val diagram = val::object();
    diagram.set("title", std::string(d.title));
    diagram.set("titleAfterIntervention", std::string(d.title_after_intervention));
    diagram.set("xLabel", std::string(d.x_label));
    diagram.set("yLabel", std::string(d.y_label));
    diagram.set("lines", lines);
    diagram.set("traysColour", std::string(kDiagramTraysColour));
    diagram.set("idealStagesColour", std::string(kDiagramIdealStagesColour));

    val scale = val::object();
    scale.set("from", kStageScaleFrom);
    scale.set("stops", string_array(kStageScaleStops));
    scale.set("end", kStageScaleEnd);
    val colours = val::object();
    colours.set("series", string_array(kSeriesColours));
    colours.set("cycle", string_array(kColourCycle));
    colours.set("stageScale", scale);

    val families = val::array();
    for (const ColourFamily& f : kRunColourFamilies) {
        val o = val::object();
        o.set("name", std::string(f.name));
        o.set("dark", std::string(f.dark));
        o.set("light", std::string(f.light));
        families.call<void>("push", o);
    }
    val overlay = val::object();
    overlay.set("families", families);
    overlay.set("allStagesUpTo", kOverlayStagesShown);

    val o = val::object();
    o.set("componentMark", std::string(kComponentMark));
    o.set("timeAxisLabel", std::string(kTimeAxisLabel));
    o.set("timeFigures", figures);
    o.set("diagram", diagram);
    o.set("control", control_description_value());
    o.set("colours", colours);
    o.set("overlay", overlay);
    return o;
}

// The colours of stages 1..stages of a run drawn alone.
val stage_colours(int stages) {
    val a = val::array();
    for (int n = 1; n <= stages; ++n) a.call<void>("push", hex_colour(run_stage_colour(n, stages)));
    return a;
}

// The colours of the run drawn k-th among others: its legend entry's, and
// its shown stages' from the top.
val run_colours(int k, int shown) {
    val stages = val::array();
    for (int i = 0; i < shown; ++i) stages.call<void>("push", hex_colour(run_family_colour(k, i, shown)));
    val o = val::object();
    o.set("legend", hex_colour(run_legend_colour(k)));
    o.set("stages", stages);
    return o;
}

val default_overlay_stages_of(int stages) {
    val a = val::array();
    for (int n : default_overlay_stages(stages)) a.call<void>("push", n);
    return a;
}

// The stop keys a page tells apart: a run that reached its time, and one
// the user stopped.
val stop_keys() {
    val o = val::object();
    o.set("end", std::string(stop_key(StopCause::none)));
    o.set("user", std::string(stop_key(StopCause::cancelled)));
    return o;
}

// What a run's downloads are named from: the saved files' own stem.
std::string run_file_stem_of(const std::string& name, int run_number, const std::string& mode) {
    const std::optional<OperationMode> m = parse_operation_mode_keyed(mode);
    if (!m) throw_js_error("\"" + mode + "\" is not an operation mode");
    return run_file_stem("", name, run_number, *m);
}

// The end of a run of `minutes` in seconds, as the core simulates it.
double run_end_seconds(double minutes) { return run_end_time(minutes); }

// The titles of the page's frames and the captions of its selectors, check
// button and buttons.
val page_captions() {
    val frames = val::object();
    frames.set("feed", std::string(kFeedFrameTitle));
    frames.set("column", std::string(kColumnFrameTitle));
    frames.set("simulation", std::string(kSimulationFrameTitle));
    val after_frames = val::object();
    after_frames.set("feed", std::string(kFeedAfterFrameTitle));
    after_frames.set("column", std::string(kColumnAfterFrameTitle));
    val o = val::object();
    o.set("system", std::string(kSystemCaption));
    o.set("simMode", std::string(kSimulationModeCaption));
    o.set("frames", frames);
    o.set("operationMode", std::string(kOperationModeCaption));
    o.set("intervention", std::string(kInterventionOptionsCaption));
    o.set("simulationName", std::string(kSimulationNameCaption));
    o.set("restore", std::string(kRestoreCaption));
    o.set("run", std::string(kRunCaption));
    o.set("interventionRun", std::string(kInterventionRunCaption));
    o.set("stop", std::string(kStopCaption));
    o.set("afterFrames", after_frames);
    return o;
}

// The information and warning lines before a run.
val page_lines(bool intervention) {
    val o = val::object();
    o.set("info", first_information_text());
    val warnings = val::array();
    // Gives three lines with an intervention and one without, the same layout warnings_value uses
    // after a run, so a line keeps its place when the report replaces it. The time line starts
    // from 0 because nothing has run yet.
    if (intervention) {
        warnings.call<void>("push", std::string(kNoWarning1Text));
        warnings.call<void>("push", std::string(kNoWarning2Text));
        warnings.call<void>("push", intervention_time_text(0));
    } else {
        warnings.call<void>("push", std::string(kNoWarningText));
    }
    o.set("warnings", warnings);
    o.set("defaultName", std::string(kDefaultSimulationName));
    o.set("nameLimit", static_cast<double>(kSimulationNameLimit));
    return o;
}

// The window's message for settings the core refuses (or a value outside
// the bounds the window holds it to), or null.
val check_settings(const ModuleSession& st, const val& js_settings) {
    const PageRun page = page_run_of(js_settings);
    const RunSettings& s = page.run.settings;
    if (!page.outside.empty()) return val(page.outside);
    const RunSession& session = st.session;
    if (const auto refused = check_run_request(session, {s, std::nullopt})) return val(refused->text);
    if (!page.intervention_outside.empty()) return val(page.intervention_outside);
    if (const auto refused = check_run_request(session, {s, page.run.intervention})) return val(refused->text);
    return val::null();
}

// ---------------------------------------------------------------- the report

val series_value(const ResultSeries& s) {
    val list = val::array();
    const std::size_t rows = s.size();
    std::vector<double> column(rows);
    for (const SeriesField& f : kSeriesFields) {
        val entry = val::object();
        entry.set("name", std::string(f.name));
        entry.set("unit", std::string(f.unit));
        entry.set("extent", std::string(series_extent_key(f.extent)));
        val values = val::array();
        const std::size_t width = extent_width(f.extent, s.Ns);
        for (std::size_t j = 0; j < width; ++j) {
            for (std::size_t i = 0; i < rows; ++i) column[i] = field_values(s, f, i)[j];
            values.call<void>("push", float64_array(column));
        }
        entry.set("values", values);
        list.call<void>("push", entry);
    }
    return list;
}

val line_value(const char* name, std::vector<double> x, std::vector<double> y) {
    val o = val::object();
    o.set("name", std::string(name));
    o.set("x", float64_array(x));
    o.set("y", float64_array(y));
    return o;
}

// The McCabe-Thiele figure's quantities and lines, as the window draws them.
val mccabe_thiele_value(const RunReport& r) {
    const McCabeThiele& mt = r.mt;
    val o = val::object();
    o.set("xD", mt.xD);
    o.set("xB", mt.xB);
    o.set("zF", mt.zF);
    o.set("q", mt.q);
    val xint = val::array();
    xint.call<void>("push", mt.xint[0]);
    xint.call<void>("push", mt.xint[1]);
    o.set("xint", xint);
    o.set("after_intervention", r.intervention.has_value());
    std::vector<double> eq_x(101), eq_y(101);
    for (int j = 0; j <= 100; ++j) {
        eq_x[j] = j * 0.01;
        eq_y[j] = EquilibriumXY(*r.system, eq_x[j], 760.0);
    }
    val lines = val::array();
    lines.call<void>("push", line_value("q-line", {mt.zF, mt.xint[0]}, {mt.zF, mt.xint[1]}));
    lines.call<void>("push", line_value("diagonal", {0.0, 0.5, 1.0}, {0.0, 0.5, 1.0}));
    lines.call<void>("push", line_value("equilibrium curve", eq_x, eq_y));
    lines.call<void>("push", line_value("stripping operating line", {mt.xB, mt.xint[0]}, {mt.xB, mt.xint[1]}));
    lines.call<void>("push", line_value("rectifying operating line", {mt.xD, mt.xint[0]}, {mt.xD, mt.xint[1]}));
    o.set("lines", lines);
    // Drawn on request ("Show trays"): the end state's trays (x and y of every
    // stage at the last kept second) and the staircase of ideal stages.
    std::vector<double> tray_x, tray_y;
    if (!r.series.x_val.empty()) {
        tray_x = r.series.x_val.back();
        tray_y = r.series.y_val.back();
        tray_y.resize(std::min(tray_x.size(), tray_y.size()));
        tray_x.resize(tray_y.size());
    }
    val trays = line_value("trays", tray_x, tray_y);
    val names = val::array();
    for (std::size_t n = 0; n < tray_x.size(); ++n)
        names.call<void>("push", tray_name(static_cast<int>(n), static_cast<int>(tray_x.size())));
    trays.set("names", names);
    o.set("trays", trays);
    IdealStages stages = ideal_stages(*r.system, mt);
    o.set("ideal_stages", line_value("ideal stages", std::move(stages.x), std::move(stages.y)));
    return o;
}

val texts_value(const std::vector<DiagramText>& texts) {
    val list = val::array();
    for (const DiagramText& t : texts) {
        val o = val::object();
        o.set("tag", t.tag);
        o.set("text", t.text);
        o.set("x", t.x);
        o.set("y", t.y);
        o.set("output", t.output);
        list.call<void>("push", o);
    }
    return list;
}

// The warning lines as the window shows them.
val warning_lines(const RunReport& r) {
    val lines = val::array();
    if (r.intervention) {
        lines.call<void>("push", std::string(r.warnings.first ? kWarning1Text : kNoWarning1Text));
        lines.call<void>("push", std::string(r.warnings.second ? kWarning2Text : kNoWarning2Text));
        lines.call<void>("push", intervention_time_text(static_cast<int>(std::trunc(r.intervention->t2))));
    } else {
        lines.call<void>("push", std::string(r.warnings.first ? kPlainWarningText : kNoWarningText));
    }
    return lines;
}

// The run's report: the run codec's map (the batch program's summary of the
// run, its names and values) with its settings under the run keys, and what
// the page draws and shows besides.
val report_value(const RunReport& r, const std::string& info, const std::string& tables_text) {
    const ResultSeries& s = r.series;
    val o = value_of(report_keys(r));
    o.set("refused", false);
    o.set("settings",
          settings_value(r.settings, r.intervention ? std::optional(r.intervention->settings) : std::nullopt));
    if (r.intervention) {
        const InterventionReport& ir = *r.intervention;
        val iv = val::object();
        iv.set("phase1_last_row", static_cast<double>(ir.phase1_last_row));
        iv.set("phase1_stop_reason", std::string(stop_key(ir.phase1_end.cause)));
        o.set("intervention", iv);
        o.set("intervention_line", intervention_time_text(static_cast<int>(std::trunc(ir.t2))));
    }
    o.set("warning_lines", warning_lines(r));
    o.set("info", info);
    o.set("t", float64_array(s.t_val));
    val series = series_value(s);
    push_closed_loop_series(series, r);
    o.set("series", series);
    // The fourth figure of a run of the column with drum, sump and controllers.
    if (r.closed_loop) o.set("control", control_figure_value(r));
    o.set("mccabe_thiele", mccabe_thiele_value(r));
    o.set("diagram_texts", texts_value(diagram_texts(r)));
    val replay = val::array();
    for (std::size_t row = 0; row < s.size(); ++row) replay.call<void>("push", texts_value(diagram_texts_at(r, row)));
    o.set("replay_texts", replay);
    o.set("tables_text", tables_text);
    return o;
}

// ---------------------------------------------------------------- step test and scores

// A step test as the page asks for it: the input stepped, by how much and
// when, the output whose response is fitted, and the closed-loop time
// constant of the PI settings (the rule's default when none is given).
struct PageStepTest {
    StepPlan step;
    ResponseOutput output;
    std::optional<double> tauc;
};

std::optional<double> closed_loop_time_constant_of(const val& js, const char* key) {
    if (!has(js, key)) return std::nullopt;
    const double tauc = number_or(js, key, NAN);
    if (!(tauc >= 0.0) || !std::isfinite(tauc))
        throw_js_error("\"" + std::string(key) + "\" must be a time of 0 s or more");
    return tauc;
}

std::optional<PageStepTest> step_test_of(const val& js) {
    if (js.isUndefined() || js.isNull()) return std::nullopt;
    PageStepTest t;
    const std::string input = text_or(js, "input", "");
    const auto parsed = parse_step_input(input);
    if (!parsed) throw_js_error("the step test's input \"" + input + "\" is not one of " + step_input_choices());
    t.step.input = *parsed;
    t.step.size = number_or(js, "size", NAN);
    t.step.time = number_or(js, "at", NAN);
    if (!std::isfinite(t.step.size) || !std::isfinite(t.step.time))
        throw_js_error("the step test's \"size\" and \"at\" must be numbers");
    auto output = parse_response_output(text_or(js, "output", ""));
    if (const auto* why = std::get_if<std::string>(&output)) throw_js_error(*why);
    t.output = std::get<ResponseOutput>(std::move(output));
    t.tauc = closed_loop_time_constant_of(js, "closedLoopTimeConstant");
    return t;
}

val simc_value(const SimcSettings& s) {
    val o = val::object();
    o.set("closedLoopTimeConstant", s.closed_loop_time_constant);
    o.set("gain", s.gain);
    o.set("resetTime", s.reset_time);
    return o;
}

val temperature_loop_value(const RunReport& r, const PageStepTest& t, const StepTestResult& s) {
    const auto tuned = temperature_loop_tuning(r.settings, s.step, t.output, s.fit.model, t.tauc);
    val o = val::object();
    if (const auto* why = std::get_if<std::string>(&tuned)) {
        o.set("fault", *why);
        return o;
    }
    const TemperatureLoopTuning& loop = std::get<TemperatureLoopTuning>(tuned);
    o.set("handle", std::string(handle_key(loop.handle)));
    o.set("stage", loop.stage);
    o.set("gain", loop.gain);
    o.set("resetTime", loop.reset_time);
    return o;
}

// The step test of a run just made: the response, the fitted model drawn
// at every kept time from the first point fitted (NaN before), its residual
// and the PI settings; or why there is none ("fault").
val step_test_value(const RunReport& r, const PageStepTest& t) {
    val o = val::object();
    o.set("input", std::string(step_input_key(t.step.input)));
    o.set("output", t.output.text);
    const auto analysed = analyse_step_test(r, t.step, t.output, t.tauc);
    if (const auto* why = std::get_if<std::string>(&analysed)) {
        o.set("fault", *why);
        return o;
    }
    const StepTestResult& s = std::get<StepTestResult>(analysed);
    const FopdtFit& f = s.fit;
    o.set("at", s.step.time);
    o.set("size", s.step.size);
    o.set("before", s.before);
    val model = val::object();
    model.set("gain", f.model.gain);
    model.set("timeConstant", f.model.time_constant);
    model.set("deadTime", f.model.dead_time);
    o.set("model", model);
    o.set("y0", f.y0);
    o.set("residualRms", f.residual_rms);
    o.set("residualRelative", f.residual_relative);
    o.set("points", static_cast<double>(f.points));
    o.set("firstTime", f.first_time);
    std::vector<double> fitted(s.response.t.size(), NAN);
    for (std::size_t i = 0; i < fitted.size(); ++i)
        if (s.response.t[i] >= f.first_time)
            fitted[i] = fopdt_value(f.model, f.y0, s.step.time, s.step.size, s.response.t[i]);
    o.set("response", float64_array(s.response.y));
    o.set("fitted", float64_array(fitted));
    o.set("simc", simc_value(s.simc));
    o.set("temperatureLoop", temperature_loop_value(r, t, s));
    return o;
}

val optional_number(const std::optional<double>& v) { return v ? val(*v) : val::null(); }

// The scores of a closed-loop run's loops after its first event (none for
// a run of the built-in column).
val loop_scores_value(const RunReport& r) {
    val list = val::array();
    for (const LoopScores& l : closed_loop_scores(r)) {
        val o = val::object();
        o.set("loop", std::string(loop_key(l.loop)));
        o.set("kind", std::string(l.kind == ResponseKind::set_point ? "set point" : "disturbance"));
        o.set("eventTime", l.event_time);
        o.set("iae", l.scores.iae);
        o.set("ise", l.scores.ise);
        o.set("peakDeviation", l.scores.peak_deviation);
        o.set("peakTime", l.scores.peak_time);
        o.set("overshootPercent", optional_number(l.scores.overshoot_percent));
        o.set("riseTime", optional_number(l.scores.rise_time));
        o.set("settlingTime", optional_number(l.scores.settling_time));
        list.call<void>("push", o);
    }
    return list;
}

// The PI settings by the SIMC rule for a model the page holds (a fitted
// one) and a closed-loop time constant (the rule's default when none).
val simc_settings(const val& js_model, const val& js_tauc) {
    FopdtModel m;
    m.gain = number_or(js_model, "gain", NAN);
    m.time_constant = number_or(js_model, "timeConstant", NAN);
    m.dead_time = number_or(js_model, "deadTime", NAN);
    if (!std::isfinite(m.gain) || m.gain == 0.0) throw_js_error("the model's gain must be a number other than 0");
    if (!(m.time_constant > 0.0) || !std::isfinite(m.time_constant))
        throw_js_error("the model's time constant must be above 0 s");
    if (!(m.dead_time >= 0.0) || !std::isfinite(m.dead_time))
        throw_js_error("the model's dead time must be 0 s or more");
    val holder = val::object();
    if (!js_tauc.isUndefined() && !js_tauc.isNull()) holder.set("closedLoopTimeConstant", js_tauc);
    const auto tauc = closed_loop_time_constant_of(holder, "closedLoopTimeConstant");
    if (tauc && *tauc + m.dead_time <= 0.0)
        throw_js_error("a closed-loop time constant of 0 s needs a dead time above 0 s");
    return simc_value(simc_pi(m, tauc));
}

// The inputs a step test of a run of these settings steps (the built-in
// column's without settings), by their keys: those the core can add a step of.
val step_inputs(const val& js_settings) {
    const RunSettings settings = page_run_of(js_settings).run.settings;
    val list = val::array();
    for (int i = 0; i <= static_cast<int>(StepInput::bottoms_flow); ++i) {
        RunSettings s = settings;
        std::optional<InterventionSettings> intervention;
        const StepPlan probe{static_cast<StepInput>(i), 1.0, 60.0};
        if (add_step(s, intervention, probe).empty()) list.call<void>("push", std::string(step_input_key(probe.input)));
    }
    return list;
}

// ---------------------------------------------------------------- the run

// Calls the page's progress callback about once per simulated second; its
// false (or the end time) stops the integration there.
struct Progress {
    val callback;
    double end_time;
    double next_report = 0.0;

    bool operator()(double t) {
        // Comes before the callback test so that the end time also holds for a page that passes no
        // callback.
        if (t >= end_time) return false;
        if (callback.isUndefined() || callback.isNull() || t < next_report) return true;
        // Moves to the next whole second after t and does not catch up on skipped ones: a call at
        // 3.4 sets 4.0, and if the next step lands on 7.2 the page is called once and then not
        // before 8.0.
        next_report = std::floor(t) + 1.0;
        const val answer = callback(t);
        // Nothing but a real false stops the run. A callback that returns nothing gives undefined,
        // and the integration goes on.
        return !(answer.isFalse());
    }
};

val refused_value(const std::string& message, const std::string& detail) {
    val o = val::object();
    o.set("refused", true);
    o.set("message", message);
    o.set("detail", detail);
    return o;
}

val run(ModuleSession& st, const val& request) {
    const RunningGuard running(st);
    const PageRun page = page_run_of(request["settings"]);
    if (!page.outside.empty()) return refused_value(page.outside, "a value outside its bounds");
    RunRequest req{page.run.settings, page.run.intervention};
    const std::optional<PageStepTest> step_test = step_test_of(request["stepTest"]);
    if (step_test) {
        if (const std::string fault = add_step(req.settings, req.intervention, step_test->step); !fault.empty())
            return refused_value(fault, "the step test's input");
        if (const std::string fault = response_output_fault(step_test->output, req.settings); !fault.empty())
            return refused_value(fault, "the step test's output");
    }
    const double end_time = number_or(request, "endTime", INFINITY);
    if (std::isnan(end_time)) throw_js_error("\"endTime\" must be a time in seconds, not NaN");
    const val callback = request["progress"];
    if (!callback.isUndefined() && !callback.isNull() && type_of(callback) != "function")
        throw_js_error("\"progress\" must be a function, not a " + type_of(callback));

    RunFront front;
    std::string tables_text;
    front.report_line = [&](std::string_view line) {
        if (line.rfind("Time:", 0) == 0) return;  // the runtime is in the report
        tables_text.append(line);
        tables_text += '\n';
    };
    RunPipeline pipeline(st.session, front);

    RunHooks hooks;
    hooks.console = [](std::string_view) {};
    Progress progress{callback, end_time};
    hooks.progress = [&progress](double t) { return progress(t); };

    // The settings' refusal comes before an intervention value outside its bounds, as the check does.
    if (const auto refused = check_run_request(st.session, {req.settings, std::nullopt}))
        return refused_value(refused->text, refused->detail);
    if (!page.intervention_outside.empty())
        return refused_value(page.intervention_outside, "a value outside its bounds");
    RunResult result;
    try {
        result = pipeline.run(req, std::string(), hooks);
    } catch (const ModuleError&) {
        throw;
    } catch (const std::exception& e) {
        throw_js_error(run_failed_text(e.what()));
    }
    if (const auto* refused = std::get_if<RunRefused>(&result)) return refused_value(refused->text, refused->detail);
    if (const auto* failed = std::get_if<RunFailed>(&result)) throw_js_error(failed->text);
    const RunCompleted& done = std::get<RunCompleted>(result);
    st.last_series = done.report.series;
    val report = report_value(done.report, done.saved.info, tables_text);
    report.set("workbook", workbook_value(done.report, done.tables));
    if (step_test) report.set("step_test", step_test_value(done.report, *step_test));
    report.set("loop_scores", loop_scores_value(done.report));
    return report;
}

// ---------------------------------------------------------------- series files

std::string last_series_csv(const ModuleSession& st) {
    if (!st.last_series) return std::string();
    const std::optional<ClosedLoopReport>& closed_loop = st.session.last_closed_loop;
    return series_csv(*st.last_series, closed_loop ? &*closed_loop : nullptr);
}

// A series handed back from JavaScript (a report's t, stages and series).
std::string series_csv_of(const val& js) {
    ResultSeries s;
    s.Ns = count_of(js, "stages", 3, 1000);
    s.t_val = doubles_of(js["t"], "\"t\"");
    const std::size_t rows = s.t_val.size();
    const val given = js["series"];
    if (!val::global("Array").call<bool>("isArray", given)) throw_js_error("\"series\" must be an array of fields");
    const auto n_given = given["length"].as<unsigned>();
    for (const SeriesField& f : kSeriesFields) {
        val entry = val::undefined();
        for (unsigned k = 0; k < n_given; ++k)
            if (text_or(given[k], "name", "") == f.name) entry = given[k];
        if (entry.isUndefined()) throw_js_error(std::string("the series has no \"") + f.name + "\"");
        const std::size_t width = extent_width(f.extent, s.Ns);
        const val columns = entry["values"];
        if (!val::global("Array").call<bool>("isArray", columns) || columns["length"].as<std::size_t>() != width)
            throw_js_error(std::string("the series \"") + f.name + "\" has the wrong number of columns");
        std::vector<std::vector<double>> cols;
        for (std::size_t j = 0; j < width; ++j) {
            cols.push_back(doubles_of(columns[j], std::string("the series \"") + f.name + "\""));
            if (cols.back().size() != rows)
                throw_js_error(std::string("the series \"") + f.name + "\" is not as long as t");
        }
        if (f.rows) {
            SeriesRows& target = s.*f.rows;
            target.assign(rows, std::vector<double>(width));
            for (std::size_t i = 0; i < rows; ++i)
                for (std::size_t j = 0; j < width; ++j) target[i][j] = cols[j][i];
        } else {
            s.*f.scalars = cols.front();
        }
    }
    return series_csv(s, closed_loop_columns_of(given, rows));
}

// ---------------------------------------------------------------- the session's state

val session_state(const ModuleSession& st) {
    const RunSession& session = st.session;
    val o = val::object();
    o.set("run_counter", session.app.runcounter);
    val w = val::object();
    w.set("first", session.app.warnings.first);
    w.set("second", session.app.warnings.second);
    o.set("warnings", w);
    if (session.steady_profile) {
        val p = val::object();
        p.set("stages", session.steady_profile->Ns);
        p.set("values", number_array(session.steady_profile->values));
        o.set("steady_profile", p);
    }
    if (session.last_run) {
        // The settings Restore and a continuation take: the name and the
        // simulated time are not among them.
        val last = settings_value(*session.last_run);
        last.delete_("name");
        last.delete_("time");
        o.set("last_run", last);
    }
    write_closed_loop_session(o, session);
    return o;
}

void reset_session(ModuleSession& st) {
    refuse_while_running(st, "reset()");
    st.session = RunSession{};
    st.last_series.reset();
}

void restore_session(ModuleSession& st, const val& js) {
    refuse_while_running(st, "restore()");
    RunSession session;
    session.app.runcounter = count_of(js, "run_counter", 0, 1000000000);
    if (has(js, "warnings")) {
        session.app.warnings.first = flag_or(js["warnings"], "first", false);
        session.app.warnings.second = flag_or(js["warnings"], "second", false);
    }
    if (has(js, "steady_profile")) {
        SteadyProfile p;
        p.Ns = count_of(js["steady_profile"], "stages", 3, 1000);
        p.values = doubles_of(js["steady_profile"]["values"], "the steady profile's values");
        if (p.values.size() != SteadyProfile::stored_size(p.Ns) && p.values.size() != SteadyProfile::builtin_size(p.Ns))
            throw_js_error("the steady profile has " + std::to_string(p.values.size()) + " values, not those of " +
                           std::to_string(p.Ns) + " stages");
        session.steady_profile = std::move(p);
    }
    session.last_run = last_run_of(js);
    read_closed_loop_session(js, session);
    st.session = std::move(session);
    st.last_series.reset();
}

// Every function the page calls returns its result or an error value,
// never a JavaScript exception (post.js throws the error as an Error).
val systems_raw() {
    return guarded([] { return systems(); });
}
val input_table_raw(const std::string& sim_mode, const std::string& system, double stages, double tt) {
    return guarded([&] { return input_table(sim_mode, system, stages, tt); });
}
val start_fixes_raw(const std::string& mode, const val& js_session) {
    return guarded([&] { return start_fixes_value(mode, js_session); });
}
val check_input_raw(const std::string& text, const val& spec) {
    return guarded([&] { return check_input(text, spec); });
}
val run_file_stem_raw(const std::string& name, int run_number, const std::string& mode) {
    return guarded([&] { return val(run_file_stem_of(name, run_number, mode)); });
}
val correct_input_raw(const std::string& text, const val& spec) {
    return guarded([&] { return val(correct_input(text, spec)); });
}
val check_settings_raw(const ModuleSession& st, const val& settings) {
    return guarded([&] { return check_settings(st, settings); });
}
val run_raw(ModuleSession& st, const val& request) {
    return guarded([&] { return run(st, request); });
}
val simc_settings_raw(const val& model, const val& tauc) {
    return guarded([&] { return simc_settings(model, tauc); });
}
val step_inputs_raw(const val& settings) {
    return guarded([&] { return step_inputs(settings); });
}
val series_csv_raw(const val& js) {
    return guarded([&] { return val(series_csv_of(js)); });
}
val restore_session_raw(ModuleSession& st, const val& js) {
    return guarded([&] {
        restore_session(st, js);
        return val::undefined();
    });
}
val reset_session_raw(ModuleSession& st) {
    return guarded([&] {
        reset_session(st);
        return val::undefined();
    });
}

}  // namespace

EMSCRIPTEN_BINDINGS(corvane_core) {
    emscripten::function("systemsRaw", &systems_raw);
    emscripten::function("simModes", &sim_modes);
    emscripten::function("operationModes", &operation_modes);
    emscripten::function("integrationTolerances", &integration_tolerances);
    emscripten::function("choiceKeys", &choice_keys);
    emscripten::function("inputTableRaw", &input_table_raw);
    emscripten::function("startSettings", &start_settings);
    emscripten::function("startFixesRaw", &start_fixes_raw);
    emscripten::function("checkInputRaw", &check_input_raw);
    emscripten::function("correctInputRaw", &correct_input_raw);
    emscripten::function("checkName", &check_name);
    emscripten::function("pageCaptions", &page_captions);
    emscripten::function("pageLines", &page_lines);
    emscripten::function("helpTexts", &help_texts);
    emscripten::function("stopKeys", &stop_keys);
    emscripten::function("figureDescription", &figure_description);
    emscripten::function("stageColours", &stage_colours);
    emscripten::function("runColours", &run_colours);
    emscripten::function("defaultOverlayStages", &default_overlay_stages_of);
    emscripten::function("runEndTime", &run_end_seconds);
    emscripten::function("runFileStemRaw", &run_file_stem_raw);
    emscripten::function("simcSettingsRaw", &simc_settings_raw);
    emscripten::function("stepInputsRaw", &step_inputs_raw);
    emscripten::function("seriesCsvRaw", &series_csv_raw);
    // The page's session (post.js wraps it as Session).
    emscripten::class_<ModuleSession>("SessionRaw")
        .constructor<>()
        .function("checkSettingsRaw", &check_settings_raw)
        .function("runRaw", &run_raw)
        .function("lastSeriesCsv", &last_series_csv)
        .function("state", &session_state)
        .function("restoreRaw", &restore_session_raw)
        .function("resetRaw", &reset_session_raw);
}

}  // namespace corvane::web
