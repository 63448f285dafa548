#include "session/run_pipeline.h"

#include "runs/operating_limits.h"
#include "runs/page_texts.h"
#include "runs/result_tables.h"

namespace corvane {

std::string_view folder_refusal_text(FolderRefusal refusal) {
    switch (refusal) {
        case FolderRefusal::exists: return "Folder Already Exists!\n Please Re-enter Simulation File Name!";
        case FolderRefusal::not_removed: return "Permission Denied!\n Please Close Relevant Files!";
        case FolderRefusal::link: return "The Folder Is a Link!\n Please Re-enter Simulation File Name!";
        case FolderRefusal::not_a_folder: return "A File Has the Folder's Name!\n Please Re-enter Simulation File Name!";
        case FolderRefusal::in_use: return "Folder In Use by Another Session!\n Please Re-enter Simulation File Name!";
    }
    return {};
}

std::variant<SettledFolder, FolderRefusal> RunPipeline::prepare(const RunSettings& settings,
                                                                const std::string& folder) {
    // The settings come first, so that earlier results are never removed for
    // a run that will not start.
    session_.check_settings(settings);
    if (!front_.save_files) return SettledFolder(folder);
    return settle_folder(folder);
}

// A session writes its runs into one folder. Before its first run an
// existing folder holds another session's results: it is replaced only when
// the front end agrees, and only once this run's files are saved in a folder
// beside it. A link or a file in its place is never replaced.
std::variant<SettledFolder, FolderRefusal> RunPipeline::settle_folder(const std::string& folder) {
    if (session_.app.runcounter != 0) return SettledFolder(folder);
    // The session holds its folder from here to its end: no other session
    // or study writes into it meanwhile.
    in_use_.reset();
    refusal_cause_.clear();
    if (!lock_.holds(folder)) {
        lock_ = FolderLock();
        auto taken = FolderLock::take(folder);
        if (auto* in_use = std::get_if<FolderInUse>(&taken)) {
            in_use_ = std::move(*in_use);
            return FolderRefusal::in_use;
        }
        lock_ = std::move(std::get<FolderLock>(taken));
    }
    auto settled = settle_results_folder(folder, FreePlace::written_in_place, [&] {
        return front_.replace_folder && front_.replace_folder(folder);
    });
    if (auto* refused = std::get_if<RefusedFolder>(&settled)) {
        refusal_cause_ = refused->cause;
        lock_ = FolderLock();  // a folder the session will not write is not held
        return refused->refusal;
    }
    return std::move(std::get<SettledFolder>(settled));
}

namespace {

// The first run's files are saved: its folder takes the old one's place.
// Should that fail, the session's files stay where they were saved.
void put_replacement_in_place(SettledFolder& folder, SaveOutcome& saved) {
    const std::optional<std::string> error = folder.put_in_place();
    if (!error) return;
    saved.folder_error = "the results folder \"" + folder.folder() + "\" was not replaced (" + *error +
                         "); this session's files are in \"" + folder.files_folder() + "\"";
    saved.detail += (saved.detail.empty() ? "" : "\n") + saved.folder_error;
    folder.keep_where_built();
}

}  // namespace

RunReport RunPipeline::compute(const RunRequest& request, const RunHooks& hooks) {
    RunReport r = request.intervention
                      ? session_.compute_intervention_run(request.settings, *request.intervention, hooks)
                      : session_.compute_run(request.settings, hooks);
    r.limit_passed = first_limit_passed(r.series, r.settings.feed_tray);
    if (r.limit_passed && r.stop.early() && r.stop.cause == r.limit_passed->at.cause) r.limit_passed.reset();
    report(format_line("Time: %.3fs", r.time_int));
    return r;
}

RunOutcome RunPipeline::finish(const RunReport& r, SettledFolder& folder) {
    RunOutcome outcome;
    outcome.tables = build_run_tables(r);
    if (front_.report_line) {
        std::string printed = format_run_tables(outcome.tables);
        if (!printed.empty() && printed.back() == '\n') printed.pop_back();
        front_.report_line(printed);
    }

    if (front_.save_files) {
        outcome.saved = front_.save_files(r, outcome.tables, folder.files_folder());
        put_replacement_in_place(folder, outcome.saved);
    } else {
        const SavedFilesLine line = saved_files_line(r, {});
        outcome.saved.info = line.text;
        outcome.saved.info_warns = line.warns;
    }
    if (front_.show_outcome) front_.show_outcome(r, outcome.saved);

    session_.complete_run(r);
    return outcome;
}

std::variant<RunOutcome, FolderRefusal> RunPipeline::run(const RunRequest& request, const std::string& folder,
                                                         const RunHooks& hooks) {
    auto prepared = prepare(request.settings, folder);
    if (const auto* refusal = std::get_if<FolderRefusal>(&prepared)) return *refusal;
    return finish(compute(request, hooks), std::get<SettledFolder>(prepared));
}

void RunPipeline::report(std::string_view line) const {
    if (front_.report_line) front_.report_line(line);
}

}  // namespace corvane
