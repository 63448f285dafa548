#include "batch/batch_runner.h"

#include <filesystem>
#include <optional>
#include <ostream>

#include "batch/folder_refusal_line.h"
#include "runs/results_paths.h"
#include "runs/series_csv.h"
#include "session/run_notes.h"
#include "session/run_pipeline.h"
#include "session/session_alignment.h"
#include "session/text_file.h"

namespace corvane::batch {

namespace fs = std::filesystem;

namespace {

// A session's refusal of its runs' names: one that may not name a folder,
// or a later run naming another folder than the first.
OptionCheck names_refusal(const std::vector<BatchRun>& runs) {
    // The page locks the name after the first run: the whole session writes
    // into the first run's results folder and no other. A name that may not
    // name a folder is refused, never replaced by another.
    const std::string& session_name = runs.front().settings.Sim_Name;
    OptionCheck refusal = check_simulation_name(session_name);
    for (std::size_t i = 1; i < runs.size() && !refusal; ++i)
        refusal = check_session_name(i + 1, runs[i].settings.Sim_Name, session_name);
    return refusal;
}

void print_warnings(const RunReport& report, std::ostream& out) {
    for (const std::string_view line : warning_lines(report)) out << line << '\n';
}

// The JSON summary file of a session. Only the runs' entries are kept. A
// file that can be replaced is written again after every run, so a stopped
// session leaves the runs finished so far; a pipe or terminal gets the
// summary once, at the end.
class SummaryFile {
public:
    explicit SummaryFile(std::string path) : path_(std::move(path)), each_run_(replaceable_file(path_)) {}

    void add(const RunReport& report, std::ostream& err) {
        runs_.push_back(run_summary_json(report));
        if (each_run_) write(err);
    }
    void finish(std::ostream& err) {
        if (!each_run_) write(err);
    }
    bool failed() const { return failed_; }

private:
    void write(std::ostream& err) {
        if (failed_) return;
        if (const OptionCheck e = write_text_file(path_, summary_json(runs_))) {
            err << "corvane-batch: cannot write \"" << path_ << "\": " << e->message << '\n';
            failed_ = true;
        }
    }

    std::string path_;
    bool each_run_;
    bool failed_ = false;
    std::vector<std::string> runs_;
};

// The lines the files' saving leaves for the batch program: the page's
// information line on standard output, each cause of a file not saved on
// standard error.
std::vector<std::string> save_failures(const SaveOutcome& saved) {
    std::vector<std::string> failures;
    if (!saved.images_saved) failures.push_back("figures not saved: " + saved.images_error);
    if (!saved.workbook_saved) failures.push_back("workbook not saved: " + saved.workbook_error);
    // A results folder that could not be made is told for the figures and the workbook already.
    if (!saved.series_saved() && saved.series_error != saved.images_error)
        failures.push_back("series not saved: " + saved.series_error);
    if (!saved.folder_error.empty()) failures.push_back(saved.folder_error);
    return failures;
}

// Why the session makes no run at all: a run's name that may not name its
// results folder, or an output file inside the folder that --overwrite
// replaces (and so would remove with it).
OptionCheck session_refusal(const BatchOptions& options, const std::string& folder, bool writes_files) {
    if (OptionCheck refusal = names_refusal(options.runs)) return refusal;
    if (!options.overwrite || !writes_files) return std::nullopt;
    for (const auto& [option, path] : {std::pair{"--json", &options.json_path},
                                       {"--series", &options.series_path},
                                       {"--scenario", &options.scenario_path}})
        if (OptionCheck inside = check_outside_replaced_folder(option, *path, folder, "the results folder"))
            return inside;
    return std::nullopt;
}

// The solver's progress lines on standard output, unless --quiet.
RunHooks solver_lines(const BatchOptions& options, std::ostream& out) {
    RunHooks hooks;
    hooks.console =
        options.quiet ? silent_console() : ConsoleSink([&out](std::string_view line) { out << line << '\n'; });
    return hooks;
}

// What the shown runs leave: the run being made (its lines name it) and
// whether a file of any run was not saved.
struct ShownRuns {
    std::size_t run_index = 0;
    bool files_failed = false;
};

// How the batch program asks, saves and shows: the results folder is
// replaced with --overwrite; the run's own lines (which print whatever the
// solver's lines do), the information line and the warnings go to standard
// output; every file not saved and every early end to standard error.
RunFront batch_front(const BatchOptions& options, const SaveRunFiles& save, std::ostream& out, std::ostream& err,
                     ShownRuns& shown) {
    const bool writes_files = options.write_files && save;
    RunFront front;
    front.replace_folder = [&options](const std::string&) { return options.overwrite; };
    front.report_line = [&out](std::string_view line) { out << line << '\n'; };
    if (writes_files) front.save_files = save;
    front.show_outcome = [writes_files, &out, &err, &shown](const RunReport& report, const SaveOutcome& saved) {
        out << saved.info << '\n';
        const std::vector<std::string> failures = writes_files ? save_failures(saved) : std::vector<std::string>{};
        for (const std::string& f : failures) err << "corvane-batch: run " << shown.run_index + 1 << ": " << f << '\n';
        shown.files_failed = shown.files_failed || !failures.empty();
        print_warnings(report, out);
        for (const std::string& n : early_end_notes(report)) err << "corvane-batch: " << n << '\n';
    };
    return front;
}

// A run that was not made ends the session: tells why on standard error and
// gives the session's exit code; none for a completed run. A failed run has
// nothing to show, and ends the session as a refused one does, with the runs
// made so far summarised and their series written.
std::optional<int> unmade_run_exit(const RunResult& result, const std::string& folder, std::size_t run_number,
                                   std::ostream& err) {
    if (const auto* refused = std::get_if<RunRefused>(&result)) {
        if (refused->folder) {
            err << "corvane-batch: "
                << folder_refusal_line(*refused->folder, folder, "the results folder", refused->detail,
                                       refused->in_use ? &*refused->in_use : nullptr)
                << '\n';
            return kExitFolderRefused;
        }
        err << "corvane-batch: run " << run_number << ": " << refused->detail << '\n';
        return kExitBadInput;
    }
    if (const auto* failed = std::get_if<RunFailed>(&result)) {
        err << "corvane-batch: run " << run_number << ": " << failed->detail << '\n';
        return kExitBadInput;
    }
    return std::nullopt;
}

// The session's first fault decides its exit code.
void keep_first_fault(int& exit_code, int fault) {
    if (exit_code == 0) exit_code = fault;
}

// The outputs written once the runs are made: the JSON summary (where it is
// written at the end), the series of the last run, and standard output,
// whose printed tables are output as much as the files are.
void write_session_outputs(const BatchOptions& options, std::optional<SummaryFile>& summary,
                           const std::optional<RunReport>& last, std::ostream& out, std::ostream& err, int& exit_code) {
    if (summary) summary->finish(err);
    if (summary && summary->failed()) keep_first_fault(exit_code, kExitSummaryNotWritten);
    if (last) {
        if (const OptionCheck e = write_text_file(
                options.series_path, series_csv(last->series, last->closed_loop ? &*last->closed_loop : nullptr))) {
            err << "corvane-batch: cannot write \"" << options.series_path << "\": " << e->message << '\n';
            keep_first_fault(exit_code, kExitSummaryNotWritten);
        }
    }
    if (!(out << std::flush)) {
        err << "corvane-batch: cannot write to standard output\n";
        keep_first_fault(exit_code, kExitOutputNotWritten);
    }
}

}  // namespace

BatchOutcome run_batch(const BatchOptions& options, std::ostream& out, std::ostream& err, const SaveRunFiles& save,
                       const RunObserver& completed) {
    BatchOutcome outcome;
    if (options.runs.empty()) return outcome;
    const std::string folder = results_folder(options.base, options.runs.front().settings.Sim_Name);
    if (const OptionCheck refusal = session_refusal(options, folder, options.write_files && save)) {
        err << "corvane-batch: " << refusal->message << '\n';
        outcome.exit_code = kExitBadInput;
        return outcome;
    }

    // Only what later runs or the end still need is kept: the session's state,
    // the summary entries and the last run whole (for --series).
    const RunHooks hooks = solver_lines(options, out);
    ShownRuns shown;
    RunSession session;
    RunPipeline pipeline(session, batch_front(options, save, out, err, shown));
    std::optional<SummaryFile> summary;
    if (!options.json_path.empty()) summary.emplace(options.json_path);
    std::optional<RunReport> last;
    for (; shown.run_index < options.runs.size(); ++shown.run_index) {
        BatchRun run = options.runs[shown.run_index];
        std::vector<std::string> notes;
        align_with_session(run, session, notes);
        for (const auto& n : notes) err << "corvane-batch: note: " << n << '\n';

        RunResult result = pipeline.run({run.settings, run.intervention}, folder, hooks);
        if (const std::optional<int> exit = unmade_run_exit(result, folder, shown.run_index + 1, err)) {
            outcome.exit_code = *exit;
            break;
        }
        RunReport& report = std::get<RunCompleted>(result).report;
        ++outcome.completed_runs;
        if (summary) summary->add(report, err);
        if (completed) completed(report);
        if (!options.series_path.empty()) last = std::move(report);
    }

    if (shown.files_failed) keep_first_fault(outcome.exit_code, kExitFilesNotSaved);
    write_session_outputs(options, summary, last, out, err, outcome.exit_code);
    return outcome;
}

}  // namespace corvane::batch
