/*
 * Applies the closed-loop column's settings, given as key and value, to a RunSettings. A key is
 * first recognised by is_control_key, then sorted by control_key_takes_text, which decides whether
 * its value goes to apply_control_text or, as a number, to apply_control_number. Both return an
 * error that names the option, or none. The list of names, the list of text keys and the branches
 * of the two functions must agree, since nothing ties them together.
 */
#include "session/control_keys.h"

#include <algorithm>
#include <cmath>

namespace corvane::batch {

namespace {

// Each key here has its branch in apply_control_text; the other names in control_key_names are
// handled in apply_control_number.
constexpr std::string_view kTextKeys[] = {"model", "top", "bottom", "temperature-loop", "temperature-on", "events"};

// Takes the value already parsed, so one function serves every enum. A text that did not parse
// leaves the target as it was, and `choices` is only message text, to be kept in step with what
// the parser takes.
template <class Choice>
OptionCheck set_choice(const std::string& key, const std::string& value, const std::optional<Choice>& parsed,
                       const char* choices, Choice& target) {
    if (!parsed) return OptionError{"--" + key + ": \"" + value + "\" is not one of " + choices};
    target = *parsed;
    return std::nullopt;
}

}  // namespace

const std::vector<std::string_view>& control_key_names() {
    // Built on the first call and kept for the program's life, so the returned reference and its
    // views stay valid.
    static const std::vector<std::string_view> names{"model",
                                                     "top",
                                                     "bottom",
                                                     "reflux-flow",
                                                     "distillate-flow",
                                                     "bottoms-flow",
                                                     "drum-set-point",
                                                     "drum-gain",
                                                     "drum-reset",
                                                     "sump-set-point",
                                                     "sump-gain",
                                                     "sump-reset",
                                                     "temperature-loop",
                                                     "temperature-on",
                                                     "temperature-stage",
                                                     "temperature-set-point",
                                                     "temperature-gain",
                                                     "temperature-reset",
                                                     "temperature-lag",
                                                     "events"};
    return names;
}

bool is_control_key(const std::string& key) {
    const auto& n = control_key_names();
    return std::find(n.begin(), n.end(), key) != n.end();
}

bool control_key_takes_text(const std::string& key) {
    return std::find(std::begin(kTextKeys), std::end(kTextKeys), key) != std::end(kTextKeys);
}

// A key without a branch here changes nothing and still returns no error, so the key must have
// been sorted beforehand.
OptionCheck apply_control_text(const std::string& key, const std::string& value, RunSettings& s) {
    ClosedLoopSettings& c = s.closed_loop;
    if (key == "model") return set_choice(key, value, parse_column_model(value), "as-built, closed-loop", s.model);
    if (key == "top")
        return set_choice(key, value, parse_top_configuration(value), "reflux-ratio, reflux-flow, distillate-flow",
                          c.top);
    if (key == "bottom")
        return set_choice(key, value, parse_bottom_configuration(value), "reboiler-power, bottoms-flow", c.bottom);
    if (key == "temperature-on")
        return set_choice(key, value, parse_temperature_handle(value), "duty, reflux", c.temperature.handle);
    if (key == "events") {
        auto parsed = parse_events(value);
        if (const std::string* fault = std::get_if<std::string>(&parsed)) return OptionError{"--events: " + *fault};
        // The parsed list replaces the former events as a whole, it does not add to them; on a
        // fault the former ones stay.
        c.events = std::get<std::vector<RunEvent>>(std::move(parsed));
        return std::nullopt;
    }
    if (key == "temperature-loop") {
        if (value != "on" && value != "off")
            return OptionError{"--" + key + ": \"" + value + "\" is not one of on, off"};
        c.temperature.on = value == "on";
    }
    return std::nullopt;
}

// Numbers are stored as given, with no check of their range; only the stage is tested, for being
// whole. As with the texts, an unknown key passes without effect.
OptionCheck apply_control_number(const std::string& key, double v, RunSettings& s) {
    ClosedLoopSettings& c = s.closed_loop;
    TemperatureLoopSettings& t = c.temperature;
    if (key == "temperature-stage") {
        // The limit keeps the cast to int within range and also stops infinity, which equals its
        // own truncation; NaN fails the first test because it equals nothing. So 12.0 becomes
        // stage 12 and 3.5 is refused, while -3 passes, as the column's stage count plays no part
        // here.
        if (v != std::trunc(v) || std::abs(v) > 1e6)
            return OptionError{"--" + key + ": " + std::to_string(v) + " is not a whole number"};
        t.stage = static_cast<int>(v);
        return std::nullopt;
    }
    if (key == "reflux-flow")
        c.Lo = v;
    else if (key == "distillate-flow")
        c.D = v;
    else if (key == "bottoms-flow")
        c.B = v;
    else if (key == "drum-set-point")
        c.drum.set_point = v;
    else if (key == "drum-gain")
        c.drum.gain = v;
    else if (key == "drum-reset")
        c.drum.reset_time = v;
    else if (key == "sump-set-point")
        c.sump.set_point = v;
    else if (key == "sump-gain")
        c.sump.gain = v;
    else if (key == "sump-reset")
        c.sump.reset_time = v;
    else if (key == "temperature-set-point")
        t.set_point = v;
    else if (key == "temperature-gain")
        t.gain = v;
    else if (key == "temperature-reset")
        t.reset_time = v;
    else if (key == "temperature-lag")
        t.lag = v;
    return std::nullopt;
}

}  // namespace corvane::batch
