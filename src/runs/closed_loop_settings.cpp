/*
 * Turns the closed-loop choices into text and back, supplies default gains and checks the settings
 * before a run. Each choice has a label and a key, and one template parses both by trying the
 * listed choices in turn. Default gains follow what a loop moves, because a gain on a flow, a duty
 * or a ratio has a different scale. closed_loop_fault works through the settings and returns the
 * first fault as a sentence, or an empty string.
 */
#include "runs/closed_loop_settings.h"

#include <cstdio>

#include "runs/run_time.h"

namespace corvane {

namespace {

// These overloads give the key functions one name, so that parse_choice can call them for
// whichever type it is given.
std::string_view key_of(ColumnModel m) { return model_key(m); }
std::string_view key_of(TopConfiguration c) { return configuration_key(c); }
std::string_view key_of(BottomConfiguration c) { return configuration_key(c); }
std::string_view key_of(TemperatureHandle h) { return handle_key(h); }

// The match is exact, case included: "Reflux ratio" and "reflux-ratio" both parse, "reflux ratio"
// gives nullopt.
template <class Choice, std::size_t N>
std::optional<Choice> parse_choice(std::string_view text, const Choice (&choices)[N]) {
    for (Choice c : choices)
        if (text == to_string(c) || text == key_of(c)) return c;
    return std::nullopt;
}

// Parsing knows only the values in these arrays, so a new configuration must be added here as well
// as to its text functions.
constexpr TopConfiguration kTops[] = {TopConfiguration::RefluxRatio, TopConfiguration::RefluxFlow,
                                      TopConfiguration::DistillateFlow};
constexpr BottomConfiguration kBottoms[] = {BottomConfiguration::ReboilerPower, BottomConfiguration::BottomsFlow};
constexpr TemperatureHandle kHandles[] = {TemperatureHandle::Duty, TemperatureHandle::Reflux};

}  // namespace

std::string_view to_string(TopConfiguration c) {
    switch (c) {
        case TopConfiguration::RefluxRatio: return "Reflux ratio";
        case TopConfiguration::RefluxFlow: return "Reflux flow";
        case TopConfiguration::DistillateFlow: return "Distillate flow";
    }
    // Reached only by a value outside the enumeration; the key function falls back to the same
    // choice.
    return "Reflux ratio";
}

std::string_view configuration_key(TopConfiguration c) {
    switch (c) {
        case TopConfiguration::RefluxRatio: return "reflux-ratio";
        case TopConfiguration::RefluxFlow: return "reflux-flow";
        case TopConfiguration::DistillateFlow: return "distillate-flow";
    }
    return "reflux-ratio";
}

std::string_view to_string(BottomConfiguration c) {
    return c == BottomConfiguration::BottomsFlow ? "Bottoms flow" : "Reboiler power";
}

std::string_view configuration_key(BottomConfiguration c) {
    return c == BottomConfiguration::BottomsFlow ? "bottoms-flow" : "reboiler-power";
}

// Label and key use different words here: "Boil-up" and "duty" both stand for Duty.
std::string_view to_string(TemperatureHandle h) { return h == TemperatureHandle::Reflux ? "Reflux" : "Boil-up"; }

std::string_view handle_key(TemperatureHandle h) { return h == TemperatureHandle::Reflux ? "reflux" : "duty"; }

std::optional<ColumnModel> parse_column_model(std::string_view text) { return parse_choice(text, kColumnModels); }
std::optional<TopConfiguration> parse_top_configuration(std::string_view text) { return parse_choice(text, kTops); }
std::optional<BottomConfiguration> parse_bottom_configuration(std::string_view text) {
    return parse_choice(text, kBottoms);
}
std::optional<TemperatureHandle> parse_temperature_handle(std::string_view text) {
    return parse_choice(text, kHandles);
}

// The drum loop moves a flow in every configuration, the distillate or the reflux, so the settings
// do not matter.
double default_drum_gain(const ClosedLoopSettings&) { return kLevelGainOnFlow; }

// With the bottoms flow set, the sump loop moves the duty and needs the gain for it.
double default_sump_gain(const ClosedLoopSettings& c) {
    return c.bottom == BottomConfiguration::BottomsFlow ? kLevelGainOnDuty : kLevelGainOnFlow;
}

// The duty gain applies whatever the top configuration; that one only decides between a reflux
// ratio and a reflux flow.
double default_temperature_gain(const ClosedLoopSettings& c) {
    if (c.temperature.handle == TemperatureHandle::Duty) return kTemperatureGainOnDuty;
    return c.top == TopConfiguration::RefluxRatio ? kTemperatureGainOnRefluxRatio : kTemperatureGainOnRefluxFlow;
}

// The order of the checks decides which fault is told when there are several: level loops, set
// flows, events, then the temperature loop.
std::string closed_loop_fault(const ClosedLoopSettings& c, int Ns, double tt) {
    // An unset gain passes. Writing the test as !(v >= 0) also catches NaN, which v < 0 would let
    // through; the checks below are negated for the same reason.
    const auto negative = [](const std::optional<double>& v) { return v && !(*v >= 0.0); };
    if (negative(c.drum.gain))
        return "the drum level loop's gain must not be negative: a higher level opens the outflow";
    if (negative(c.sump.gain))
        return "the sump level loop's gain must not be negative: a higher level opens the outflow";
    if (!(c.drum.set_point > 0.0)) return "the drum level's set point must be above 0 mol";
    if (!(c.sump.set_point > 0.0)) return "the sump level's set point must be above 0 mol";
    if (!(c.drum.reset_time >= 0.0) || !(c.sump.reset_time >= 0.0))
        return "a level loop's reset time must not be negative (0: proportional only)";
    if (!(c.Lo >= 0.0) || !(c.D >= 0.0) || !(c.B >= 0.0)) return "a set flow must not be negative";
    // Only the fields copied here differ from the defaults, so events_fault must not depend on
    // other parts of the control, such as gains or set values.
    ColumnControl k;  // the configuration and the loops' modes the events meet
    k.top = c.top;
    k.bottom = c.bottom;
    k.temperature.on = c.temperature.on;
    k.temperature.handle = c.temperature.handle;
    // Checked before the temperature loop's early return, so that events are examined even when
    // that loop is off.
    if (std::string fault = events_fault(c.events, k, run_end_time(tt)); !fault.empty()) return fault;
    const TemperatureLoopSettings& t = c.temperature;
    // The values of a loop that is off are not checked and cannot block a run.
    if (!t.on) return {};
    if (negative(t.gain))
        return "the temperature loop's gain must not be negative: a colder stage asks for more boil-up, a hotter one "
               "for more reflux";
    if (!(t.reset_time >= 0.0) || !(t.lag >= 0.0))
        return "the temperature loop's reset time and lag must not be negative";
    if (t.stage < 0 || t.stage > Ns) return "the temperature loop's stage must lie between 1 and " + std::to_string(Ns);
    // Two loops must not move the same input. A set bottoms flow gives the duty to the sump level
    // loop, and a set distillate flow gives the reflux to the drum level loop, so each rules out
    // one temperature handle.
    if (t.handle == TemperatureHandle::Duty && c.bottom == BottomConfiguration::BottomsFlow)
        return "the temperature loop cannot move the duty: the sump level loop moves it when the bottoms flow is set";
    if (t.handle == TemperatureHandle::Reflux && c.top == TopConfiguration::DistillateFlow)
        return "the temperature loop cannot move the reflux: the drum level loop moves it when the distillate flow is "
               "set";
    return {};
}

}  // namespace corvane
