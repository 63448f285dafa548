#include "session/run_pipeline.h"

#include <filesystem>

#include "runs/result_tables.h"
#include "session/folder_replacement.h"

namespace corvane {

namespace fs = std::filesystem;

std::string_view folder_refusal_text(FolderRefusal refusal) {
    switch (refusal) {
        case FolderRefusal::exists: return "Folder Already Exists!\n Please Re-enter Simulation File Name!";
        case FolderRefusal::not_removed: return "Permission Denied!\n Please Close Relevant Files!";
        case FolderRefusal::link: return "The Folder Is a Link!\n Please Re-enter Simulation File Name!";
        case FolderRefusal::not_a_folder: return "A File Has the Folder's Name!\n Please Re-enter Simulation File Name!";
    }
    return {};
}

RunPipeline::~RunPipeline() { discard_staging_folder(replacement_); }

std::optional<FolderRefusal> RunPipeline::prepare(const RunSettings& settings, const std::string& folder) {
    // The settings come first, so that earlier results are never removed for
    // a run that will not start.
    session_.check_settings(settings);
    // A replacement made for an earlier attempt that never finished.
    discard_staging_folder(replacement_);
    replacement_.clear();
    if (front_.save_files) {
        if (auto refusal = settle_folder(folder)) return refusal;
    }
    folder_ = folder;
    return std::nullopt;
}

// A session writes its runs into one folder. Before its first run an
// existing folder holds another session's results: it is replaced only when
// the front end agrees, and only once this run's files are saved in a folder
// beside it. A link or a file in its place is never replaced.
std::optional<FolderRefusal> RunPipeline::settle_folder(const std::string& folder) {
    if (session_.app.runcounter != 0) return std::nullopt;
    switch (folder_place(folder)) {
        case FolderPlace::free: return std::nullopt;
        case FolderPlace::link: return FolderRefusal::link;
        case FolderPlace::other: return FolderRefusal::not_a_folder;
        case FolderPlace::folder: break;
    }
    if (!front_.replace_folder || !front_.replace_folder(folder)) return FolderRefusal::exists;
    StagingFolder made = make_staging_folder(folder);
    if (!made.error.empty()) return FolderRefusal::not_removed;
    replacement_ = std::move(made.staging);
    return std::nullopt;
}

// The first run's files are saved: its folder takes the old one's place.
// Should that fail, the session goes on writing where its files are.
void RunPipeline::put_replacement_in_place(SaveOutcome& saved) {
    const std::string error = put_in_place(replacement_, folder_);
    if (!error.empty()) {
        saved.folder_error = "the results folder \"" + folder_ + "\" was not replaced (" + error +
                             "); this session's files are in \"" + replacement_.string() + "/\"";
        saved.detail += (saved.detail.empty() ? "" : "\n") + saved.folder_error;
        folder_ = replacement_.string() + "/";
    }
    replacement_.clear();
}

RunReport RunPipeline::compute(const RunRequest& request, const RunHooks& hooks) {
    RunReport r = request.intervention
                      ? session_.compute_intervention_run(request.settings, *request.intervention, hooks)
                      : session_.compute_run(request.settings, hooks);
    report(format_line("Time: %.3fs", r.time_int));
    return r;
}

RunOutcome RunPipeline::finish(const RunReport& r) {
    RunOutcome outcome;
    outcome.tables = build_run_tables(r);
    if (front_.report_line) {
        std::string printed = format_run_tables(outcome.tables);
        if (!printed.empty() && printed.back() == '\n') printed.pop_back();
        front_.report_line(printed);
    }

    if (front_.save_files) {
        const std::string into = replacement_.empty() ? folder_ : replacement_.string() + "/";
        outcome.saved = front_.save_files(r, outcome.tables, into);
        if (!replacement_.empty()) put_replacement_in_place(outcome.saved);
    } else {
        outcome.saved.info = run_summary_text(r);
    }
    if (front_.show_outcome) front_.show_outcome(r, outcome.saved);

    session_.complete_run(r);
    return outcome;
}

std::variant<RunOutcome, FolderRefusal> RunPipeline::run(const RunRequest& request, const std::string& folder,
                                                         const RunHooks& hooks) {
    if (auto refusal = prepare(request.settings, folder)) return *refusal;
    return finish(compute(request, hooks));
}

void RunPipeline::report(std::string_view line) const {
    if (front_.report_line) front_.report_line(line);
}

}  // namespace corvane
