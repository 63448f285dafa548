#pragma once
// One run from its request to its bookkeeping, the same for the window and
// the batch program: check the settings, settle the results folder before a
// session's first run, compute, build the result tables, save the figures
// and the workbook block, show the outcome and book the run for the next.
//
// A front end takes part through a few callbacks (RunFront): how it asks
// whether an existing results folder may be replaced, where the run's report
// lines go, how it saves the files (which needs the window toolkit) and how
// it shows the outcome. The computation may run on another thread than the
// rest; it touches nothing but the session.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "results/save_outcome.h"
#include "runs/run_report.h"
#include "runs/run_session.h"
#include "runs/run_tables.h"
#include "session/folder_lock.h"
#include "session/results_folder.h"

namespace corvane {

// A run as a front end asks for it.
struct RunRequest {
    RunSettings settings;                              // Sim_Name included
    std::optional<InterventionSettings> intervention;  // a run with an intervention when set
};

// The information line for a refusal of a session's results folder, as the
// page shows it.
std::string_view folder_refusal_text(FolderRefusal refusal);

// Saves a finished run's figures, series file and workbook block under
// `folder`; the report's run number places the block and names the files.
using SaveRunFiles =
    std::function<SaveOutcome(const RunReport& report, const std::vector<RunTable>& tables, const std::string& folder)>;

struct RunFront {
    // Before a session's first run, the results folder exists: true when it
    // may be replaced and the run go on. The old folder is removed only once
    // the run's files are saved in its replacement.
    std::function<bool(const std::string& folder)> replace_folder;
    // The run's own lines: the "Time:" line after the computation (called on
    // the computing thread) and the printed result tables.
    std::function<void(std::string_view line)> report_line;
    // Saves the run's files. Unset: the front end writes no files, and no
    // folder is looked at.
    SaveRunFiles save_files;
    // After the files: the information line (the run summary, or why a file
    // was not saved) and whatever else the front end shows.
    std::function<void(const RunReport& report, const SaveOutcome& saved)> show_outcome;
};

// Why a run did not start: settings the core refuses, or a results folder
// it may not write. Nothing was computed or saved, and the session is as it was.
struct RunRefused {
    std::optional<RunSettingsFault> fault;  // set for settings refused
    std::optional<FolderRefusal> folder;    // set for a results folder refused
    std::string text;                       // the page's line
    // Settings: the rule broken, in the core's words. A folder that could
    // not be replaced: why.
    std::string detail;
    std::optional<FolderInUse> in_use;  // a folder in use: its holder
};

// A run that has nothing to show: the column could not be solved at the
// start of the run into finite flows and profiles. The session is as it was.
struct RunFailed {
    std::string text;    // the page's line
    std::string detail;  // what failed, in the core's words
};

// A run made to its end (or stopped): its report, its tables and what the
// saving of its files left. The session has booked it.
struct RunCompleted {
    RunReport report;
    std::vector<RunTable> tables;
    SaveOutcome saved;
};

// A run's outcome as every front end receives it: no run error crosses into
// a front end in another form.
using RunResult = std::variant<RunRefused, RunFailed, RunCompleted>;

// A computed run, before its tables, files and bookkeeping.
using ComputedRun = std::variant<RunRefused, RunFailed, RunReport>;

// The refusal of a request by the session's rules (the settings, then the
// intervention's), or none. Touches nothing.
std::optional<RunRefused> check_run_request(const RunSession& session, const RunRequest& request);

// A run's steps. What prepare settles (the results folder the run's files
// go to) is kept for finish; beyond a run only the lock on the session's
// results folder is kept. A front end that computes on another thread calls
// the steps one by one; every other front end calls run.
class RunPipeline {
public:
    RunPipeline(RunSession& session, RunFront front) : session_(session), front_(std::move(front)) {}
    RunPipeline(const RunPipeline&) = delete;
    RunPipeline& operator=(const RunPipeline&) = delete;

    // Checks the settings (nothing is touched when they are refused) and,
    // before the session's first run of a front end that saves files,
    // settles the results folder `folder`: the refusal, or none. An existing
    // folder the front end lets replace stays as it is until the run's files
    // are saved beside it: a run that fails or is never finished leaves it
    // whole, and the folder beside is removed.
    std::optional<RunRefused> prepare(const RunSettings& settings, const std::string& folder);

    // The computation of a prepared run: plain or with its intervention,
    // whose rules it checks first. Writes the "Time:" line. Touches nothing
    // but the session's solver memory, so it may run on another thread.
    ComputedRun compute(const RunRequest& request, const RunHooks& hooks);

    // Tables, files (into the folder prepare settled), outcome and
    // bookkeeping of a computed run; a refused or failed one drops the
    // prepared folder and is handed back as it is.
    RunResult finish(ComputedRun computed);

    // All of it on the calling thread.
    RunResult run(const RunRequest& request, const std::string& folder, const RunHooks& hooks);

private:
    std::optional<RunRefused> settle_folder(const std::string& folder);
    RunRefused folder_refused(FolderRefusal refusal, std::string detail, std::optional<FolderInUse> in_use);
    RunCompleted complete(RunReport report);
    void report(std::string_view line) const;

    RunSession& session_;
    RunFront front_;
    FolderLock lock_;         // the session's results folder, from its first run's settling on
    SettledFolder prepared_;  // where the prepared run's files go
};

}  // namespace corvane
