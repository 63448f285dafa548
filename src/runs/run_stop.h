#pragma once
// Why a run ended before its time, named from the column's state where it
// stopped, with the time and a hint at the input to change. Every front end
// (the page, the batch program, a study) shows these same texts.

#include <optional>
#include <string>
#include <string_view>

#include "model/column_limit.h"

namespace corvane {

enum class StopCause {
    none,                 // the run reached its time
    cancelled,            // the user stopped it
    reboiler_dry,         // the reboiler boils more than the liquid reaching it
    tray_dry,             // a tray's holdup is gone
    vapour_beyond_trays,  // the vapour is beyond what the trays pass
    vapour_quenched,      // the cold feed condenses all the vapour reaching it
    composition_bound,    // a tray's composition left [0, 1]
    no_flow_solution,     // no flows found and no operating limit in sight
    holdup_jump,          // the holdups jumped after a failed flow solve
    stalled_step,         // the integration's time stopped moving
    step_size,            // the integrator's step fell below the time resolution
    drum_empty,           // the reflux drum's holdup is gone
    sump_dry,             // the reboiler sump's holdup is gone
};

struct RunStop {
    StopCause cause = StopCause::none;
    double t = 0.0;      // s, where the run stopped
    int tray = 0;        // 1-based, for the causes of one tray
    double value = 0.0;  // tray_dry, drum_empty, sump_dry: holdup, mol; vapour_beyond_trays: froth
                         // density; reboiler_dry: vapour boiled, mol/s
    double limit = 0.0;  // vapour_beyond_trays: least froth density; reboiler_dry: liquid arriving, mol/s

    bool early() const { return cause != StopCause::none; }
};

// A stop at time t from the operating limit of the column there, or
// `otherwise` when the column shows none.
RunStop stop_at_limit(const ColumnLimit& limit, double t, StopCause otherwise);

// Short key of the cause for tables: "end", "stopped by the user", "reboiler dry",
// "tray dry", "vapour beyond trays", "vapour quenched", "composition bound", "no flow solution",
// "holdup jump", "stalled step", "step size", "reflux drum empty", "sump dry".
const char* stop_key(StopCause cause);

// The cause a short key names (as stop_key writes it), or nullopt for any
// other text.
std::optional<StopCause> stop_cause_of_key(std::string_view key);

// What happened, in the column's words, e.g. "the reboiler boils dry: more
// vapour is drawn than liquid reaches it (0.81 mol/s boiled, 0.67 mol/s
// arriving)". Empty for a run that reached its time.
std::string stop_reason_text(const RunStop& stop);

// The input to change, e.g. "lower the reboiler power or raise the feed flow".
std::string stop_hint(const RunStop& stop);

// The whole text: "Stopped at 8 s: <reason>. Try: <hint>." Empty for a run
// that reached its time.
std::string stop_detail(const RunStop& stop);

// The stop as the page and the workbook say it: the user's stop by the whole
// seconds reached and the run's time, "Stopped at 212 s of 1500 s by the
// user"; any other as stop_detail. run_time: the simulated time the run was
// to reach, s.
std::string stop_text(const RunStop& stop, double run_time);

}  // namespace corvane
