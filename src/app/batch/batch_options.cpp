/*
 * Turns the program's arguments into the runs and output options of one batch session, and holds
 * the usage text. The command line is read first and its own run built; a scenario file, if named,
 * then supplies the runs instead, with the command line filling in what they lack. A step test is
 * added to the last run, the output paths are checked, and the runs are held to their bounds at
 * the end. The first fault found ends the work and is returned as an OptionError, while changes
 * that do not stop a run are reported as notes.
 */
#include "batch/batch_options.h"

#include <filesystem>

#include "batch/command_line.h"
#include "session/scenario_file.h"
#include "runs/input_bounds.h"
#include "runs/results_paths.h"
#include "session/text_file.h"

namespace corvane::batch {

namespace fs = std::filesystem;

// The names are compared as exact text. The run number is printed as given, so callers count from
// 1; the caller also adds the option's name to the message.
OptionCheck check_session_name(std::size_t run_number, const std::string& name, const std::string& session_name) {
    if (name == session_name) return std::nullopt;
    return OptionError{"run " + std::to_string(run_number) + ": the name \"" + name + "\" differs from \"" +
                       session_name + "\", the name of the first run, which holds for the whole session"};
}

namespace {

// Builds the runs in file order, because each build is handed the run before it, and stops at the
// first one refused. An empty array is no error here: it gives an empty vector, which
// parse_options refuses.
OptionResult<std::vector<BatchRun>> read_scenario(const std::string& path, const RunKeys& base) {
    const auto file = read_scenario_file(path);
    if (const OptionError* err = error_of(file)) return *err;
    std::vector<BatchRun> runs;
    std::size_t index = 0;
    for (const RunKeys& own : std::get<std::vector<RunKeys>>(file)) {
        ++index;
        const std::string where = "--scenario: run " + std::to_string(index) + ": ";
        // The command line gives what the run does not; a later run without a
        // name of its own writes where the first run does.
        RunKeys keys = own;
        // Inserting leaves keys that are already there alone, so the run's own values win: a run
        // with reflux 2 keeps it beside --reflux 3 on the command line.
        keys.insert(base.begin(), base.end());
        // The test looks at own, not keys, because keys may by now hold the command line's name.
        // With a first run named A and --name B, a second run without a name gets A; B would be
        // refused by the name check below.
        if (!runs.empty() && !own.count("name")) keys["name"] = runs.front().settings.Sim_Name;
        if (const OptionCheck err = after_value_without_intervention(own, keys))
            return OptionError{where + err->message};
        // The pointer to the previous run is taken afresh on each pass, since push_back may move
        // the stored runs. The first run has none.
        auto run = build_run(keys, runs.empty() ? nullptr : &runs.back());
        if (const OptionError* err = error_of(run)) return OptionError{where + err->message};
        BatchRun& built = std::get<BatchRun>(run);
        // For the first run this refers to its own name, so the check passes and that name becomes
        // the session's. Both references must be used before built is moved into runs.
        const std::string& session_name = runs.empty() ? built.settings.Sim_Name : runs.front().settings.Sim_Name;
        if (const OptionCheck conflict = check_session_name(index, built.settings.Sim_Name, session_name))
            return OptionError{"--scenario: " + conflict->message};
        runs.push_back(std::move(built));
    }
    return runs;
}

// The keys of each run as given: a scenario's own with the command line's
// filling in what a run lacks, or the command line's.
std::vector<RunKeys> runs_keys(const CommandLine& line) {
    // Needs a scenario that read_scenario has already accepted: std::get throws if the second
    // reading gives an error. Without a scenario the list has one entry, matching the single run.
    if (line.scenario.empty()) return {line.run_keys};
    auto file = read_scenario_file(line.scenario);
    std::vector<RunKeys> runs = std::get<std::vector<RunKeys>>(file);  // read once already
    for (RunKeys& keys : runs) keys.insert(line.run_keys.begin(), line.run_keys.end());
    return runs;
}

// The summary, series and tuned-settings files, before any run: none may be
// the scenario file nor another, and each must be writable.
OptionCheck check_outputs(const BatchOptions& o, const std::string& scenario) {
    // The table below stores pointers, so the tuned path needs a named string that outlives it.
    // Without a step test it is empty, and both loops pass over it.
    const std::string tuned = o.step_test ? o.step_test->tuned_path : std::string();
    const std::pair<const char*, const std::string*> outputs[] = {
        {"--json", &o.json_path}, {"--series", &o.series_path}, {"--tuned", &tuned}};
    // Starting j after i compares each pair once and no path with itself: json with series, json
    // with tuned, series with tuned.
    for (std::size_t i = 0; i < std::size(outputs); ++i)
        for (std::size_t j = i + 1; j < std::size(outputs); ++j) {
            const std::string& a = *outputs[i].second;
            const std::string& b = *outputs[j].second;
            std::error_code ec;
            // Equal text settles the matter even for files that do not exist yet, while
            // fs::equivalent recognises two spellings of one existing file, such as out.json and
            // ./out.json. With the error code passed in, a missing file yields false instead of an
            // exception.
            if (!a.empty() && !b.empty() && (a == b || fs::equivalent(a, b, ec)))
                return OptionError{std::string(outputs[i].first) + " and " + outputs[j].first +
                                   " name the same file \"" + b + "\""};
        }
    for (const auto& [option, path] : outputs)
        if (!path->empty())
            if (OptionCheck err = check_output_file(option, *path, {scenario})) return err;
    return std::nullopt;
}

}  // namespace

// Appends to notes without clearing it, and does so after the last check that can fail, so a
// refused command line adds none.
OptionResult<BatchOptions> parse_options(const std::vector<std::string>& args, std::vector<std::string>& notes) {
    auto read = read_command_line(args);
    if (const OptionError* err = error_of(read)) return *err;
    const CommandLine& line = std::get<CommandLine>(read);
    BatchOptions o = line.session;
    // Help returns before any run is built here, so callers must look at it before they use the
    // runs.
    if (o.help) return o;
    if (const OptionCheck err = study_option_without_study(line.study)) return *err;
    auto step_test = read_step_test_options(line.step_test);
    if (const OptionError* err = error_of(step_test)) return *err;
    o.step_test = std::get<std::optional<StepTestOptions>>(step_test);
    // The command line's own values are checked whether or not a scenario follows.
    auto run = build_run(line.run_keys, nullptr);
    if (const OptionError* err = error_of(run)) return *err;
    if (!line.scenario.empty()) {
        auto runs = read_scenario(line.scenario, line.run_keys);
        if (const OptionError* err = error_of(runs)) return *err;
        o.runs = std::move(std::get<std::vector<BatchRun>>(runs));
        o.scenario_path = line.scenario;
        // The step test below calls back() on the runs, which needs at least one.
        if (o.runs.empty()) return OptionError{"--scenario: \"" + line.scenario + "\" holds no run"};
    } else {
        // The command line is the whole of this run, so its keys serve as both arguments. With a
        // scenario, read_scenario makes this check per run on the merged keys instead.
        if (const OptionCheck err = after_value_without_intervention(line.run_keys, line.run_keys)) return *err;
        o.runs.push_back(std::get<BatchRun>(run));
    }
    if (o.step_test) {
        o.step_test->run_keys = runs_keys(line);
        // The step must come strictly before the end: in a run ending at 600 s, a step at 599 s
        // passes and one at 600 s is refused.
        if (const double end = o.runs.back().settings.end_time(); o.step_test->step.time >= end)
            return OptionError{"--step-at: the step at " + number_text(o.step_test->step.time) +
                               " s comes at or after the end of the run at " + number_text(end) + " s"};
        // Here and for the response below, an empty text means accepted; otherwise it is the
        // reason, to which the option's name is added.
        if (const std::string fault = add_step(o.runs.back().settings, o.runs.back().intervention, o.step_test->step);
            !fault.empty())
            return OptionError{"--step-test: " + fault};
        if (const std::string fault = response_output_fault(o.step_test->output, o.runs.back().settings);
            !fault.empty())
            return OptionError{"--response: " + fault};
    }
    if (OptionCheck err = check_outputs(o, line.scenario)) return *err;
    // This comes after the step is added, so the last run is held to its bounds with the step in
    // it. Notes name their run, as in "run 2: ...", if the session has more than one.
    for (std::size_t i = 0; i < o.runs.size(); ++i) {
        std::vector<std::string> run_notes;
        hold_to_bounds(o.runs[i], run_notes);
        for (auto& n : run_notes) notes.push_back(o.runs.size() > 1 ? "run " + std::to_string(i + 1) + ": " + n : n);
    }
    return o;
}

// The raw string is printed exactly as typed, line breaks and indentation included. It is not
// derived from the option readers, so a changed option, default or exit status has to be edited
// here as well.
std::string usage() {
    return R"(Usage: corvane-batch [options]
Simulates the distillation column without a window, prints the result tables
and writes the figures and the results workbook.

Run settings (values not given are the page's values for the chosen system:
its start values for ethanol-water, the system's defaults otherwise):
  --system ethanol-water|methanol-isopropanol
  --sim-mode lab|design          input bounds in force
  --mode startup|transient|transient-from-default
  --feed-flow L/h   --zf X   --feed-temp degC   --feed-tray N
  --reflux R   --reboiler-power kW   --reboiler-eff %   --stages N
  --time min   --name NAME
  --tolerance precise|specified  the time integration's tolerances: precise
                                 (the default) or the integrator's defaults
Intervention (made when --intervene-at is given; after-values not given are
the system's defaults):
  --intervene-at s   --after-feed-flow   --after-zf   --after-feed-temp
  --after-reflux   --after-reboiler-power   --after-reboiler-eff
Column with a reflux drum, a reboiler sump and their controllers (--model
closed-loop; integrated precisely; no intervention):
  --model as-built|closed-loop
  --top reflux-ratio|reflux-flow|distillate-flow   what the user sets at the top
  --bottom reboiler-power|bottoms-flow             ... and at the bottom
  --reflux-flow   --distillate-flow   --bottoms-flow          mol/s, the set flows
  --drum-set-point mol   --drum-gain   --drum-reset s (0: proportional only)
  --sump-set-point mol   --sump-gain   --sump-reset s
  --temperature-loop on|off   --temperature-on duty|reflux   --temperature-stage N
  --temperature-set-point degC   --temperature-gain   --temperature-reset s
  --temperature-lag s
  --events "T INPUT VALUE; T LOOP set-point VALUE; T LOOP manual [VALUE]; T LOOP automatic"
      inputs feed-flow feed-composition feed-temperature reflux-ratio reflux-flow
      distillate-flow bottoms-flow reboiler-power; loops drum sump temperature
Step test (the step is made in the last run; the fit, the PI settings and the
fitted curve are written as JSON to --json, or standard output):
  --step-test feed-flow|zf|feed-temp|reflux|reboiler-power|reboiler-eff|
              reflux-flow|distillate-flow|bottoms-flow       the input stepped
  --step-size VALUE   in the input's unit   --step-at s (default 60)
  --response xD|xB|D|B|T<stage>|x<stage>|L<stage>|V<stage>|a closed-loop column
  --closed-loop-time-constant s   for the SIMC settings (default: the dead time,
                                  or a third of the time constant without one)
  --tuned FILE.json   the temperature loop's settings as a scenario
Session and output:
  --scenario FILE.json   an array of runs (objects with the keys above, no dashes);
                         all of them write under the first run's name
  --base DIR             results go to DIR/Results/Selm_Distillation_NAME/
  --overwrite            replace an existing results folder on the first run
  --no-files             write no figures and no workbook
  --json FILE            machine-readable summary of every run
  --series FILE.csv      the whole result series of the last run
  --quiet                silence the solver's progress lines
Exit status: 0 done; 1 the JSON summary, the series or standard output not
written, or the file-saving module not loaded; 2 a bad option, scenario or run; 3 the
results folder exists (or cannot be removed); 4 a figure or workbook not
saved (every run was still made); 5 the step test's fit failed, or --tuned
settings cannot be made.
)";
}

}  // namespace corvane::batch
