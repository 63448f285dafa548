/*
 * Turns a run with one stepped input into a fitted process model and controller settings. A step
 * is put into the settings by add_step or read back by step_of_run; from the finished run's
 * report, analyse_step_test finds the step as applied, takes the output's values, fits them and
 * tunes from the fit, while temperature_loop_tuning turns a model into loop settings. The helpers
 * share one table that ties an input to its texts and its operating value. Failures come back as
 * text or as an empty optional, and the closed-loop events are read on the understanding that they
 * stand in time order.
 */
#include "runs/step_test.h"

#include <charconv>

#include "runs/closed_loop_series.h"

namespace corvane {

namespace {

// The pointer to member lets one row serve both to read the value from the run's settings and to
// write it into an intervention's operating point.
struct StepInputName {
    StepInput input;
    std::string_view key;               // the run key
    std::string_view event;             // the event's name; empty: no event steps it
    double OperatingPoint::*operating;  // the intervention's value; null: none
};

// The rows stand in the order of the StepInput enum, because named() uses the enum's value as the
// index: reflux_flow has the value 6 and picks the seventh row. A new input must take the same
// place in both, or the inputs after it read the wrong row.
constexpr StepInputName kStepInputs[] = {
    {StepInput::feed_flow, "feed-flow", "feed-flow", &OperatingPoint::F_Lh},
    {StepInput::feed_composition, "zf", "feed-composition", &OperatingPoint::zF},
    {StepInput::feed_temperature, "feed-temp", "feed-temperature", &OperatingPoint::TF},
    {StepInput::reflux_ratio, "reflux", "reflux-ratio", &OperatingPoint::R},
    {StepInput::reboiler_power, "reboiler-power", "reboiler-power", &OperatingPoint::RP},
    {StepInput::reboiler_efficiency, "reboiler-eff", "", &OperatingPoint::Qreb_eff_set},
    {StepInput::reflux_flow, "reflux-flow", "reflux-flow", nullptr},
    {StepInput::distillate_flow, "distillate-flow", "distillate-flow", nullptr},
    {StepInput::bottoms_flow, "bottoms-flow", "bottoms-flow", nullptr},
};

const StepInputName& named(StepInput input) { return kStepInputs[static_cast<int>(input)]; }

// The event target stepping the input; none for the reboiler efficiency.
std::optional<EventTarget> event_target(StepInput input) {
    // The empty result for the efficiency compares unequal to every event's target, so callers can
    // compare it with e.target without testing it first.
    switch (input) {
        case StepInput::feed_flow: return EventTarget::feed_flow;
        case StepInput::feed_composition: return EventTarget::feed_composition;
        case StepInput::feed_temperature: return EventTarget::feed_temperature;
        case StepInput::reflux_ratio: return EventTarget::reflux_ratio;
        case StepInput::reboiler_power: return EventTarget::reboiler_power;
        case StepInput::reflux_flow: return EventTarget::reflux_flow;
        case StepInput::distillate_flow: return EventTarget::distillate_flow;
        case StepInput::bottoms_flow: return EventTarget::bottoms_flow;
        case StepInput::reboiler_efficiency: break;
    }
    return std::nullopt;
}

// The value the run starts with, before its events. The set flows have no operating member and are
// read from the closed-loop settings; since the other inputs return on the first line, the default
// case is reached by bottoms_flow alone.
double setting_of(const RunSettings& s, StepInput input) {
    if (const auto member = named(input).operating) return s.*member;
    switch (input) {
        case StepInput::reflux_flow: return s.closed_loop.Lo;
        case StepInput::distillate_flow: return s.closed_loop.D;
        default: return s.closed_loop.B;
    }
}

// "T4" -> 4; none for text without a whole number after its letter.
std::optional<int> stage_after(std::string_view text, std::size_t letters) {
    int n = 0;
    const char* first = text.data() + letters;
    const char* last = text.data() + text.size();
    // from_chars takes no leading space or plus sign but does take a minus: "T-1" gives -1, which
    // response_output_fault refuses later. "T4a" stops before the "a", so end differs from last,
    // and a number too large for an int sets ec.
    const auto [end, ec] = std::from_chars(first, last, n);
    if (first == last || ec != std::errc() || end != last) return std::nullopt;
    return n;
}

// "MDrum (mol)" gives "MDrum". The result is a view into the caller's text and must not outlive
// it.
std::string_view name_without_unit(std::string_view name) {
    const auto unit = name.find(" (");
    return unit == std::string_view::npos ? name : name.substr(0, unit);
}

std::variant<std::vector<double>, std::string> closed_loop_column(const RunReport& r, const std::string& name) {
    if (!r.closed_loop) return "the output \"" + name + "\" is a column of the closed-loop column's series only";
    const ClosedLoopReport& c = *r.closed_loop;
    // The first column that matches wins, either by its full name or by its name without the unit.
    for (const ClosedLoopColumn& col : closed_loop_columns(c.control))
        if (col.name == name || name_without_unit(col.name) == name) {
            std::vector<double> v;
            for (const DrumSumpValues& row : c.vessels) v.push_back(col.value(c.control, row));
            return v;
        }
    return "the run's series has no column \"" + name + "\"";
}

// Stages count from 1 and row entries from 0. The stage is not checked here, so it must already
// lie within the row.
std::vector<double> stage_column(const SeriesRows& rows, int stage) {
    std::vector<double> v;
    for (const auto& row : rows) v.push_back(row[stage - 1]);
    return v;
}

}  // namespace

std::optional<StepInput> parse_step_input(std::string_view text) {
    // The test for an empty event name keeps an empty text from matching the input that has no
    // event.
    for (const StepInputName& n : kStepInputs)
        if (text == n.key || (!n.event.empty() && text == n.event)) return n.input;
    return std::nullopt;
}

std::string_view step_input_key(StepInput input) { return named(input).key; }

std::string step_input_choices() {
    std::string out;
    for (const StepInputName& n : kStepInputs) out += (out.empty() ? "" : ", ") + std::string(n.key);
    return out;
}

std::variant<ResponseOutput, std::string> parse_response_output(std::string_view text) {
    using Kind = ResponseOutput::Kind;
    ResponseOutput o;
    o.text = std::string(text);
    const std::pair<std::string_view, Kind> products[] = {
        {"xD", Kind::xD}, {"xB", Kind::xB}, {"D", Kind::D}, {"B", Kind::B}};
    for (const auto& [name, kind] : products)
        if (text == name) {
            o.kind = kind;
            return o;
        }
    const std::pair<char, Kind> stages[] = {{'T', Kind::T}, {'x', Kind::x}, {'L', Kind::L}, {'V', Kind::V}};
    // A letter counts as a stage output only when a whole number makes up the rest: "x12" is stage
    // 12's composition, while "T" alone or "T4a" falls through and is taken as a column name.
    for (const auto& [letter, kind] : stages)
        if (text.size() > 1 && text.front() == letter)
            if (const auto n = stage_after(text, 1)) {
                o.kind = kind;
                o.stage = *n;
                return o;
            }
    if (text.empty())
        return std::string(
            "the output is empty: xD, xB, D, B, T<stage>, x<stage>, L<stage>, V<stage> or a column of the series");
    // Any other text is accepted as a column name, since the columns are known only with a run;
    // response_output_fault and closed_loop_column judge it later.
    o.kind = Kind::closed_loop_column;
    o.column = std::string(text);
    return o;
}

std::string response_output_fault(const ResponseOutput& o, const RunSettings& run) {
    using Kind = ResponseOutput::Kind;
    const bool stage_output = o.kind == Kind::T || o.kind == Kind::x || o.kind == Kind::L || o.kind == Kind::V;
    if (stage_output && (o.stage < 1 || o.stage > run.Ns))
        return "the output \"" + o.text + "\" names stage " + std::to_string(o.stage) + ", outside the column's 1 to " +
               std::to_string(run.Ns);
    if (o.kind == Kind::closed_loop_column && run.model != ColumnModel::DrumSump)
        return "the output \"" + o.text + "\" is none of xD, xB, D, B, T<stage>, x<stage>, L<stage>, V<stage>";
    return {};
}

std::variant<std::vector<double>, std::string> output_values(const RunReport& r, const ResponseOutput& o) {
    using Kind = ResponseOutput::Kind;
    const ResultSeries& s = r.series;
    // This check has to come before the switch: it keeps o.stage within 1 to Ns, which
    // stage_column relies on for its index.
    if (const std::string fault = response_output_fault(o, r.settings); !fault.empty()) return fault;
    std::vector<double> v;
    switch (o.kind) {
        case Kind::xD:
        case Kind::xB: {
            const bool top = o.kind == Kind::xD;
            // A closed-loop report carries product compositions of its own in each vessels row,
            // and these are used instead of the stage values.
            if (r.closed_loop) {
                for (const DrumSumpValues& row : r.closed_loop->vessels) v.push_back(top ? row.xD : row.xB);
                return v;
            }
            // The condenser is total: the distillate is the top stage's vapour.
            return top ? stage_column(s.y_val, 1) : stage_column(s.x_val, s.Ns);
        }
        case Kind::D: return s.D_val;
        case Kind::B: return s.B_val;
        case Kind::T: return stage_column(s.T_val, o.stage);
        case Kind::x: return stage_column(s.x_val, o.stage);
        case Kind::L: return stage_column(s.L_val, o.stage);
        case Kind::V: return stage_column(s.V_val, o.stage);
        case Kind::closed_loop_column: break;
    }
    return closed_loop_column(r, o.column);
}

double value_before_step(const RunSettings& s, StepInput input, double time) {
    double v = setting_of(s, input);
    if (s.model != ColumnModel::DrumSump) return v;
    const auto target = event_target(input);
    // Later matches overwrite earlier ones, so the result is the last earlier value only while the
    // events are in time order. An event at exactly `time` does not count: with events of 5 at 100
    // s and 7 at 200 s, the value before 200 s is 5. Events without a value are passed over.
    for (const RunEvent& e : s.closed_loop.events)
        if (e.t < time && e.target == target && e.value) v = *e.value;
    return v;
}

std::string add_step(RunSettings& s, std::optional<InterventionSettings>& intervention, const StepPlan& step) {
    const StepInputName& n = named(step.input);
    // Events and interventions hold the new value itself, not the change, so the step's size is
    // added to what is in force just before it.
    const double after = value_before_step(s, step.input, step.time) + step.size;
    if (s.model == ColumnModel::DrumSump) {
        const auto target = event_target(step.input);
        if (!target) return "the closed-loop column has no step of " + std::string(n.key);
        RunEvent e;
        e.t = step.time;
        e.target = *target;
        e.value = after;
        auto& events = s.closed_loop.events;
        // In time order, after any event of the same time.
        const auto at = std::upper_bound(events.begin(), events.end(), e.t,
                                         [](double t, const RunEvent& other) { return t < other.t; });
        // The search needs a sorted list and keeps it sorted. With events at 100, 200 and 300 s, a
        // new one at 200 s goes in third place; coming last among equals, it is also the one
        // applied_step picks for its input and time.
        events.insert(at, e);
        return {};
    }
    if (!n.operating)
        return "the built-in column has no step of " + std::string(n.key) + " (the closed-loop column's set flows)";
    if (intervention) return "the run has an intervention already; a step test makes its own";
    InterventionSettings iv;
    // Starting from a copy of the whole operating point leaves the other inputs exactly equal to
    // the run's, which step_of_run needs to recognise a step of one input.
    iv.after = s.operating_point();
    iv.after.*n.operating = after;
    iv.t_I = step.time;
    intervention = iv;
    return {};
}

std::optional<StepPlan> step_of_run(const RunSettings& s, const std::optional<InterventionSettings>& intervention) {
    if (intervention) {
        std::optional<StepPlan> step;
        for (const StepInputName& n : kStepInputs) {
            // The comparison is exact, so even the smallest difference counts as a changed input.
            // An intervention that changes nothing leaves `step` empty.
            if (!n.operating || intervention->after.*n.operating == s.*n.operating) continue;
            if (step) return std::nullopt;  // a second input changed: no step of one input
            step = StepPlan{n.input, intervention->after.*n.operating - s.*n.operating, intervention->t_I};
        }
        return step;
    }
    if (s.model != ColumnModel::DrumSump) return std::nullopt;
    for (const RunEvent& e : s.closed_loop.events) {
        if (!e.value) continue;
        // An event whose target belongs to no step input matches no row, and the search goes on
        // with the next event.
        for (const StepInputName& n : kStepInputs) {
            if (event_target(n.input) != e.target) continue;
            return StepPlan{n.input, *e.value - value_before_step(s, n.input, e.t), e.t};
        }
    }
    return std::nullopt;
}

std::variant<TemperatureLoopTuning, std::string> temperature_loop_tuning(const RunSettings& s, const StepPlan& step,
                                                                         const ResponseOutput& output,
                                                                         const FopdtModel& model,
                                                                         std::optional<double> tauc) {
    if (output.kind != ResponseOutput::Kind::T)
        return std::string("the temperature loop holds a stage's temperature: step the output T<stage>");
    TemperatureLoopTuning t;
    t.stage = output.stage;
    double process_gain = model.gain;  // the stage's temperature per unit of what the loop moves
    switch (step.input) {
        case StepInput::reboiler_power:
            t.handle = TemperatureHandle::Duty;
            // Only the efficiency's share of the power reaches the column as duty, so the gain per
            // kW of duty is larger: 0.4 degC per kW of power at 80 % becomes 0.4 / 0.8 = 0.5 degC
            // per kW of duty.
            process_gain = model.gain / (s.Qreb_eff_set / 100.0);  // per kW of duty
            if (process_gain <= 0.0)
                return "stage " + std::to_string(t.stage) +
                       " grows colder with more boil-up; the loop on the duty holds a stage that grows hotter";
            break;
        case StepInput::reflux_ratio:
        case StepInput::reflux_flow:
            t.handle = TemperatureHandle::Reflux;
            if (process_gain >= 0.0)
                return "stage " + std::to_string(t.stage) +
                       " grows hotter with more reflux; the loop on the reflux holds a stage that grows colder";
            break;
        default: return "the temperature loop moves the duty or the reflux: step reboiler-power, reflux or reflux-flow";
    }
    FopdtModel per_handle = model;
    per_handle.gain = process_gain;
    const SimcSettings simc = simc_pi(per_handle, tauc);
    // simc_pi returns a gain with the process gain's sign. The sign was checked against the handle
    // above, so the loop's setting keeps the size alone. Those checks also refuse a gain of zero,
    // which simc_pi cannot take.
    t.gain = std::abs(simc.gain);
    t.reset_time = simc.reset_time;
    return t;
}

std::optional<StepPlan> applied_step(const RunReport& report, const StepPlan& planned) {
    StepPlan applied = planned;
    const RunSettings& s = report.settings;
    if (report.intervention) {
        const auto member = named(planned.input).operating;
        const InterventionReport& iv = *report.intervention;
        // The set flows have no operating value to intervene on, and a t2 earlier than the time
        // asked for is taken as an intervention that was not made.
        if (!member || iv.t2 < iv.settings.t_I) return std::nullopt;
        applied.time = iv.t2;
        applied.size = iv.settings.after.*member - s.*member;
    } else {
        const auto target = event_target(planned.input);
        const RunEvent* step = nullptr;
        // The time must equal the planned one exactly, so `planned` has to carry the event's own
        // time. Among several matches the last is kept.
        for (const RunEvent& e : s.closed_loop.events)
            if (e.t == planned.time && e.target == target && e.value) step = &e;
        if (!report.closed_loop || !step) return std::nullopt;
        applied.size = *step->value - value_before_step(s, planned.input, planned.time);
    }
    // A run that ends at the very moment of the step has no response to fit.
    if (report.last_time() <= applied.time) return std::nullopt;
    return applied;
}

std::variant<StepTestResult, std::string> analyse_step_test(const RunReport& report, const StepPlan& planned,
                                                            const ResponseOutput& output, std::optional<double> tauc) {
    const auto step = applied_step(report, planned);
    if (!step) return std::string("the run ended before the step");
    // The applied step is settled first, because the fit below must use the time and size that
    // took effect, not the planned ones.
    auto values = output_values(report, output);
    if (const auto* fault = std::get_if<std::string>(&values)) return *fault;
    StepTestResult r;
    r.step = *step;
    r.before = value_before_step(report.settings, step->input, step->time);
    // The values are moved out of the variant, which is not read again; the fault was ruled out
    // above.
    r.response = {report.series.t_val, std::move(std::get<std::vector<double>>(values)), step->time, step->size};
    auto fit = fit_fopdt(r.response);
    if (const auto* fault = std::get_if<std::string>(&fit)) return *fault;
    r.fit = std::get<FopdtFit>(fit);
    r.simc = simc_pi(r.fit.model, tauc);
    return r;
}

}  // namespace corvane
