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
    RunSettings settings;                             // Sim_Name included
    std::optional<InterventionSettings> intervention; // a run with an intervention when set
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

// What the tail of a run left.
struct RunOutcome {
    std::vector<RunTable> tables;
    SaveOutcome saved;
};

// The steps of a run keep nothing between them but the lock on the
// session's results folder: what prepare settles is handed to finish by the
// caller.
class RunPipeline {
public:
    RunPipeline(RunSession& session, RunFront front) : session_(session), front_(std::move(front)) {}
    RunPipeline(const RunPipeline&) = delete;
    RunPipeline& operator=(const RunPipeline&) = delete;

    // Checks the settings (throws RunSettingsError; nothing is touched then)
    // and, before the session's first run of a front end that saves files,
    // settles the results folder `folder`. Returns the folder the run's files
    // go to, for finish, or the refusal when the folder stops the run. An
    // existing folder the front end lets replace stays as it is until the
    // run's files are saved beside it: a run that fails or is never finished
    // (its settled folder dropped) leaves it whole, and the folder beside is
    // removed.
    std::variant<SettledFolder, FolderRefusal> prepare(const RunSettings& settings, const std::string& folder);

    // The computation of a prepared run: plain or with its intervention. May
    // throw RunSettingsError (an intervention time outside the run) or
    // RunFailedError, as the session does. Writes the "Time:" line.
    RunReport compute(const RunRequest& request, const RunHooks& hooks);

    // Tables, files (into `folder`, as prepare settled it), outcome and
    // bookkeeping of a computed run.
    RunOutcome finish(const RunReport& report, SettledFolder& folder);

    // After a refusal for a folder in use: which folder, and its holder.
    const std::optional<FolderInUse>& in_use() const { return in_use_; }
    // After a refusal for a folder that could not be replaced: why.
    const std::string& refusal_cause() const { return refusal_cause_; }

    // All of it on the calling thread: the outcome, or the folder's refusal.
    std::variant<RunOutcome, FolderRefusal> run(const RunRequest& request, const std::string& folder,
                                                const RunHooks& hooks);

private:
    std::variant<SettledFolder, FolderRefusal> settle_folder(const std::string& folder);
    void report(std::string_view line) const;

    RunSession& session_;
    RunFront front_;
    FolderLock lock_;  // the session's results folder, from its first run's settling on
    std::optional<FolderInUse> in_use_;
    std::string refusal_cause_;
};

}  // namespace corvane
