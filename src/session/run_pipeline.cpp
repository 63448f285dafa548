#include "session/run_pipeline.h"

#include "runs/operating_limits.h"
#include "runs/result_tables.h"
#include "texts/page_texts.h"

namespace corvane {

std::string_view folder_refusal_text(FolderRefusal refusal) {
    switch (refusal) {
        case FolderRefusal::exists: return "Folder Already Exists!\n Please Re-enter Simulation File Name!";
        case FolderRefusal::not_removed: return "Permission Denied!\n Please Close Relevant Files!";
        case FolderRefusal::link: return "The Folder Is a Link!\n Please Re-enter Simulation File Name!";
        case FolderRefusal::not_a_folder:
            return "A File Has the Folder's Name!\n Please Re-enter Simulation File Name!";
        case FolderRefusal::in_use: return "Folder In Use by Another Session!\n Please Re-enter Simulation File Name!";
    }
    return {};
}

namespace {

RunRefused settings_refused(const RunSettingsError& e, const RunSettings& settings, const RunSession& session) {
    return RunRefused{e.fault(), std::nullopt, refused_run_message(e.fault(), settings, session), e.what(),
                      std::nullopt};
}

}  // namespace

std::optional<RunRefused> check_run_request(const RunSession& session, const RunRequest& request) {
    try {
        session.check_settings(request.settings);
        if (request.intervention) session.check_intervention(request.settings, *request.intervention);
    } catch (const RunSettingsError& e) {
        return settings_refused(e, request.settings, session);
    }
    return std::nullopt;
}

std::optional<RunRefused> RunPipeline::prepare(const RunSettings& settings, const std::string& folder) {
    prepared_ = SettledFolder();
    // The settings come first, so that earlier results are never removed for
    // a run that will not start.
    if (auto refused = check_run_request(session_, {settings, std::nullopt})) return refused;
    if (!front_.save_files) {
        prepared_ = SettledFolder(folder);
        return std::nullopt;
    }
    return settle_folder(folder);
}

RunRefused RunPipeline::folder_refused(FolderRefusal refusal, std::string detail, std::optional<FolderInUse> in_use) {
    return RunRefused{std::nullopt, refusal, std::string(folder_refusal_text(refusal)), std::move(detail),
                      std::move(in_use)};
}

// A session writes its runs into one folder. Before its first run an
// existing folder holds another session's results: it is replaced only when
// the front end agrees, and only once this run's files are saved in a folder
// beside it. A link or a file in its place is never replaced.
std::optional<RunRefused> RunPipeline::settle_folder(const std::string& folder) {
    if (session_.app.runcounter != 0) {
        prepared_ = SettledFolder(folder);
        return std::nullopt;
    }
    // The session holds its folder from here to its end: no other session
    // or study writes into it meanwhile.
    if (!lock_.holds(folder)) {
        lock_ = FolderLock();
        auto taken = FolderLock::take(folder);
        if (auto* in_use = std::get_if<FolderInUse>(&taken))
            return folder_refused(FolderRefusal::in_use, {}, std::move(*in_use));
        lock_ = std::move(std::get<FolderLock>(taken));
    }
    auto settled = settle_results_folder(folder, FreePlace::written_in_place,
                                         [&] { return front_.replace_folder && front_.replace_folder(folder); });
    if (auto* refused = std::get_if<RefusedFolder>(&settled)) {
        lock_ = FolderLock();  // a folder the session will not write is not held
        return folder_refused(refused->refusal, refused->cause, std::nullopt);
    }
    prepared_ = std::move(std::get<SettledFolder>(settled));
    return std::nullopt;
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

ComputedRun RunPipeline::compute(const RunRequest& request, const RunHooks& hooks) {
    RunReport r;
    try {
        r = request.intervention ? session_.compute_intervention_run(request.settings, *request.intervention, hooks)
                                 : session_.compute_run(request.settings, hooks);
    } catch (const RunSettingsError& e) {
        return settings_refused(e, request.settings, session_);
    } catch (const RunFailedError& e) {
        return RunFailed{run_failed_text(e.what()), e.what()};
    }
    r.limit_passed = first_limit_passed(r.series, r.settings.feed_tray);
    if (r.limit_passed && r.stop.early() && r.stop.cause == r.limit_passed->at.cause) r.limit_passed.reset();
    report(format_line("Time: %.3fs", r.time_int));
    return r;
}

RunResult RunPipeline::finish(ComputedRun computed) {
    if (auto* report = std::get_if<RunReport>(&computed)) return complete(std::move(*report));
    prepared_ = SettledFolder();  // a replacement made for the run is removed; the old folder stays
    if (auto* refused = std::get_if<RunRefused>(&computed)) return std::move(*refused);
    return std::move(std::get<RunFailed>(computed));
}

RunCompleted RunPipeline::complete(RunReport r) {
    RunCompleted done;
    done.tables = build_run_tables(r);
    if (front_.report_line) {
        std::string printed = format_run_tables(done.tables);
        if (!printed.empty() && printed.back() == '\n') printed.pop_back();
        front_.report_line(printed);
    }

    if (front_.save_files) {
        done.saved = front_.save_files(r, done.tables, prepared_.files_folder());
        put_replacement_in_place(prepared_, done.saved);
    } else {
        const SavedFilesLine line = saved_files_line(r, {});
        done.saved.info = line.text;
        done.saved.info_warns = line.warns;
    }
    if (front_.show_outcome) front_.show_outcome(r, done.saved);

    session_.complete_run(r);
    prepared_ = SettledFolder();
    done.report = std::move(r);
    return done;
}

RunResult RunPipeline::run(const RunRequest& request, const std::string& folder, const RunHooks& hooks) {
    if (auto refused = prepare(request.settings, folder)) return std::move(*refused);
    return finish(compute(request, hooks));
}

void RunPipeline::report(std::string_view line) const {
    if (front_.report_line) front_.report_line(line);
}

}  // namespace corvane
