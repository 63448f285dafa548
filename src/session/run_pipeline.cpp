#include "session/run_pipeline.h"

#include <filesystem>

#include "runs/result_tables.h"

namespace corvane {

namespace fs = std::filesystem;

std::string_view folder_refusal_text(FolderRefusal refusal) {
    switch (refusal) {
        case FolderRefusal::exists: return "Folder Already Exists!\n Please Re-enter Simulation File Name!";
        case FolderRefusal::not_removed: return "Permission Denied!\n Please Close Relevant Files!";
    }
    return {};
}

std::optional<FolderRefusal> RunPipeline::prepare(const RunSettings& settings, const std::string& folder) {
    // The settings come first, so that earlier results are never removed for
    // a run that will not start.
    session_.check_settings(settings);
    if (front_.save_files) {
        if (auto refusal = settle_folder(folder)) return refusal;
    }
    folder_ = folder;
    return std::nullopt;
}

// A session writes its runs into one folder. Before its first run an
// existing folder holds another session's results: it is removed only when
// the front end agrees.
std::optional<FolderRefusal> RunPipeline::settle_folder(const std::string& folder) const {
    if (session_.app.runcounter != 0) return std::nullopt;
    std::error_code ec;
    if (!fs::exists(fs::path(folder), ec)) return std::nullopt;
    if (!front_.replace_folder || !front_.replace_folder(folder)) return FolderRefusal::exists;
    fs::remove_all(fs::path(folder), ec);
    if (ec) return FolderRefusal::not_removed;
    return std::nullopt;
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
        outcome.saved = front_.save_files(r, outcome.tables, folder_, session_.app.runcounter);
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
