#include "runs/run_events.h"

#include <algorithm>
#include <cmath>

#include "model/drum_sump_layout.h"
#include "portable/number_bits.h"
#include "runs/input_number.h"

namespace corvane {

namespace {

struct TargetName {
    EventTarget target;
    std::string_view key;
};

constexpr TargetName kInputs[] = {
    {EventTarget::feed_flow, "feed-flow"},
    {EventTarget::feed_composition, "feed-composition"},
    {EventTarget::feed_temperature, "feed-temperature"},
    {EventTarget::reflux_ratio, "reflux-ratio"},
    {EventTarget::reflux_flow, "reflux-flow"},
    {EventTarget::distillate_flow, "distillate-flow"},
    {EventTarget::bottoms_flow, "bottoms-flow"},
    {EventTarget::reboiler_power, "reboiler-power"},
};
constexpr TargetName kLoopActions[] = {
    {EventTarget::set_point, "set-point"}, {EventTarget::manual, "manual"}, {EventTarget::automatic, "automatic"}};

constexpr std::string_view kLoopKeys[] = {"drum", "sump", "temperature"};

std::string_view target_key(EventTarget t) {
    for (const TargetName& n : kInputs)
        if (n.target == t) return n.key;
    for (const TargetName& n : kLoopActions)
        if (n.target == t) return n.key;
    return "";
}

// A number as an input field reads it, finite.
std::optional<double> number(std::string_view word) {
    const std::optional<double> v = read_input_number(word);
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> w;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != '\t') ++j;
        if (j > i) w.push_back(text.substr(i, j - i));
        i = j;
    }
    return w;
}

std::string in_quotes(std::string_view text) {
    std::string q(1, '"');
    q.append(text);
    q.push_back('"');
    return q;
}

// The shortest text that reads back as exactly v ("0.2", not "0.20000000000000001").
std::string number_text(double v) {
    char buf[32];
    return std::string(buf, portable::shortest_chars(buf, buf + sizeof buf, v));
}

}  // namespace

std::string_view loop_key(LoopName l) { return kLoopKeys[static_cast<int>(l)]; }

FeedbackLoop& event_loop(ColumnControl& k, LoopName l) {
    switch (l) {
        case LoopName::drum: return k.drum;
        case LoopName::sump: return k.sump;
        case LoopName::temperature: break;
    }
    return k.temperature.loop;
}

EventInputRole event_input_role(EventTarget t, const ColumnControl& k) {
    const bool temperature_on_reflux = k.temperature.on && k.temperature.handle == TemperatureHandle::Reflux;
    const bool temperature_on_duty = k.temperature.on && k.temperature.handle == TemperatureHandle::Duty;
    switch (t) {
        case EventTarget::reflux_ratio:
            if (k.top != TopConfiguration::RefluxRatio) return {false, {}};
            return {true, temperature_on_reflux ? std::optional(LoopName::temperature) : std::nullopt};
        case EventTarget::reflux_flow:
            if (k.top == TopConfiguration::DistillateFlow) return {true, LoopName::drum};
            if (k.top == TopConfiguration::RefluxRatio) return {false, {}};
            return {true, temperature_on_reflux ? std::optional(LoopName::temperature) : std::nullopt};
        case EventTarget::distillate_flow:
            if (k.top == TopConfiguration::DistillateFlow) return {};
            return {true, LoopName::drum};
        case EventTarget::bottoms_flow:
            if (k.bottom == BottomConfiguration::BottomsFlow) return {};
            return {true, LoopName::sump};
        case EventTarget::reboiler_power:
            if (k.bottom == BottomConfiguration::BottomsFlow) return {true, LoopName::sump};
            return {true, temperature_on_duty ? std::optional(LoopName::temperature) : std::nullopt};
        default: return {};
    }
}

namespace {

bool is_loop_action(EventTarget t) {
    return t == EventTarget::set_point || t == EventTarget::manual || t == EventTarget::automatic;
}

}  // namespace

bool is_loop_event(const RunEvent& e) { return is_loop_action(e.target); }

std::variant<std::vector<RunEvent>, std::string> parse_events(std::string_view text) {
    std::vector<RunEvent> events;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(';', start), text.size());
        const std::string_view item = text.substr(start, end - start);
        start = end + 1;
        const std::vector<std::string_view> w = words(item);
        if (w.empty()) continue;
        const std::string quoted = in_quotes(item);
        RunEvent e;
        const auto t = number(w[0]);
        if (!t) return "event " + quoted + ": the time must come first, in seconds";
        e.t = *t;
        if (w.size() < 2) return "event " + quoted + ": the time needs an input or a loop";
        const auto input =
            std::find_if(std::begin(kInputs), std::end(kInputs), [&](const TargetName& n) { return n.key == w[1]; });
        const auto loop = std::find(std::begin(kLoopKeys), std::end(kLoopKeys), w[1]);
        std::size_t value_at = 2;
        if (input != std::end(kInputs)) {
            e.target = input->target;
        } else if (loop != std::end(kLoopKeys)) {
            e.loop = static_cast<LoopName>(loop - std::begin(kLoopKeys));
            const auto action = w.size() > 2 ? std::find_if(std::begin(kLoopActions), std::end(kLoopActions),
                                                            [&](const TargetName& n) { return n.key == w[2]; })
                                             : std::end(kLoopActions);
            if (action == std::end(kLoopActions))
                return "event " + quoted + ": a loop takes set-point, manual or automatic";
            e.target = action->target;
            value_at = 3;
        } else {
            return "event " + quoted + ": " + in_quotes(w[1]) +
                   " is neither an input (feed-flow, feed-composition, feed-temperature, reflux-ratio, "
                   "reflux-flow, distillate-flow, bottoms-flow, reboiler-power) nor a loop (drum, sump, temperature)";
        }
        const bool needs_value = e.target != EventTarget::automatic && e.target != EventTarget::manual;
        if (w.size() > value_at + 1 || (e.target == EventTarget::automatic && w.size() > value_at))
            return "event " + quoted + ": too many words";
        if (w.size() == value_at + 1) {
            e.value = number(w[value_at]);
            if (!e.value) return "event " + quoted + ": " + in_quotes(w[value_at]) + " is not a number";
        } else if (needs_value) {
            return "event " + quoted + ": the value is missing";
        }
        events.push_back(e);
    }
    std::stable_sort(events.begin(), events.end(), [](const RunEvent& a, const RunEvent& b) { return a.t < b.t; });
    return events;
}

std::string events_text(const std::vector<RunEvent>& events) {
    std::string out;
    for (const RunEvent& e : events) {
        if (!out.empty()) out += "; ";
        out += number_text(e.t) + ' ';
        if (is_loop_action(e.target)) out += std::string(loop_key(e.loop)) + ' ';
        out += target_key(e.target);
        if (e.value) out += ' ' + number_text(*e.value);
    }
    return out;
}

std::string events_fault(const std::vector<RunEvent>& events, const ColumnControl& control, double end) {
    ColumnControl k = control;
    for (const RunEvent& e : events) {
        const std::string at = "the event at " + number_text(e.t) + " s";
        if (!(e.t > 0.0 && e.t < end))
            return at + " lies outside the run: events come after 0 s and before its end at " + number_text(end) + " s";
        if (is_loop_action(e.target)) {
            if (e.loop == LoopName::temperature && !k.temperature.on)
                return at + " acts on the temperature loop, which is off";
            if (e.target != EventTarget::set_point)
                event_loop(k, e.loop).automatic = e.target == EventTarget::automatic;
            continue;
        }
        const EventInputRole role = event_input_role(e.target, k);
        const std::string input(target_key(e.target));
        if (!role.settable) return at + " sets the " + input + ", which this configuration does not set";
        if (role.moved_by && event_loop(k, *role.moved_by).automatic)
            return at + " sets the " + input + ", which the " + std::string(loop_key(*role.moved_by)) +
                   " loop moves: set that loop's manual value, or its set point, instead";
    }
    return {};
}

}  // namespace corvane
