/*
 * Carries the closed-loop column's data between JavaScript objects and the core's types, taking
 * captions, units and ranges from the core. The two functions registered with Embind run inside
 * guarded, so a refusal thrown below them comes back as an error object. The rest work on objects
 * and lists passed in by C++ callers. Writers and readers depend on each other's format: the
 * closedLoop flag put on a series is what closed_loop_columns_of filters by, and closed_loop_end
 * is read back in the shape it was written in.
 */
#include "closed_loop_bindings.h"

#include <emscripten/bind.h>

#include <cmath>
#include <optional>
#include <string_view>

#include "figures/figure_description.h"
#include "js_values.h"
#include "model/drum_sump_layout.h"
#include "runs/closed_loop_series.h"
#include "runs/control_inputs.h"
#include "runs/run_events.h"
#include "session/control_keys.h"
#include "texts/page_texts.h"

namespace corvane::web {

namespace {

// Embind turns a std::string into a JavaScript string, so a view is copied into one before it is
// set on a val.
std::string str(std::string_view s) { return std::string(s); }

val choice(std::string_view key, std::string_view text) {
    val o = val::object();
    o.set("key", str(key));
    o.set("text", str(text));
    return o;
}

// The configuration and the temperature loop's choices of `js` under their
// run keys, read by the run codec (the rest as a run starts with them).
ClosedLoopSettings choices_of(const val& js) {
    RunSettings s;
    // The keys are applied in this order, whatever order js holds them in. A key that is absent,
    // undefined or null keeps its default, and text_or refuses a value that is not a string.
    for (const char* key : {"top", "bottom", "temperature-loop", "temperature-on"}) {
        if (!has(js, key)) continue;
        if (const batch::OptionCheck refused = batch::apply_control_text(key, text_or(js, key, ""), s))
            throw_js_error(refused->message);
    }
    return s.closed_loop;
}

// ---------------------------------------------------------------- the control panel's table

// The panel's inputs for a column of `stages` stages and the configuration
// `js_choices`: each with its caption, unit, bounds and the value a run
// starts with, written as the window's panel writes them.
val control_table(double stages, const val& js_choices) {
    // Written as a negated comparison so that NaN, which fails every comparison, is refused along
    // with infinities. The limit also keeps the cast to int below in range; a fraction is cut, so
    // 12.7 becomes 12.
    if (!(std::abs(stages) < 1e6)) throw_js_error("the number of stages must be a number");
    const int Ns = static_cast<int>(std::trunc(stages));
    const ClosedLoopSettings c = choices_of(js_choices);
    val inputs = val::array();
    for (const ControlInputDefinition& d : kControlInputs) {
        const Range r = control_input_range(d.id, Ns);
        // An input for which the choices give no value starts at its lower bound.
        const double def = control_setting_value(c, d.id).value_or(r.min);
        // Bounds written as the window's captions write them: whole numbers without a point.
        const auto bound = [](double v) { return input_number_text(v, std::trunc(v) != v); };
        const InputCaption caption{str(d.caption), control_input_unit(d.id, c), true};
        const std::string_view unit = caption.unit_suffix;
        val o = val::object();
        o.set("key", str(d.key));
        o.set("caption", caption.caption);
        o.set("unitSuffix", str(caption.unit_suffix));
        // Drops one leading space, so a suffix of " kW" would give "kW". The empty test has to
        // come first, because front() on an empty view is undefined.
        o.set("unit", str(unit.substr(!unit.empty() && unit.front() == ' ' ? 1 : 0)));
        o.set("showBounds", true);
        const std::string min_text = bound(r.min);
        const std::string max_text = bound(r.max);
        o.set("captionLine", caption_line(caption, min_text, max_text));
        o.set("min", r.min);
        o.set("max", r.max);
        o.set("minText", min_text);
        o.set("maxText", max_text);
        o.set("defaultValue", def);
        // Here the input's kind decides the format, not the value as for the bounds: a default of
        // 40 for an input that is not whole is still written as a fractional one.
        o.set("defaultText", input_number_text(def, !d.whole));
        o.set("whole", d.whole);
        // An index into the groups array built below, which therefore has to keep the order of
        // kControlGroupTitles.
        o.set("group", control_input_group(d.id));
        o.set("help", caption_line(control_caption(d, c), min_text, max_text));
        inputs.call<void>("push", o);
    }
    val models = val::array();
    for (ColumnModel m : kColumnModels) models.call<void>("push", choice(model_key(m), to_string(m)));
    val tops = val::array();
    // The configurations and handles are listed by hand here and below, so a new enumerator
    // reaches the page only once it is added to its list.
    for (TopConfiguration t :
         {TopConfiguration::RefluxRatio, TopConfiguration::RefluxFlow, TopConfiguration::DistillateFlow})
        tops.call<void>("push", choice(configuration_key(t), to_string(t)));
    val bottoms = val::array();
    for (BottomConfiguration b : {BottomConfiguration::ReboilerPower, BottomConfiguration::BottomsFlow})
        bottoms.call<void>("push", choice(configuration_key(b), to_string(b)));
    val handles = val::array();
    for (TemperatureHandle h : {TemperatureHandle::Duty, TemperatureHandle::Reflux})
        handles.call<void>("push", choice(handle_key(h), to_string(h)));
    val groups = val::array();
    for (std::string_view g : kControlGroupTitles) groups.call<void>("push", str(g));

    val o = val::object();
    o.set("modelCaption", str(kColumnModelCaption));
    o.set("models", models);
    o.set("groups", groups);
    o.set("topCaption", str(kTopConfigurationCaption));
    o.set("tops", tops);
    o.set("bottomCaption", str(kBottomConfigurationCaption));
    o.set("bottoms", bottoms);
    o.set("temperatureLoopCaption", str(kTemperatureLoopOnCaption));
    o.set("handleCaption", str(kTemperatureHandleCaption));
    o.set("handles", handles);
    o.set("atStartCaption", str(kTemperatureAtStartCaption));
    o.set("eventsCaption", str(kEventsCaption));
    o.set("eventsExample", str(kEventsExample));
    o.set("inputs", inputs);
    return o;
}

// An events entry's text as the core reads it: its fault while typing
// ("" when it reads), the refusal a run would give, and the events in the
// core's own writing.
val check_events(const std::string& text) {
    // Holds either the fault as a string or the events read, and the branch below tells them
    // apart. The member "text" is set only on success, so the page has to look at "ok" before
    // using it.
    const auto parsed = parse_events(text);
    val o = val::object();
    if (const std::string* fault = std::get_if<std::string>(&parsed)) {
        o.set("ok", false);
        o.set("message", *fault);
        o.set("refusal", events_refusal_text(*fault));
    } else {
        o.set("ok", true);
        o.set("message", std::string());
        o.set("refusal", std::string());
        o.set("text", events_text(std::get<std::vector<RunEvent>>(parsed)));
    }
    return o;
}

// The lambda may capture by reference because guarded calls it before returning.
val control_table_raw(double stages, const val& choices) {
    return guarded([&] { return control_table(stages, choices); });
}
val check_events_raw(const std::string& text) {
    return guarded([&] { return check_events(text); });
}

}  // namespace

// ---------------------------------------------------------------- settings

// The caption a refusal names an input by: its group's title and its own
// ("Drum Level Loop Gain").
InputCaption control_caption(const ControlInputDefinition& d, const ClosedLoopSettings& c) {
    return {str(kControlGroupTitles[control_input_group(d.id)]) + " " + str(d.caption), control_input_unit(d.id, c),
            true};
}

// ---------------------------------------------------------------- the report

// The run's Control figure as the figures' description has it: its three
// panels, the temperature's label naming the loop's stage.
val control_figure_value(const RunReport& r) {
    // A closed-loop report without a single row of vessels counts as having no figure, the same as
    // no report.
    if (!r.closed_loop || r.closed_loop->vessels.empty()) return val::undefined();
    const TemperatureLoop& t = r.closed_loop->control.temperature;
    val panels = val::array();
    // Whether the temperature loop is on decides which panels the core returns.
    for (const ControlPanel* p : control_panels(t.on)) {
        val curves = val::array();
        for (const ControlCurve& c : p->curves) {
            val o = val::object();
            o.set("name", str(c.label));
            // The label is for display, while this field name is the link to the series holding
            // the curve's values.
            o.set("series", str(c.field));
            o.set("dashed", c.style == LineStyle::dashed);
            o.set("colour", str(c.colour));
            o.set("rightAxis", c.right_axis);
            curves.call<void>("push", o);
        }
        val o = val::object();
        o.set("title", str(p->title));
        o.set("xLabel", str(kTimeAxisLabel));
        o.set("yLabel", with_stage(p->y_label, t.stage, r.settings.Ns));
        o.set("rightLabel", str(p->right_label));
        o.set("curves", curves);
        panels.call<void>("push", o);
    }
    val o = val::object();
    o.set("title", str(control_figure().name));
    o.set("panels", panels);
    return o;
}

void push_closed_loop_series(val& list, const RunReport& r) {
    if (!r.closed_loop) return;
    for (const NamedColumn& c : closed_loop_named_columns(*r.closed_loop)) {
        val entry = val::object();
        entry.set("name", c.name);
        entry.set("unit", std::string());
        entry.set("extent", std::string("scalar"));
        entry.set("closedLoop", true);
        val values = val::array();
        // The column is wrapped in an outer array of length one, the shape closed_loop_columns_of
        // insists on.
        values.call<void>("push", float64_array(c.values));
        entry.set("values", values);
        list.call<void>("push", entry);
    }
}

std::vector<NamedColumn> closed_loop_columns_of(const val& series, std::size_t rows) {
    std::vector<NamedColumn> out;
    const auto n = series["length"].as<unsigned>();
    for (unsigned k = 0; k < n; ++k) {
        const val entry = series[k];
        // Series without the flag are skipped, so a mixed list can be passed whole; a flag that is
        // not a boolean is refused.
        if (!flag_or(entry, "closedLoop", false)) continue;
        NamedColumn c{text_or(entry, "name", ""), {}};
        const val values = entry["values"];
        // The array test comes first, so length is not read from a missing value. A bare
        // Float64Array is refused too, since Array.isArray is false for it.
        if (!val::global("Array").call<bool>("isArray", values) || values["length"].as<unsigned>() != 1)
            throw_js_error("the series \"" + c.name + "\" has the wrong number of columns");
        c.values = doubles_of(values[0], "the series \"" + c.name + "\"");
        // Each column needs one value per row: with 500 rows, a column of 499 is refused.
        if (c.values.size() != rows) throw_js_error("the series \"" + c.name + "\" is not as long as t");
        out.push_back(std::move(c));
    }
    return out;
}

// ---------------------------------------------------------------- the session

void write_closed_loop_session(val& o, const RunSession& session) {
    // Without a finished row nothing is set, and read_closed_loop_session then finds no key and
    // leaves its session untouched. The test also makes back() below valid.
    if (!session.last_closed_loop || session.last_closed_loop->vessels.empty()) return;
    const ClosedLoopReport& last = *session.last_closed_loop;
    const OperatingInputs& u = last.vessels.back().inputs;
    val inputs = val::object();
    inputs.set("R", u.R);
    inputs.set("Lo", u.Lo);
    inputs.set("D", u.D);
    inputs.set("B", u.B);
    inputs.set("Qreb", u.Qreb);
    val end = val::object();
    // A plain array stays an array through JSON, which a Float64Array does not; doubles_of accepts
    // both.
    end.set("state", number_array(last.end_state));
    end.set("inputs", inputs);
    end.set("pressures", number_array(session.last_closed_loop_pressures));
    o.set("closed_loop_end", end);
}

void read_closed_loop_session(const val& js, RunSession& session) {
    if (!has(js, "closed_loop_end")) return;
    const val end = js["closed_loop_end"];
    ClosedLoopReport last;
    last.end_state = doubles_of(end["state"], "the closed-loop end state");
    // The number of pressures is taken as the stage count, so 20 of them require a state at least
    // as long as DrumSumpState{20}. A longer state passes.
    std::vector<double> pressures = doubles_of(end["pressures"], "the closed-loop end pressures");
    // A continuation needs the column's own states for the stage count the
    // pressures give; anything shorter cannot have come from a run.
    if (pressures.empty() || last.end_state.size() < DrumSumpState{static_cast<int>(pressures.size())}.size())
        throw_js_error("the closed-loop end state does not fit its " + std::to_string(pressures.size()) + " stages");
    // Only the inputs of the last row are restored. One row is enough for
    // write_closed_loop_session, which tests for an empty list and reads back(), to write the same
    // end state again.
    DrumSumpValues row;
    const val u = end["inputs"];
    // An input that is absent or null becomes NaN instead of a refusal, which also covers a NaN
    // that JSON turned into null. A value of another type still throws.
    row.inputs.R = number_or(u, "R", NAN);
    row.inputs.Lo = number_or(u, "Lo", NAN);
    row.inputs.D = number_or(u, "D", NAN);
    row.inputs.B = number_or(u, "B", NAN);
    row.inputs.Qreb = number_or(u, "Qreb", NAN);
    last.vessels.push_back(row);
    // Assigned only after every check has passed, so a refusal leaves the session as it was. State
    // and pressures are replaced together because their lengths have to agree.
    session.last_closed_loop = std::move(last);
    session.last_closed_loop_pressures = std::move(pressures);
}

// Either function may return an object with corvaneError instead of its result, so the JavaScript
// side has to test for that first.
EMSCRIPTEN_BINDINGS(corvane_closed_loop) {
    emscripten::function("controlTableRaw", &control_table_raw);
    emscripten::function("checkEventsRaw", &check_events_raw);
}

}  // namespace corvane::web
