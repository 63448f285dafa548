#include "batch/run_keys.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "runs/input_bounds.h"
#include "runs/results_paths.h"

namespace corvane::batch {

namespace {

constexpr const char* kPlainKeys[] = {"system",    "sim-mode", "mode",           "name",         "feed-flow",
                                      "zf",        "feed-temp", "feed-tray",     "reflux",       "reboiler-power",
                                      "reboiler-eff", "stages", "time"};
constexpr const char* kInterventionKeys[] = {"intervene-at",  "after-feed-flow",      "after-zf",
                                             "after-feed-temp", "after-reflux",       "after-reboiler-power",
                                             "after-reboiler-eff"};

bool listed(const auto& keys, const std::string& key) {
    return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

std::optional<double> parse_number(const std::string& text) {
    double v = 0.0;
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;
    const auto res = std::from_chars(first, last, v);
    if (res.ec != std::errc() || res.ptr != last || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string set_number(const std::string& key, const std::string& value, double& target) {
    const auto v = parse_number(value);
    if (!v) return "--" + key + ": \"" + value + "\" is not a number";
    target = *v;
    return {};
}

std::string set_whole(const std::string& key, const std::string& value, int& target) {
    double v = 0.0;
    if (std::string err = set_number(key, value, v); !err.empty()) return err;
    if (std::abs(v) > 1e6) return "--" + key + ": " + value + " is out of range";
    target = static_cast<int>(std::trunc(v));  // the fraction is dropped
    return {};
}

std::string parse_system(const std::string& value, std::string& system) {
    if (value == "ethanol-water" || value == kEthanolWaterSystem) system = std::string(kEthanolWaterSystem);
    else if (value == "methanol-isopropanol" || value == kMethanolIsopropanolSystem)
        system = std::string(kMethanolIsopropanolSystem);
    else return "--system: \"" + value + "\" is not one of ethanol-water, methanol-isopropanol";
    return {};
}

std::string parse_mode(const std::string& value, OperationMode& mode) {
    if (value == "startup" || value == "Startup") mode = OperationMode::Startup;
    else if (value == "transient" || value == "Transient") mode = OperationMode::Transient;
    else if (value == "transient-from-default" || value == "Transient from Default")
        mode = OperationMode::TransientFromDefault;
    else return "--mode: \"" + value + "\" is not one of startup, transient, transient-from-default";
    return {};
}

// The values a run starts from before its keys apply.
RunSettings start_settings(const std::string& system) {
    RunSettings s;  // the page's start values, which belong to the ethanol-water system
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
    const SystemDefaults& d = system_defaults(system_by_name(system));
    return {{d.F_Lh, d.zF, d.TF, d.R, d.RP, d.Qreb_eff_set}, 10.0};
}

std::string apply_plain_key(const std::string& key, const std::string& value, RunSettings& s) {
    if (key == "sim-mode") {
        if (value == "lab" || value == kLabSimulation) s.Sim_Mode = std::string(kLabSimulation);
        else if (value == "design" || value == kDesignSimulation) s.Sim_Mode = std::string(kDesignSimulation);
        else return "--sim-mode: \"" + value + "\" is not one of lab, design";
        return {};
    }
    if (key == "name") {
        if (std::string err = simulation_name_error(value); !err.empty()) return "--name: " + err;
        s.Sim_Name = value;
        return {};
    }
    if (key == "feed-flow") return set_number(key, value, s.F_Lh);
    if (key == "zf") return set_number(key, value, s.zF);
    if (key == "feed-temp") return set_number(key, value, s.TF);
    if (key == "feed-tray") return set_whole(key, value, s.feed_tray);
    if (key == "reflux") return set_number(key, value, s.R);
    if (key == "reboiler-power") return set_number(key, value, s.RP);
    if (key == "reboiler-eff") return set_number(key, value, s.Qreb_eff_set);
    if (key == "stages") return set_whole(key, value, s.Ns);
    if (key == "time") return set_number(key, value, s.tt);
    return {};  // system and mode are settled before
}

std::string apply_intervention_key(const std::string& key, const std::string& value, InterventionSettings& iv) {
    if (key == "intervene-at") return set_number(key, value, iv.t_I);
    if (key == "after-feed-flow") return set_number(key, value, iv.after.F_Lh);
    if (key == "after-zf") return set_number(key, value, iv.after.zF);
    if (key == "after-feed-temp") return set_number(key, value, iv.after.TF);
    if (key == "after-reflux") return set_number(key, value, iv.after.R);
    if (key == "after-reboiler-power") return set_number(key, value, iv.after.RP);
    return set_number(key, value, iv.after.Qreb_eff_set);
}

}  // namespace

bool is_run_key(const std::string& key) { return listed(kPlainKeys, key) || is_intervention_key(key); }

bool is_intervention_key(const std::string& key) { return listed(kInterventionKeys, key); }

std::string unknown_option_error(const std::string& key) {
    return "unknown option --" + key + " (see corvane-batch --help)";
}

std::string build_run(const RunKeys& keys, const BatchRun* previous, BatchRun& run) {
    OperationMode mode = OperationMode::Startup;
    if (const auto it = keys.find("mode"); it != keys.end())
        if (std::string err = parse_mode(it->second, mode); !err.empty()) return err;
    std::string system(kEthanolWaterSystem);
    if (const auto it = keys.find("system"); it != keys.end()) {
        if (std::string err = parse_system(it->second, system); !err.empty()) return err;
    } else if (mode == OperationMode::Transient && previous) {
        system = previous->settings.system;
    }

    run.settings = start_settings(system);
    run.settings.mode = mode;
    run.intervention.reset();
    if (keys.count("intervene-at")) run.intervention = panel_start_values(system);
    InterventionSettings unused;  // after-values of a run without intervention are still checked
    for (const auto& [key, value] : keys) {
        if (!is_run_key(key)) return unknown_option_error(key);
        const std::string err = is_intervention_key(key)
                                    ? apply_intervention_key(key, value, run.intervention ? *run.intervention : unused)
                                    : apply_plain_key(key, value, run.settings);
        if (!err.empty()) return err;
    }
    return {};
}

std::string simulation_name_error(const std::string& name) {
    if (is_valid_simulation_name(name)) return {};
    return "the name \"" + name + "\" must be 1 to " + std::to_string(kSimulationNameLimit) +
           " letters, digits, - or _";
}

}  // namespace corvane::batch
