/*
 * Turns the keys of one run, given as texts or as numbers, into its settings, and holds built
 * settings to their bounds. build_run settles the mode and the system first, fills in the start
 * values that follow from them, then applies the given keys one by one; the first error ends the
 * build. The key lists are derived from the table of input definitions, so a run setting or
 * operating value entered there gets its key without a change here. build_run does not apply the
 * bounds of visit_bounded_inputs: hold_to_bounds is a separate pass over the built run.
 */
#include "session/run_keys.h"

#include "session/control_keys.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "portable/number_bits.h"
#include "runs/input_bounds.h"
#include "runs/run_inputs.h"
#include "runs/results_paths.h"

namespace corvane::batch {

namespace {

// The keys that take a text: no numeric input's.
constexpr std::string_view kChoiceKeys[] = {"system", "sim-mode", "mode", "name", "tolerance"};

// The one place that forms an after-value's key ("reflux" gives "after-reflux"), so that listing,
// matching and the bounds pass agree on it.
std::string after_key(const InputDefinition& in) { return "after-" + std::string(in.key); }

// A run's plain keys: the choices, then every numeric input its settings hold.
const std::vector<std::string>& plain_keys() {
    // Built on the first call and kept to the program's end: run_key_names hands out views into
    // these strings, which would dangle if the list were a temporary.
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k(std::begin(kChoiceKeys), std::end(kChoiceKeys));
        for (const InputDefinition& in : kInputDefinitions)
            if (is_run_setting(in.id)) k.emplace_back(in.key);
        return k;
    }();
    return keys;
}

// The intervention time, then the after-value of every operating value.
const std::vector<std::string>& intervention_keys() {
    // The time's key comes from the table, while build_run and after_value_without_intervention
    // look for the literal "intervene-at". The two must stay equal, or a given time would no
    // longer create the intervention it belongs to.
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k{std::string(input_definition(PageInput::intervention_time).key)};
        for (const InputDefinition& in : kInputDefinitions)
            if (in.operating) k.push_back(after_key(in));
        return k;
    }();
    return keys;
}

bool listed(const std::vector<std::string>& keys, const std::string& key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The numeric input a key names, or none.
const InputDefinition* input_keyed(const std::string& key) {
    // Searches the whole table, inputs that are no run settings included; build_run keeps those
    // out beforehand with is_run_key.
    for (const InputDefinition& in : kInputDefinitions)
        if (in.key == key) return &in;
    return nullptr;
}

// Skips one leading plus before the portable reader sees the text; an empty text has no first
// character to look at, hence the test before it. A result that is infinite or NaN counts as no
// number.
std::optional<double> parse_number(const std::string& text) {
    double v = 0.0;
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;
    if (!portable::read_double(first, last, v) || !std::isfinite(v)) return std::nullopt;
    return v;
}

// A key's value: its text as given, or a number given as such (its text then
// only names it in a message).
struct GivenValue {
    std::string text;
    std::optional<double> number;
};

GivenValue given_text(const std::string& text) { return {text, std::nullopt}; }

// Prints 17 significant digits, enough to tell any two doubles apart: 0.1 reads
// 0.10000000000000001. The longest such text has 24 characters, so the buffer holds it with its
// terminator.
GivenValue given_number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return {buf, v};
}

// A finite number is taken directly, without a round trip through its text. An infinite or NaN one
// falls through to its printed form, which parse_number refuses, so both kinds of value share one
// message. The target is written only on success.
OptionCheck set_number(const std::string& key, const GivenValue& value, double& target) {
    const auto v = value.number && std::isfinite(*value.number) ? value.number : parse_number(value.text);
    if (!v) return OptionError{"--" + key + ": \"" + value.text + "\" is not a number"};
    target = *v;
    return std::nullopt;
}

// A count such as the stage number: a fraction is refused, not dropped, so
// that what runs is what was asked for.
OptionCheck set_whole(const std::string& key, const GivenValue& value, int& target) {
    double v = 0.0;
    if (OptionCheck err = set_number(key, value, v)) return err;
    // Must come before the cast, since converting a double outside the range of int is undefined.
    // 1e6 itself still passes; after that, 20.0 equals its truncation and is taken as 20, while
    // 20.5 truncates to 20 and is refused.
    if (std::abs(v) > 1e6) return OptionError{"--" + key + ": " + value.text + " is out of range"};
    if (v != std::trunc(v)) return OptionError{"--" + key + ": " + value.text + " is not a whole number"};
    target = static_cast<int>(v);
    return std::nullopt;
}

// "a, b, c": the keys of the choices, as a refusal names them.
template <class Choices, class Key>
std::string key_list(const Choices& choices, Key key) {
    std::string list;
    for (const auto& c : choices) list += (list.empty() ? "" : ", ") + std::string(key(c));
    return list;
}

// Gives back the system's name, not its key: the name is what the settings store and what
// system_by_name looks up.
OptionResult<std::string> parse_system(const std::string& value) {
    if (const BinarySystem* sys = find_system_keyed(value)) return std::string(sys->name);
    return OptionError{"--system: \"" + value + "\" is not one of " +
                       key_list(kSystems, [](const BinarySystem* s) { return s->key; })};
}

// The values a run starts from before its keys apply.
RunSettings start_settings(const std::string& system) {
    RunSettings s;  // the page's start values, which belong to the ethanol-water system
    // Leaves the record's own start values alone; going on would overwrite them with the defaults
    // from the system's table.
    if (system == s.system) return s;
    const SystemDefaults& d = system_defaults(system_by_name(system));
    s.system = system;
    // The simulated time is left out, so it keeps the record's start value whatever the system.
    for (const InputDefinition& in : kInputDefinitions)
        if (is_run_setting(in.id) && in.id != PageInput::simulation_time)
            set_setting_value(s, in.id, input_default(in.id, d));
    return s;
}

InterventionSettings panel_start_values(const std::string& system) {
    return intervention_start_values(system_by_name(system));
}

// Tries the choices first, then the control keys, then the table of numeric inputs. A choice given
// as a number is judged by its printed text: 2.0 as a name is "2". On an error from a choice or an
// unreadable number the setting keeps its former value.
OptionCheck apply_plain_key(const std::string& key, const GivenValue& given, RunSettings& s) {
    const std::string& value = given.text;
    if (key == "sim-mode") {
        const auto mode = parse_simulation_mode_keyed(value);
        if (!mode)
            return OptionError{"--sim-mode: \"" + value + "\" is not one of " +
                               key_list(kSimulationModes, simulation_mode_key)};
        s.sim_mode = *mode;
        return std::nullopt;
    }
    if (key == "tolerance") {
        const auto t = parse_integration_tolerance(value);
        if (!t) return OptionError{"--tolerance: \"" + value + "\" is not one of precise, specified"};
        s.tolerance = *t;
        return std::nullopt;
    }
    if (key == "name") {
        if (OptionCheck err = check_simulation_name(value)) return OptionError{"--name: " + err->message};
        s.Sim_Name = value;
        return std::nullopt;
    }
    // Numeric control keys are read here rather than by the control code, so that a bad number
    // gets the same message as under any other key.
    if (is_control_key(key)) {
        if (control_key_takes_text(key)) return apply_control_text(key, value, s);
        double v = 0.0;
        if (OptionCheck err = set_number(key, given, v)) return err;
        return apply_control_number(key, v, s);
    }
    const InputDefinition* in = input_keyed(key);
    if (!in) return std::nullopt;  // system and mode are settled before
    double v = 0.0;
    // A whole input passes through an int to have fractions and huge values refused, then goes
    // back to a double, the one type set_setting_value takes.
    if (in->whole) {
        int count = 0;
        if (OptionCheck err = set_whole(key, given, count)) return err;
        v = count;
    } else if (OptionCheck err = set_number(key, given, v)) {
        return err;
    }
    set_setting_value(s, in->id, v);
    return std::nullopt;
}

// The definition's member pointer leads to the after-value's field. It is null for an input that
// is no operating value, so it is tested before the key is compared and the pointer used.
OptionCheck apply_intervention_key(const std::string& key, const GivenValue& given, InterventionSettings& iv) {
    if (key == input_definition(PageInput::intervention_time).key) return set_number(key, given, iv.t_I);
    for (const InputDefinition& in : kInputDefinitions)
        if (in.operating && key == after_key(in)) return set_number(key, given, iv.after.*in.operating);
    return std::nullopt;
}

}  // namespace

std::vector<std::string_view> run_key_names() {
    std::vector<std::string_view> names(plain_keys().begin(), plain_keys().end());
    names.insert(names.end(), intervention_keys().begin(), intervention_keys().end());
    names.insert(names.end(), control_key_names().begin(), control_key_names().end());
    return names;
}

bool is_run_key(const std::string& key) {
    return listed(plain_keys(), key) || is_intervention_key(key) || is_control_key(key);
}

bool is_intervention_key(const std::string& key) { return listed(intervention_keys(), key); }

bool takes_text(const std::string& key) {
    return std::find(std::begin(kChoiceKeys), std::end(kChoiceKeys), key) != std::end(kChoiceKeys) ||
           control_key_takes_text(key);
}

OptionResult<OperationMode> parse_mode(const std::string& value) {
    if (const auto mode = parse_operation_mode_keyed(value)) return *mode;
    return OptionError{"--mode: \"" + value + "\" is not one of " + key_list(kOperationModes, operation_mode_key)};
}

OptionError unknown_option(const std::string& key) {
    return {"unknown option --" + key + " (see corvane-batch --help)"};
}

OptionResult<BatchRun> build_run(const RunKeys& keys, const BatchRun* previous, const NumberKeys& numbers) {
    // The mode is settled before the system, because only a Transient run may take over the
    // previous run's system. A system named in the keys wins over that.
    OperationMode mode = OperationMode::Startup;
    if (const auto it = keys.find("mode"); it != keys.end()) {
        const auto given = parse_mode(it->second);
        if (const OptionError* err = error_of(given)) return *err;
        mode = std::get<OperationMode>(given);
    }
    std::string system(kEthanolWaterSystem);
    if (const auto it = keys.find("system"); it != keys.end()) {
        const auto given = parse_system(it->second);
        if (const OptionError* err = error_of(given)) return *err;
        system = std::get<std::string>(given);
    } else if (mode == OperationMode::Transient && previous) {
        system = previous->settings.system;
    }

    BatchRun run;
    run.settings = start_settings(system);
    run.settings.mode = mode;
    // A continuation integrates as the run it continues unless told otherwise.
    if (mode == OperationMode::Transient && previous) run.settings.tolerance = previous->settings.tolerance;
    // The intervention must exist before any key is applied: "after-reflux" sorts ahead of
    // "intervene-at", and its value would otherwise land in the unused settings below.
    if (keys.count("intervene-at") || numbers.count("intervene-at")) run.intervention = panel_start_values(system);
    // Every key in the order of their names, whether given as text or as a number.
    std::map<std::string, GivenValue> given;
    for (const auto& [key, value] : keys) given.emplace(key, given_text(value));
    // emplace leaves an entry that is already there, so the text would win if a key stood in both
    // maps.
    for (const auto& [key, value] : numbers) given.emplace(key, given_number(value));
    InterventionSettings unused;  // after-values of a run without intervention are still checked
    for (const auto& [key, value] : given) {
        // Has to come before the key is applied: both apply functions return without an error for
        // a key they do not know.
        if (!is_run_key(key)) return unknown_option(key);
        OptionCheck err = is_intervention_key(key)
                              ? apply_intervention_key(key, value, run.intervention ? *run.intervention : unused)
                              : apply_plain_key(key, value, run.settings);
        if (err) return *err;
    }
    // The column with drum, sump and controllers integrates precisely.
    if (run.settings.model == ColumnModel::DrumSump) run.settings.tolerance = IntegrationTolerance::Precise;
    return run;
}

OptionCheck check_simulation_name(const std::string& name) {
    if (is_valid_simulation_name(name)) return std::nullopt;
    return OptionError{"the name \"" + name + "\" must be 1 to " + std::to_string(kSimulationNameLimit) +
                       " letters, digits, - or _"};
}

void visit_bounded_inputs(BatchRun& run, const std::function<void(const BoundedInput&, double& value)>& visit) {
    RunSettings& s = run.settings;
    const InputBounds b = input_bounds(s.sim_mode, system_by_name(s.system));
    for (const PageInput id : kBoundsCheckOrder) {
        const InputDefinition& in = input_definition(id);
        // Works on a copy that is written back before the next turn, so a stage count lowered by
        // the visit already counts when the feed tray's range is made from s.Ns.
        double v = setting_value(s, id);
        visit({std::string(in.key), std::string(in.words), input_range(id, b, s.Ns, s.tt)}, v);
        set_setting_value(s, id, v);
    }
    if (!run.intervention) return;
    // The operating values before and after an intervention share the bounds.
    InterventionSettings& iv = *run.intervention;
    for (const PageInput id : kBoundsCheckOrder) {
        const InputDefinition& in = input_definition(id);
        if (!in.operating) continue;
        visit({after_key(in), "after-intervention " + std::string(in.words), input_range(id, b, s.Ns, s.tt)},
              iv.after.*in.operating);
    }
    const InputDefinition& time = input_definition(PageInput::intervention_time);
    // Comes last, when s.tt is already as the visit left it.
    visit({std::string(time.key), std::string(time.words), input_range(time.id, b, s.Ns, s.tt)}, iv.t_I);
}

namespace {

// The note quotes both values, so it is written before the old one is replaced: 12 in a range of 1
// to 10 gives "12 held to the range 1-10: 10".
void clamp_note(const BoundedInput& in, double& value, std::vector<std::string>& notes) {
    const double held = in.bounds.clamp(value);
    if (held != value) {
        notes.push_back(in.what + " " + number_text(value) + " held to the range " + number_text(in.bounds.min) + "-" +
                        number_text(in.bounds.max) + ": " + number_text(held));
        value = held;
    }
}

}  // namespace

void hold_to_bounds(BatchRun& run, std::vector<std::string>& notes) {
    visit_bounded_inputs(run, [&notes](const BoundedInput& in, double& value) { clamp_note(in, value, notes); });
}

// Since `all` includes `keys`, an intervention key found after the first test can only be an
// after-value. The first one in name order is reported.
OptionCheck after_value_without_intervention(const RunKeys& keys, const RunKeys& all) {
    if (all.count("intervene-at")) return std::nullopt;
    for (const auto& [key, value] : keys)
        if (is_intervention_key(key)) return OptionError{"--" + key + " needs --intervene-at"};
    return std::nullopt;
}

// Six significant digits, for reading only: 1234567 becomes "1.23457e+06", and a value just past a
// bound can look equal to it.
std::string number_text(double v) {
    std::ostringstream os;
    os << v;
    return os.str();
}

}  // namespace corvane::batch
