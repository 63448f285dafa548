#include "batch/batch_options.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "runs/input_bounds.h"
#include "runs/results_paths.h"

namespace corvane::batch {

namespace {

std::optional<double> parse_number(const std::string& text) {
    double v = 0.0;
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;
    const auto res = std::from_chars(first, last, v);
    if (res.ec != std::errc() || res.ptr != last || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string number_error(const std::string& key, const std::string& value) {
    return "--" + key + ": \"" + value + "\" is not a number";
}

std::string format_number(double v) {
    std::ostringstream os;
    os << v;
    return os.str();
}

void clamp_note(const char* what, double& value, const Range& r, std::vector<std::string>& notes) {
    const double held = r.clamp(value);
    if (held != value) {
        notes.push_back(std::string(what) + " " + format_number(value) + " held to the range " + format_number(r.min) +
                        "-" + format_number(r.max) + ": " + format_number(held));
        value = held;
    }
}

void clamp_note_int(const char* what, int& value, const Range& r, std::vector<std::string>& notes) {
    double v = value;
    clamp_note(what, v, r, notes);
    value = static_cast<int>(v);
}

}  // namespace

std::string apply_run_option(const std::string& key, const std::string& value, BatchRun& run, bool& has_intervention) {
    RunSettings& s = run.settings;
    const auto number = [&](double& target) -> std::string {
        const auto v = parse_number(value);
        if (!v) return number_error(key, value);
        target = *v;
        return {};
    };
    const auto whole = [&](int& target) -> std::string {
        const auto v = parse_number(value);
        if (!v) return number_error(key, value);
        if (std::abs(*v) > 1e6) return "--" + key + ": " + value + " is out of range";
        target = static_cast<int>(std::trunc(*v));  // the fraction is dropped
        return {};
    };
    const auto after = [&](double OperatingPoint::*field) -> std::string {
        if (!run.intervention) {
            const SystemDefaults& d = system_defaults(system_by_name(s.system));
            run.intervention = InterventionSettings{{d.F_Lh, d.zF, d.TF, d.R, d.RP, d.Qreb_eff_set}, 10.0};
        }
        return number(run.intervention->after.*field);
    };

    if (key == "system") {
        if (value == "ethanol-water" || value == kEthanolWaterSystem) s.system = std::string(kEthanolWaterSystem);
        else if (value == "methanol-isopropanol" || value == kMethanolIsopropanolSystem)
            s.system = std::string(kMethanolIsopropanolSystem);
        else return "--system: \"" + value + "\" is not one of ethanol-water, methanol-isopropanol";
        return {};
    }
    if (key == "sim-mode") {
        if (value == "lab" || value == kLabSimulation) s.Sim_Mode = std::string(kLabSimulation);
        else if (value == "design" || value == kDesignSimulation) s.Sim_Mode = std::string(kDesignSimulation);
        else return "--sim-mode: \"" + value + "\" is not one of lab, design";
        return {};
    }
    if (key == "mode") {
        if (value == "startup" || value == "Startup") s.mode = OperationMode::Startup;
        else if (value == "transient" || value == "Transient") s.mode = OperationMode::Transient;
        else if (value == "transient-from-default" || value == "Transient from Default")
            s.mode = OperationMode::TransientFromDefault;
        else return "--mode: \"" + value + "\" is not one of startup, transient, transient-from-default";
        return {};
    }
    if (key == "name") {
        if (std::string err = simulation_name_error(value); !err.empty()) return "--name: " + err;
        s.Sim_Name = value;
        return {};
    }
    if (key == "feed-flow") return number(s.F_Lh);
    if (key == "zf") return number(s.zF);
    if (key == "feed-temp") return number(s.TF);
    if (key == "feed-tray") return whole(s.feed_tray);
    if (key == "reflux") return number(s.R);
    if (key == "reboiler-power") return number(s.RP);
    if (key == "reboiler-eff") return number(s.Qreb_eff_set);
    if (key == "stages") return whole(s.Ns);
    if (key == "time") return number(s.tt);
    if (key == "intervene-at") {
        has_intervention = true;
        if (!run.intervention) {
            const SystemDefaults& d = system_defaults(system_by_name(s.system));
            run.intervention = InterventionSettings{{d.F_Lh, d.zF, d.TF, d.R, d.RP, d.Qreb_eff_set}, 10.0};
        }
        return number(run.intervention->t_I);
    }
    if (key == "after-feed-flow") return after(&OperatingPoint::F_Lh);
    if (key == "after-zf") return after(&OperatingPoint::zF);
    if (key == "after-feed-temp") return after(&OperatingPoint::TF);
    if (key == "after-reflux") return after(&OperatingPoint::R);
    if (key == "after-reboiler-power") return after(&OperatingPoint::RP);
    if (key == "after-reboiler-eff") return after(&OperatingPoint::Qreb_eff_set);
    return "unknown option --" + key + " (see corvane-batch --help)";
}

std::string simulation_name_error(const std::string& name) {
    if (is_valid_simulation_name(name)) return {};
    return "the name \"" + name + "\" must be 1 to " + std::to_string(kSimulationNameLimit) +
           " letters, digits, - or _";
}

std::string session_name_conflict(std::size_t run_number, const std::string& name, const std::string& session_name) {
    if (name == session_name) return {};
    return "run " + std::to_string(run_number) + ": the name \"" + name + "\" differs from \"" + session_name +
           "\", the name of the first run, which holds for the whole session";
}

void hold_to_bounds(BatchRun& run, std::vector<std::string>& notes) {
    RunSettings& s = run.settings;
    const BinarySystem& sys = system_by_name(s.system);
    const InputBounds b = input_bounds(s.Sim_Mode, sys);
    clamp_note_int("stages", s.Ns, b.Ns, notes);
    clamp_note_int("feed tray", s.feed_tray, InputBounds::feed_tray(s.Ns), notes);
    // The operating values before and after an intervention share the bounds.
    const auto hold_point = [&](const std::string& prefix, double& R, double& RP, double& zF, double& F_Lh,
                                double& TF, double& eff) {
        clamp_note((prefix + "reflux ratio").c_str(), R, b.R, notes);
        clamp_note((prefix + "reboiler power").c_str(), RP, b.RP, notes);
        clamp_note((prefix + "feed mole fraction").c_str(), zF, b.zF, notes);
        clamp_note((prefix + "feed flow").c_str(), F_Lh, b.F_Lh, notes);
        clamp_note((prefix + "feed temperature").c_str(), TF, b.TF, notes);
        clamp_note((prefix + "reboiler efficiency").c_str(), eff, b.Qreb_eff_set, notes);
    };
    hold_point("", s.R, s.RP, s.zF, s.F_Lh, s.TF, s.Qreb_eff_set);
    clamp_note("simulation time", s.tt, b.tt, notes);
    if (run.intervention) {
        OperatingPoint& a = run.intervention->after;
        hold_point("after-intervention ", a.R, a.RP, a.zF, a.F_Lh, a.TF, a.Qreb_eff_set);
        clamp_note("intervention time", run.intervention->t_I, Range{10.0, 60.0 * s.tt}, notes);
    }
}

namespace {

std::string read_scenario(const std::string& path, const BatchRun& base, std::vector<BatchRun>& runs) {
    std::ifstream in(path);
    if (!in) return "--scenario: cannot read \"" + path + "\"";
    namespace pt = boost::property_tree;
    pt::ptree tree;
    try {
        pt::read_json(in, tree);
    } catch (const pt::json_parser_error& e) {
        return "--scenario: \"" + path + "\" is not valid JSON (line " + std::to_string(e.line()) + ": " +
               e.message() + ")";
    }
    // A JSON array reads as children with empty keys.
    if (tree.empty() && tree.data().empty()) return {};  // [] (or {}): no runs
    if (tree.empty() || !tree.data().empty()) return "--scenario: \"" + path + "\" must hold an array of runs";
    std::size_t index = 0;
    for (const auto& [array_key, object] : tree) {
        ++index;
        if (!array_key.empty()) return "--scenario: \"" + path + "\" must hold an array of runs";
        if (object.empty() && !object.data().empty())
            return "--scenario: run " + std::to_string(index) + " is not an object";
        BatchRun run = base;
        // A later run without a name of its own writes where the first run does.
        if (!runs.empty()) run.settings.Sim_Name = runs.front().settings.Sim_Name;
        bool has_intervention = base.intervention.has_value();
        for (const auto& [key, value] : object) {
            if (!value.empty()) return "--scenario: run " + std::to_string(index) + ", \"" + key + "\" must be a single value";
            const std::string err = apply_run_option(key, value.data(), run, has_intervention);
            if (!err.empty()) return "--scenario: run " + std::to_string(index) + ": " + err;
        }
        if (!has_intervention) run.intervention.reset();
        if (!runs.empty()) {
            const std::string conflict =
                session_name_conflict(index, run.settings.Sim_Name, runs.front().settings.Sim_Name);
            if (!conflict.empty()) return "--scenario: " + conflict;
        }
        runs.push_back(std::move(run));
    }
    return {};
}

}  // namespace

std::variant<BatchOptions, OptionError> parse_options(const std::vector<std::string>& args,
                                                      std::vector<std::string>& notes) {
    BatchOptions o;
    BatchRun base;
    bool has_intervention = false;
    std::string scenario;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.rfind("--", 0) != 0 || a.size() < 3) return OptionError{"unexpected argument \"" + a + "\""};
        std::string key = a.substr(2), value;
        const bool inline_value = key.find('=') != std::string::npos;
        if (inline_value) {
            value = key.substr(key.find('=') + 1);
            key = key.substr(0, key.find('='));
        }
        if (key == "help") { o.help = true; continue; }
        if (key == "quiet") { o.quiet = true; continue; }
        if (key == "no-files") { o.write_files = false; continue; }
        if (key == "overwrite") { o.overwrite = true; continue; }
        if (!inline_value) {
            if (i + 1 >= args.size()) return OptionError{"--" + key + " needs a value"};
            value = args[++i];
        }
        if (key == "base") o.base = value;
        else if (key == "json") o.json_path = value;
        else if (key == "series") o.series_path = value;
        else if (key == "scenario") scenario = value;
        else if (std::string err = apply_run_option(key, value, base, has_intervention); !err.empty())
            return OptionError{err};
    }
    if (!has_intervention) base.intervention.reset();
    if (o.help) return o;
    if (!scenario.empty()) {
        if (std::string err = read_scenario(scenario, base, o.runs); !err.empty()) return OptionError{err};
        if (o.runs.empty()) return OptionError{"--scenario: \"" + scenario + "\" holds no run"};
    } else {
        o.runs.push_back(base);
    }
    for (std::size_t i = 0; i < o.runs.size(); ++i) {
        std::vector<std::string> run_notes;
        hold_to_bounds(o.runs[i], run_notes);
        for (auto& n : run_notes) notes.push_back(o.runs.size() > 1 ? "run " + std::to_string(i + 1) + ": " + n : n);
    }
    return o;
}

std::string usage() {
    return R"(Usage: corvane-batch [options]
Simulates the distillation column without a window, prints the result tables
and writes the figures and the results workbook.

Run settings (defaults are the simulation page's start values):
  --system ethanol-water|methanol-isopropanol
  --sim-mode lab|design          input bounds in force
  --mode startup|transient|transient-from-default
  --feed-flow L/h   --zf X   --feed-temp degC   --feed-tray N
  --reflux R   --reboiler-power kW   --reboiler-eff %   --stages N
  --time min   --name NAME
Intervention (the after-values default to the system's defaults):
  --intervene-at s   --after-feed-flow   --after-zf   --after-feed-temp
  --after-reflux   --after-reboiler-power   --after-reboiler-eff
Session and output:
  --scenario FILE.json   an array of runs (objects with the keys above, no dashes);
                         all of them write under the first run's name
  --base DIR             results go to DIR/Results/Selm_Distillation_NAME/
  --overwrite            replace an existing results folder on the first run
  --no-files             write no figures and no workbook
  --json FILE            machine-readable summary of every run
  --series FILE.csv      the whole result series of the last run
  --quiet                silence the solver's progress lines
)";
}

}  // namespace corvane::batch
