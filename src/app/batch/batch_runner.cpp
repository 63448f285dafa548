#include "batch/batch_runner.h"

#include <filesystem>
#include <optional>
#include <ostream>

#include "batch/folder_refusal_line.h"
#include "runs/results_paths.h"
#include "runs/run_start.h"
#include "runs/run_stop.h"
#include "runs/series_csv.h"
#include "session/run_pipeline.h"
#include "session/text_file.h"
#include "texts/page_texts.h"

namespace corvane::batch {

namespace fs = std::filesystem;

void align_with_session(BatchRun& run, const RunSession& session, std::vector<std::string>& notes) {
    const StartFixes fixes = start_fixes(run.settings.mode, session.app.runcounter, session.last_run);
    if (apply_start_fixes(fixes, run.settings)) {
        if (const RunSettings* last = fixes.last_run)
            notes.push_back("Transient continues the last run: " + last->system + ", " +
                            std::string(to_string(last->sim_mode)) + ", " + std::to_string(last->Ns) + " stages");
        else
            notes.push_back("a run from the built-in steady profile has " + std::to_string(*fixes.Ns) + " stages");
    }
    hold_to_bounds(run, notes);
}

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

// What stopped a run, and the input to change: the core's texts.
std::string stop_cause(const RunStop& stop) {
    const std::string hint = stop_hint(stop);
    return stop_reason_text(stop) + (hint.empty() ? "" : "; try: " + hint);
}

// A stop the batch program tells of: any but the user's.
bool ended_early(const RunStop& stop) { return stop.early() && stop.cause != StopCause::cancelled; }

std::string seconds(double t) { return format_line("%g s", t); }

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

}  // namespace

std::vector<std::string_view> warning_lines(const RunReport& report) {
    std::vector<std::string_view> lines;
    if (report.warnings.first) lines.push_back(report.intervention ? kWarning1Text : kPlainWarningText);
    if (report.intervention && report.warnings.second) lines.push_back(kWarning2Text);
    return lines;
}

std::vector<std::string> early_end_notes(const RunReport& report) {
    std::vector<std::string> notes;
    const std::string run = "run " + std::to_string(report.run_number);
    if (const auto& iv = report.intervention; iv && ended_early(iv->phase1_end) && iv->t2 < iv->settings.t_I)
        notes.push_back(run + ": the first phase ended early at " + seconds(iv->t2) +
                        ", before the intervention at " + seconds(iv->settings.t_I) + ": " +
                        stop_cause(iv->phase1_end));
    if (ended_early(report.stop))
        notes.push_back(run + " ended early at " + seconds(report.last_time()) + " of " +
                        seconds(report.settings.end_time()) + ": " + stop_cause(report.stop));
    return notes;
}

namespace {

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

}  // namespace

BatchOutcome run_batch(const BatchOptions& options, std::ostream& out, std::ostream& err, const SaveRunFiles& save,
                       const RunObserver& completed) {
    BatchOutcome outcome;
    if (options.runs.empty()) return outcome;
    if (const OptionCheck refusal = names_refusal(options.runs)) {
        err << "corvane-batch: " << refusal->message << '\n';
        outcome.exit_code = kExitBadInput;
        return outcome;
    }
    const std::string folder = results_folder(options.base, options.runs.front().settings.Sim_Name);
    if (options.overwrite && options.write_files && save) {
        for (const auto& [option, path] : {std::pair{"--json", &options.json_path}, {"--series", &options.series_path},
                                           {"--scenario", &options.scenario_path}})
            if (const OptionCheck inside = check_outside_replaced_folder(option, *path, folder, "the results folder")) {
                err << "corvane-batch: " << inside->message << '\n';
                outcome.exit_code = kExitBadInput;
                return outcome;
            }
    }

    RunHooks hooks;
    hooks.console =
        options.quiet ? silent_console() : ConsoleSink([&out](std::string_view line) { out << line << '\n'; });

    // The run's own lines always print, whatever the solver's lines do.
    std::size_t run_index = 0;
    bool files_failed = false;
    const bool writes_files = options.write_files && save;
    RunFront front;
    front.replace_folder = [&options](const std::string&) { return options.overwrite; };
    front.report_line = [&out](std::string_view line) { out << line << '\n'; };
    if (writes_files) front.save_files = save;
    front.show_outcome = [&](const RunReport& report, const SaveOutcome& saved) {
        out << saved.info << '\n';
        const std::vector<std::string> failures = writes_files ? save_failures(saved) : std::vector<std::string>{};
        for (const std::string& f : failures) err << "corvane-batch: run " << run_index + 1 << ": " << f << '\n';
        files_failed = files_failed || !failures.empty();
        print_warnings(report, out);
        for (const std::string& n : early_end_notes(report)) err << "corvane-batch: " << n << '\n';
    };

    // Only what later runs or the end still need is kept: the session's state,
    // the summary entries and the last run whole (for --series).
    RunSession session;
    RunPipeline pipeline(session, front);
    std::optional<SummaryFile> summary;
    if (!options.json_path.empty()) summary.emplace(options.json_path);
    std::optional<RunReport> last;
    for (; run_index < options.runs.size(); ++run_index) {
        BatchRun run = options.runs[run_index];
        std::vector<std::string> notes;
        align_with_session(run, session, notes);
        for (const auto& n : notes) err << "corvane-batch: note: " << n << '\n';

        RunResult result = pipeline.run({run.settings, run.intervention}, folder, hooks);
        if (const auto* refused = std::get_if<RunRefused>(&result)) {
            if (refused->folder) {
                err << "corvane-batch: "
                    << folder_refusal_line(*refused->folder, folder, "the results folder", refused->detail,
                                           refused->in_use ? &*refused->in_use : nullptr)
                    << '\n';
                outcome.exit_code = kExitFolderRefused;
            } else {
                err << "corvane-batch: run " << run_index + 1 << ": " << refused->detail << '\n';
                outcome.exit_code = kExitBadInput;
            }
            break;
        }
        if (const auto* failed = std::get_if<RunFailed>(&result)) {
            // Nothing to show: the session ends here as for a refused run,
            // with the runs made so far summarised and their series written.
            err << "corvane-batch: run " << run_index + 1 << ": " << failed->detail << '\n';
            outcome.exit_code = kExitBadInput;
            break;
        }
        RunReport& report = std::get<RunCompleted>(result).report;
        ++outcome.completed_runs;
        if (summary) summary->add(report, err);
        if (completed) completed(report);
        if (!options.series_path.empty()) last = std::move(report);
    }

    if (files_failed && outcome.exit_code == 0) outcome.exit_code = kExitFilesNotSaved;
    if (summary) summary->finish(err);
    if (summary && summary->failed() && outcome.exit_code == 0) outcome.exit_code = kExitSummaryNotWritten;
    if (last) {
        if (const OptionCheck e = write_text_file(options.series_path, series_csv(last->series, last->closed_loop ? &*last->closed_loop : nullptr))) {
            err << "corvane-batch: cannot write \"" << options.series_path << "\": " << e->message << '\n';
            if (outcome.exit_code == 0) outcome.exit_code = kExitSummaryNotWritten;
        }
    }
    // The printed tables are output as much as the files are.
    if (!(out << std::flush)) {
        err << "corvane-batch: cannot write to standard output\n";
        if (outcome.exit_code == 0) outcome.exit_code = kExitOutputNotWritten;
    }
    return outcome;
}

}  // namespace corvane::batch
