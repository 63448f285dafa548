/*
 * Turns the keys of one run, given as text or as numbers, into a checked BatchRun, and lists the
 * inputs of a finished one that have bounds. build_run settles the mode first, then the system, as
 * the start values depend on both, and then hands each key to apply_plain_key or
 * apply_intervention_key, which write into the settings. The first error ends the build and is
 * returned in place of a run. visit_bounded_inputs works later on the finished run and may change
 * its values through the references it passes on.
 */
#include "batch/run_keys.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "runs/input_bounds.h"
#include "runs/results_paths.h"

namespace corvane::batch {

namespace {

// A name listed here counts as known to build_run, so a new key also needs its branch in
// apply_plain_key; without one it would be accepted and have no effect.
constexpr const char* kPlainKeys[] = {"system",    "sim-mode", "mode",           "name",         "feed-flow",
                                      "zf",        "feed-temp", "feed-tray",     "reflux",       "reboiler-power",
                                      "reboiler-eff", "stages", "time"};
constexpr const char* kInterventionKeys[] = {"intervene-at",  "after-feed-flow",      "after-zf",
                                             "after-feed-temp", "after-reflux",       "after-reboiler-power",
                                             "after-reboiler-eff"};

// The comparison is by content because key is a std::string; with a plain char pointer in its
// place, std::find would compare addresses.
bool listed(const auto& keys, const std::string& key) {
    return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

// The whole text must be one finite number: "60" and "1e3" pass, while "", "60s", "nan" and "inf"
// give nullopt. The plus sign is skipped by hand since std::from_chars does not take one, and
// from_chars reads a decimal point whatever the locale.
std::optional<double> parse_number(const std::string& text) {
    double v = 0.0;
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;
    const auto res = std::from_chars(first, last, v);
    if (res.ec != std::errc() || res.ptr != last || !std::isfinite(v)) return std::nullopt;
    return v;
}

// A key's value: its text as given, or a number given as such (its text then
// only names it in a message).
struct GivenValue {
    std::string text;
    std::optional<double> number;
};

GivenValue given_text(const std::string& text) { return {text, std::nullopt}; }

// 17 significant digits identify a double exactly, so 0.1 appears in a message as
// 0.10000000000000001.
GivenValue given_number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return {buf, v};
}

OptionCheck set_number(const std::string& key, const GivenValue& value, double& target) {
    // A number given as NaN or infinity falls through to its text, "nan" or "inf", which
    // parse_number refuses, so both forms of a value end in the same error. The target is written
    // only after success.
    const auto v = value.number && std::isfinite(*value.number) ? value.number : parse_number(value.text);
    if (!v) return OptionError{"--" + key + ": \"" + value.text + "\" is not a number"};
    target = *v;
    return std::nullopt;
}

// A count such as the stage number: a fraction is refused, not dropped, so
// that what runs is what was asked for.
OptionCheck set_whole(const std::string& key, const GivenValue& value, int& target) {
    // Read into a local double first, so that target keeps its old value on each of the errors
    // below. "12.0" gives 12, "10.5" is refused.
    double v = 0.0;
    if (OptionCheck err = set_number(key, value, v)) return err;
    // The range is checked before the cast, because converting a double that an int cannot hold is
    // undefined behaviour.
    if (std::abs(v) > 1e6) return OptionError{"--" + key + ": " + value.text + " is out of range"};
    if (v != std::trunc(v)) return OptionError{"--" + key + ": " + value.text + " is not a whole number"};
    target = static_cast<int>(v);
    return std::nullopt;
}

// Both the short option name and the full system name are accepted, but the full one is returned,
// so later comparisons with RunSettings::system need to know one spelling only.
OptionResult<std::string> parse_system(const std::string& value) {
    if (value == "ethanol-water" || value == kEthanolWaterSystem) return std::string(kEthanolWaterSystem);
    if (value == "methanol-isopropanol" || value == kMethanolIsopropanolSystem)
        return std::string(kMethanolIsopropanolSystem);
    return OptionError{"--system: \"" + value + "\" is not one of ethanol-water, methanol-isopropanol"};
}

OptionResult<OperationMode> parse_mode(const std::string& value) {
    if (value == "startup" || value == "Startup") return OperationMode::Startup;
    if (value == "transient" || value == "Transient") return OperationMode::Transient;
    if (value == "transient-from-default" || value == "Transient from Default")
        return OperationMode::TransientFromDefault;
    return OptionError{"--mode: \"" + value + "\" is not one of startup, transient, transient-from-default"};
}

// The values a run starts from before its keys apply.
RunSettings start_settings(const std::string& system) {
    RunSettings s;  // the page's start values, which belong to the ethanol-water system
    // For another system, the values that depend on the column's mixture are replaced below;
    // whatever is not assigned there, such as the time tt, keeps its RunSettings start value.
    if (system == s.system) return s;
    const SystemDefaults& d = system_defaults(system_by_name(system));
    s.system = system;
    s.R = d.R;
    s.RP = d.RP;
    s.zF = d.zF;
    s.F_Lh = d.F_Lh;
    s.TF = d.TF;
    s.Ns = d.Ns;
    s.feed_tray = d.feed_tray;
    s.Qreb_eff_set = d.Qreb_eff_set;
    return s;
}

InterventionSettings panel_start_values(const std::string& system) {
    return intervention_start_values(system_by_name(system));
}

OptionCheck apply_plain_key(const std::string& key, const GivenValue& given, RunSettings& s) {
    const std::string& value = given.text;
    if (key == "sim-mode") {
        if (value == "lab" || value == kLabSimulation) s.Sim_Mode = std::string(kLabSimulation);
        else if (value == "design" || value == kDesignSimulation) s.Sim_Mode = std::string(kDesignSimulation);
        else return OptionError{"--sim-mode: \"" + value + "\" is not one of lab, design"};
        return std::nullopt;
    }
    if (key == "name") {
        // check_simulation_name leaves the option out of its message, so the prefix is added here.
        if (OptionCheck err = check_simulation_name(value)) return OptionError{"--name: " + err->message};
        s.Sim_Name = value;
        return std::nullopt;
    }
    if (key == "feed-flow") return set_number(key, given, s.F_Lh);
    if (key == "zf") return set_number(key, given, s.zF);
    if (key == "feed-temp") return set_number(key, given, s.TF);
    if (key == "feed-tray") return set_whole(key, given, s.feed_tray);
    if (key == "reflux") return set_number(key, given, s.R);
    if (key == "reboiler-power") return set_number(key, given, s.RP);
    if (key == "reboiler-eff") return set_number(key, given, s.Qreb_eff_set);
    if (key == "stages") return set_whole(key, given, s.Ns);
    if (key == "time") return set_number(key, given, s.tt);
    return std::nullopt;  // system and mode are settled before
}

// The last key has no test of its own: whatever is not matched above it sets the efficiency after
// the intervention. A name added to kInterventionKeys therefore needs its branch before the final
// return.
OptionCheck apply_intervention_key(const std::string& key, const GivenValue& given, InterventionSettings& iv) {
    if (key == "intervene-at") return set_number(key, given, iv.t_I);
    if (key == "after-feed-flow") return set_number(key, given, iv.after.F_Lh);
    if (key == "after-zf") return set_number(key, given, iv.after.zF);
    if (key == "after-feed-temp") return set_number(key, given, iv.after.TF);
    if (key == "after-reflux") return set_number(key, given, iv.after.R);
    if (key == "after-reboiler-power") return set_number(key, given, iv.after.RP);
    return set_number(key, given, iv.after.Qreb_eff_set);
}

}  // namespace

// The views point at string literals, which live as long as the program, so the result may outlive
// the call.
std::vector<std::string_view> run_key_names() {
    std::vector<std::string_view> names(std::begin(kPlainKeys), std::end(kPlainKeys));
    names.insert(names.end(), std::begin(kInterventionKeys), std::end(kInterventionKeys));
    return names;
}

bool is_run_key(const std::string& key) { return listed(kPlainKeys, key) || is_intervention_key(key); }

bool is_intervention_key(const std::string& key) { return listed(kInterventionKeys, key); }

OptionError unknown_option(const std::string& key) {
    return {"unknown option --" + key + " (see corvane-batch --help)"};
}

OptionResult<BatchRun> build_run(const RunKeys& keys, const BatchRun* previous, const NumberKeys& numbers) {
    // The mode comes first because a missing system is filled in differently for a transient run.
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
        // A transient run that names no system goes on with that of the run before: after a
        // methanol-isopropanol run it is methanol-isopropanol again. In the other modes, or with
        // no run before, the ethanol-water system stays.
        system = previous->settings.system;
    }

    BatchRun run;
    run.settings = start_settings(system);
    run.settings.mode = mode;
    // The intervention has to exist before the loop below. There the keys come sorted, so
    // "after-zf" is applied before "intervene-at" and would otherwise land in the unused settings.
    // After-values that are not given keep the panel's start values.
    if (keys.count("intervene-at") || numbers.count("intervene-at")) run.intervention = panel_start_values(system);
    // Every key in the order of their names, whether given as text or as a number.
    std::map<std::string, GivenValue> given;
    // emplace does not replace an entry, so for a key present in both maps the text wins over the
    // number.
    for (const auto& [key, value] : keys) given.emplace(key, given_text(value));
    for (const auto& [key, value] : numbers) given.emplace(key, given_number(value));
    InterventionSettings unused;  // after-values of a run without intervention are still checked
    // With several faulty keys the first in name order is reported: a bad "feed-flow" before a bad
    // "zf".
    for (const auto& [key, value] : given) {
        if (!is_run_key(key)) return unknown_option(key);
        OptionCheck err = is_intervention_key(key)
                              ? apply_intervention_key(key, value, run.intervention ? *run.intervention : unused)
                              : apply_plain_key(key, value, run.settings);
        if (err) return *err;
    }
    return run;
}

OptionCheck check_simulation_name(const std::string& name) {
    if (is_valid_simulation_name(name)) return std::nullopt;
    return OptionError{"the name \"" + name + "\" must be 1 to " + std::to_string(kSimulationNameLimit) +
                       " letters, digits, - or _"};
}

namespace {

// Lets an int pass through a visitor that takes a double. The cast back drops a fraction, so a
// visitor that sets 7.9 leaves 7.
void visit_whole(const BoundedInput& in, int& value,
                 const std::function<void(const BoundedInput&, double& value)>& visit) {
    double v = value;
    visit(in, v);
    value = static_cast<int>(v);
}

}  // namespace

// The order of the visits matters, since the visitor may change what it is given. The stage number
// goes before the feed tray and the simulation time before the intervention time, because the
// later bound of each pair is computed from the earlier value as the visitor left it.
void visit_bounded_inputs(BatchRun& run, const std::function<void(const BoundedInput&, double& value)>& visit) {
    RunSettings& s = run.settings;
    // Taken once, before the first visit, from the simulation mode and the system, neither of
    // which is passed to the visitor.
    const InputBounds b = input_bounds(s.Sim_Mode, system_by_name(s.system));
    visit_whole({"stages", "stages", b.Ns}, s.Ns, visit);
    visit_whole({"feed-tray", "feed tray", InputBounds::feed_tray(s.Ns)}, s.feed_tray, visit);
    // The operating values before and after an intervention share the bounds.
    const auto operating_point = [&](const std::string& key, const std::string& what, double& R, double& RP,
                                     double& zF, double& F_Lh, double& TF, double& eff) {
        // The prefix makes the key match the option's name: "after-" and "reflux" give
        // "after-reflux", and an empty prefix gives the plain key.
        visit({key + "reflux", what + "reflux ratio", b.R}, R);
        visit({key + "reboiler-power", what + "reboiler power", b.RP}, RP);
        visit({key + "zf", what + "feed mole fraction", b.zF}, zF);
        visit({key + "feed-flow", what + "feed flow", b.F_Lh}, F_Lh);
        visit({key + "feed-temp", what + "feed temperature", b.TF}, TF);
        visit({key + "reboiler-eff", what + "reboiler efficiency", b.Qreb_eff_set}, eff);
    };
    operating_point("", "", s.R, s.RP, s.zF, s.F_Lh, s.TF, s.Qreb_eff_set);
    visit({"time", "simulation time", b.tt}, s.tt);
    if (run.intervention) {
        OperatingPoint& a = run.intervention->after;
        operating_point("after-", "after-intervention ", a.R, a.RP, a.zF, a.F_Lh, a.TF, a.Qreb_eff_set);
        visit({"intervene-at", "intervention time", InputBounds::intervention_time(s.tt)}, run.intervention->t_I);
    }
}

}  // namespace corvane::batch
