/*
 * Decides from the operation mode and the number of completed runs which profile a run starts
 * from, and which settings that start forces on it.
 */
#include "runs/run_start.h"

#include "runs/builtin_profiles.h"

namespace corvane {

RunStart run_start(OperationMode mode, int completed_runs) {
    if (!is_transient(mode)) return RunStart::feed_liquid;
    // Without a completed run, Transient falls through to the built-in profile.
    if (mode == OperationMode::Transient && completed_runs != 0) return RunStart::last_run;
    return RunStart::builtin_profile;
}

StartFixes start_fixes(OperationMode mode, int completed_runs, const std::optional<RunSettings>& last_run) {
    switch (run_start(mode, completed_runs)) {
        case RunStart::feed_liquid: return {};
        case RunStart::last_run:
            // The pointer refers into the caller's last_run, which must outlive the fixes.
            if (last_run) return {&*last_run, last_run->Ns};
            break;
        case RunStart::builtin_profile: break;
    }
    return {nullptr, BuiltinProfile::Ns};
}

bool apply_start_fixes(const StartFixes& fixes, RunSettings& s) {
    bool changed = false;
    if (const RunSettings* last = fixes.last_run) {
        changed = s.system != last->system || s.sim_mode != last->sim_mode;
        s.system = last->system;
        s.sim_mode = last->sim_mode;
    }
    if (fixes.Ns) {
        // Compared before the assignment, which would hide the difference.
        changed = changed || s.Ns != *fixes.Ns;
        s.Ns = *fixes.Ns;
    }
    return changed;
}

}  // namespace corvane
