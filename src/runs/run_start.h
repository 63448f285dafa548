#pragma once
// What a run starts from in a session, by its operation mode, and what that
// start fixes of its settings. The window's operation-mode selector, the
// batch program and the session's own check of a run's settings all take
// the rule from here.
//
// A Transient run after a completed run continues the last run's column:
// its system, simulation mode and stage count. A Transient run before any
// run and a Transient from Default run start from the system's built-in
// steady profile, which has BuiltinProfile::Ns stages. A Startup run fixes
// nothing.

#include <optional>

#include "model/operation_mode.h"
#include "runs/run_settings.h"

namespace corvane {

enum class RunStart {
    feed_liquid,      // Startup: every stage filled with feed liquid
    last_run,         // Transient after a completed run: the last run's stored profile
    builtin_profile,  // Transient before any run, Transient from Default
};

// The start of a run of `mode` after `completed_runs` runs of its session.
RunStart run_start(OperationMode mode, int completed_runs);

// What the start of a run fixes of its settings.
struct StartFixes {
    // A continuation of the last run: its system, simulation mode and
    // stage count are fixed.
    const RunSettings* last_run = nullptr;
    // The stage count fixed: the last run's or the built-in profile's.
    std::optional<int> Ns;
};

// The fixes for a run of `mode` after `completed_runs` runs, the last made
// with `last_run`. A session that keeps no last run's settings (a restored
// one) fixes only the built-in profile's stage count.
StartFixes start_fixes(OperationMode mode, int completed_runs, const std::optional<RunSettings>& last_run);

// Gives `s` what the fixes fix; true when a value changed.
bool apply_start_fixes(const StartFixes& fixes, RunSettings& s);

}  // namespace corvane
