/*
 * Fits a run's settings to its session: start_fixes works out the changes, apply_start_fixes makes
 * them, and a note is added when it returns true. hold_to_bounds comes last so that it also covers
 * the values the fixes put in.
 */
#include "session/session_alignment.h"

#include "runs/run_start.h"

namespace corvane::batch {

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

}  // namespace corvane::batch
