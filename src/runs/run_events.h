#pragma once
// Timed events of a run of the column with drum, sump and controllers: at
// its time an event changes an operating input (the feed, a set flow, the
// reflux ratio, the reboiler power) or a loop (its set point, its mode and
// manual value). The integration stops at each event time, applies it and
// goes on from the state reached.
//
// As text, events are separated by ";", each "<t> <input> <value>" or
// "<t> <loop> set-point <value>", "<t> <loop> manual [<value>]",
// "<t> <loop> automatic", e.g.
//   "600 feed-composition 0.2; 900 temperature set-point 86; 1200 drum manual 0.06"
// with the inputs feed-flow (L/h), feed-composition, feed-temperature (degC),
// reflux-ratio, reflux-flow, distillate-flow, bottoms-flow (mol/s),
// reboiler-power (kW), and the loops drum, sump, temperature.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/column_control.h"

namespace corvane {

enum class EventTarget {
    feed_flow,
    feed_composition,
    feed_temperature,
    reflux_ratio,
    reflux_flow,
    distillate_flow,
    bottoms_flow,
    reboiler_power,
    set_point,  // of the event's loop
    manual,     // the loop to manual, at the value given or at its output
    automatic,  // the loop to automatic, without a jump of its output
};

enum class LoopName { drum, sump, temperature };

struct RunEvent {
    double t = 0.0;  // s
    EventTarget target = EventTarget::feed_flow;
    LoopName loop = LoopName::drum;  // set_point, manual, automatic
    std::optional<double> value;     // none only for automatic, or manual at the loop's output
};

// The events of a text, in time order (equal times in the order given), or
// the text's fault.
std::variant<std::vector<RunEvent>, std::string> parse_events(std::string_view text);

// The events as parse_events reads them.
std::string events_text(const std::vector<RunEvent>& events);

// Why the events cannot run in a run of `end` seconds with the control `k`
// (walked through in time order, each loop's mode as the events leave it),
// or empty: an event at or before 0 s or at or beyond the end; an event on an
// input that a loop in automatic moves (set that loop's manual value, or its
// set point, instead); a loop that is off; a value that no input takes.
std::string events_fault(const std::vector<RunEvent>& events, const ColumnControl& k, double end);

// "drum", "sump" or "temperature", as the events name the loops.
std::string_view loop_key(LoopName l);

// The loop an event names, in the control.
FeedbackLoop& event_loop(ColumnControl& k, LoopName l);

// The loop that moves an input event's input in the configuration, or none
// when the user sets it; `settable` is false for an input the configuration
// has no place for (the reflux ratio when the reflux flow or the distillate
// is set).
struct EventInputRole {
    bool settable = true;
    std::optional<LoopName> moved_by;
};
EventInputRole event_input_role(EventTarget t, const ColumnControl& k);

// A set point, manual or automatic event, not an input's.
bool is_loop_event(const RunEvent& e);

}  // namespace corvane
