/*
 * Records why a run ended early and puts that record into words. stop_at_limit builds the record
 * from a column limit; stop_reason_text and stop_hint each switch on its cause, and stop_detail
 * joins their two phrases, which stop_text passes on for every cause but the user's own stop. The
 * switches have no default case, and the return after each gives a value outside the enum a
 * defined result. A new cause needs a case in stop_key, stop_reason_text and stop_hint and an
 * entry in the list of stop_cause_of_key.
 */
#include "runs/run_stop.h"

#include <cmath>
#include <cstdio>

namespace corvane {

namespace {

// The arguments must match the pattern's conversions in number and type, as for printf: "%d" takes
// an int and "%.3g" a double.
template <class... Args>
std::string format(const char* pattern, Args... args) {
    char buf[256];
    const int n = std::snprintf(buf, sizeof buf, pattern, args...);
    // snprintf returns the length the full text needs, not the length written, so it is capped at
    // 255: a text of 300 characters comes back as its first 255. A negative return, an encoding
    // error, gives an empty string.
    return n <= 0 ? std::string() : std::string(buf, std::min(static_cast<std::size_t>(n), sizeof buf - 1));
}

// StopCause::none is the answer for a column within its limits; stop_at_limit takes it as the sign
// to use its fallback.
StopCause cause_of(ColumnLimitKind kind) {
    switch (kind) {
        case ColumnLimitKind::tray_dry: return StopCause::tray_dry;
        case ColumnLimitKind::vapour_beyond_trays: return StopCause::vapour_beyond_trays;
        case ColumnLimitKind::reboiler_dry: return StopCause::reboiler_dry;
        case ColumnLimitKind::vapour_quenched: return StopCause::vapour_quenched;
        case ColumnLimitKind::none: break;
    }
    return StopCause::none;
}

}  // namespace

RunStop stop_at_limit(const ColumnLimit& limit, double t, StopCause otherwise) {
    const StopCause named = cause_of(limit.kind);
    // Only cause and time are known here, so tray, value and limit keep their defaults of 0.
    if (named == StopCause::none) return {otherwise, t};
    // The braces fill RunStop in the order its members are declared. Value and limit are both
    // doubles, so swapping them in the struct would still compile and would exchange the two
    // numbers in the texts.
    return {named, t, limit.tray, limit.value, limit.limit};
}

// stop_cause_of_key compares against these same strings, so a reworded key no longer matches text
// written with the old wording.
const char* stop_key(StopCause cause) {
    switch (cause) {
        case StopCause::none: return "end";
        case StopCause::cancelled: return "stopped by the user";
        case StopCause::reboiler_dry: return "reboiler dry";
        case StopCause::tray_dry: return "tray dry";
        case StopCause::vapour_beyond_trays: return "vapour beyond trays";
        case StopCause::vapour_quenched: return "vapour quenched";
        case StopCause::composition_bound: return "composition bound";
        case StopCause::no_flow_solution: return "no flow solution";
        case StopCause::holdup_jump: return "holdup jump";
        case StopCause::stalled_step: return "stalled step";
        case StopCause::step_size: return "step size";
        case StopCause::drum_empty: return "reflux drum empty";
        case StopCause::sump_dry: return "sump dry";
    }
    return "end";
}

// Tries each cause's key in turn; the match is exact, with case and spaces. "end" gives
// StopCause::none, which differs from the nullopt of an unknown text.
std::optional<StopCause> stop_cause_of_key(std::string_view key) {
    for (StopCause cause : {StopCause::none, StopCause::cancelled, StopCause::reboiler_dry, StopCause::tray_dry,
                            StopCause::vapour_beyond_trays, StopCause::vapour_quenched, StopCause::composition_bound,
                            StopCause::no_flow_solution, StopCause::holdup_jump, StopCause::stalled_step,
                            StopCause::step_size, StopCause::drum_empty, StopCause::sump_dry})
        if (key == stop_key(cause)) return cause;
    return std::nullopt;
}

// The phrases start in lower case and have no full stop, because stop_detail sets them after a
// colon and adds the stop itself.
std::string stop_reason_text(const RunStop& s) {
    switch (s.cause) {
        case StopCause::none: return {};
        case StopCause::cancelled: return "the run was stopped by the user";
        case StopCause::reboiler_dry:
            return format(
                "the reboiler boils dry: more vapour is drawn than liquid reaches it "
                "(%.3g mol/s boiled, %.3g mol/s arriving)",
                s.value, s.limit);
        case StopCause::tray_dry: return format("tray %d runs dry", s.tray);
        case StopCause::vapour_beyond_trays:
            // The froth density is a fraction, shown in percent: a value of 0.153 prints as "15.3
            // % liquid".
            return format("the vapour flow exceeds what the trays can pass (the froth on tray %d is %.1f %% liquid)",
                          s.tray, 100.0 * s.value);
        case StopCause::vapour_quenched:
            return format(
                "the feed condenses all the vapour: no vapour leaves feed tray %d "
                "(%.3g mol/s comes into it from below)",
                s.tray, s.limit);
        case StopCause::composition_bound: return format("the composition on tray %d left the range 0 to 1", s.tray);
        case StopCause::no_flow_solution: return "the column's flows could not be found";
        case StopCause::holdup_jump: return "the tray holdups jumped after the flows could not be found";
        case StopCause::stalled_step: return "the integration stalled: its steps shrank below 0.02 s";
        case StopCause::step_size: return "the integration's step fell below the time resolution";
        case StopCause::drum_empty: return "the reflux drum runs empty: more reflux is drawn than vapour reaches it";
        case StopCause::sump_dry: return "the reboiler sump runs dry: more is boiled off than liquid reaches it";
    }
    return {};
}

std::string stop_hint(const RunStop& s) {
    switch (s.cause) {
        case StopCause::none:
        case StopCause::cancelled: return {};
        case StopCause::reboiler_dry: return "lower the reboiler power or raise the feed flow";
        case StopCause::tray_dry: return "raise the reflux ratio or the feed flow, or lower the reboiler power";
        case StopCause::vapour_beyond_trays: return "lower the reboiler power";
        case StopCause::vapour_quenched:
            return "raise the reboiler power or the feed temperature, or lower the feed flow";
        // These causes name no operating limit of the column, so they share one general hint.
        case StopCause::composition_bound:
        case StopCause::no_flow_solution:
        case StopCause::holdup_jump:
        case StopCause::stalled_step:
        case StopCause::step_size: return "change the reboiler power or the reflux ratio a little";
        case StopCause::drum_empty: return "lower the reflux flow or raise the reboiler power";
        case StopCause::sump_dry: return "lower the reboiler power or raise the feed flow";
    }
    return {};
}

// A dry tray 4 at 12.34 s gives "Stopped at 12.3 s: tray 4 runs dry. Try: raise the reflux ratio
// or the feed flow, or lower the reboiler power." An empty hint drops the "Try:" part.
std::string stop_detail(const RunStop& s) {
    if (!s.early()) return {};
    std::string text = format("Stopped at %.1f s: ", s.t) + stop_reason_text(s) + ".";
    if (const std::string hint = stop_hint(s); !hint.empty()) text += " Try: " + hint + ".";
    return text;
}

std::string stop_text(const RunStop& s, double run_time) {
    if (s.cause != StopCause::cancelled) return stop_detail(s);
    // "%.0f" alone would round to nearest, so a stop at 1499.8 s of 1500 s would read as a full
    // run; floor makes it 1499.
    return format("Stopped at %.0f s of %.0f s by the user", std::floor(s.t), std::round(run_time));
}

}  // namespace corvane
