/*
 * Turns a run's report into the lines told about it: fixed warning texts picked by the report's
 * flags, and notes composed for a phase or run that ended early. Both functions only read the
 * report, so neither depends on the other being called first. An empty list means there is nothing
 * to tell.
 */
#include "session/run_notes.h"

#include "runs/result_tables.h"
#include "runs/run_stop.h"
#include "texts/page_texts.h"

namespace corvane::batch {

namespace {

// What stopped a run, and the input to change: the core's texts.
std::string stop_cause(const RunStop& stop) {
    const std::string hint = stop_hint(stop);
    return stop_reason_text(stop) + (hint.empty() ? "" : "; try: " + hint);
}

// A stop that is told of: any but the user's.
bool ended_early(const RunStop& stop) { return stop.early() && stop.cause != StopCause::cancelled; }

std::string seconds(double t) { return format_line("%g s", t); }

}  // namespace

std::vector<std::string_view> warning_lines(const RunReport& report) {
    std::vector<std::string_view> lines;
    // The second flag counts only with an intervention; a plain run has its own text for the
    // first.
    if (report.warnings.first) lines.push_back(report.intervention ? kWarning1Text : kPlainWarningText);
    if (report.intervention && report.warnings.second) lines.push_back(kWarning2Text);
    return lines;
}

std::vector<std::string> early_end_notes(const RunReport& report) {
    std::vector<std::string> notes;
    const std::string run = "run " + std::to_string(report.run_number);
    // Stopping at 40 s with the intervention at 60 s gives a note; reaching 60 s gives none.
    if (const auto& iv = report.intervention; iv && ended_early(iv->phase1_end) && iv->t2 < iv->settings.t_I)
        notes.push_back(run + ": the first phase ended early at " + seconds(iv->t2) + ", before the intervention at " +
                        seconds(iv->settings.t_I) + ": " + stop_cause(iv->phase1_end));
    if (ended_early(report.stop))
        notes.push_back(run + " ended early at " + seconds(report.last_time()) + " of " +
                        seconds(report.settings.end_time()) + ": " + stop_cause(report.stop));
    return notes;
}

}  // namespace corvane::batch
