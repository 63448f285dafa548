/*
 * Connects a control input's id to its definition, its panel group, its bounds and unit, and the
 * field of the closed-loop settings behind it. Bounds and units come from the shared table except
 * where they depend on the stage count or the configuration. The getter and the setter are two
 * switches over the same ids and must stay in step, or an input would show one field and change
 * another.
 */
#include "runs/control_inputs.h"

#include <algorithm>

namespace corvane {

const ControlInputDefinition& control_input_definition(ControlInput id) {
    for (const ControlInputDefinition& d : kControlInputs)
        if (d.id == id) return d;
    // An id without a table entry gets the first one, so the reference is valid either way.
    return kControlInputs[0];
}

int control_input_group(ControlInput id) {
    switch (id) {
        case ControlInput::reflux_flow:
        case ControlInput::distillate_flow:
        case ControlInput::bottoms_flow: return 0;
        case ControlInput::drum_set_point:
        case ControlInput::drum_gain:
        case ControlInput::drum_reset: return 1;
        case ControlInput::sump_set_point:
        case ControlInput::sump_gain:
        case ControlInput::sump_reset: return 2;
        default: return 3;
    }
}

Range control_input_range(ControlInput id, int Ns) {
    // The table's fixed upper bound for the stage gives way to Ns: 12 stages give 0 to 12. A count
    // below 1 gives 0 to 1, so the range never turns upside down.
    if (id == ControlInput::temperature_stage) return {0, static_cast<double>(std::max(Ns, 1))};
    return control_input_definition(id).range;
}

std::string_view control_input_unit(ControlInput id, const ClosedLoopSettings& c) {
    switch (id) {
        case ControlInput::drum_gain: return " (mol/s)/mol";  // on the distillate or the reflux alike
        // With the bottoms flow set by the user, the sump level is left to move the duty, hence
        // kW.
        case ControlInput::sump_gain: return c.bottom == BottomConfiguration::BottomsFlow ? " kW/mol" : " (mol/s)/mol";
        case ControlInput::temperature_gain:
            if (c.temperature.handle == TemperatureHandle::Duty) return " kW/°C";
            return c.top == TopConfiguration::RefluxRatio ? " /°C" : " (mol/s)/°C";
        default: return control_input_definition(id).unit;
    }
}

std::optional<double> control_setting_value(const ClosedLoopSettings& c, ControlInput id) {
    const TemperatureLoopSettings& t = c.temperature;
    switch (id) {
        case ControlInput::reflux_flow: return c.Lo;
        case ControlInput::distillate_flow: return c.D;
        case ControlInput::bottoms_flow: return c.B;
        case ControlInput::drum_set_point: return c.drum.set_point;
        case ControlInput::drum_gain: return c.drum.gain.value_or(default_drum_gain(c));
        case ControlInput::drum_reset: return c.drum.reset_time;
        case ControlInput::sump_set_point: return c.sump.set_point;
        case ControlInput::sump_gain: return c.sump.gain.value_or(default_sump_gain(c));
        case ControlInput::sump_reset: return c.sump.reset_time;
        case ControlInput::temperature_stage: return t.stage;
        case ControlInput::temperature_set_point: return t.set_point;
        case ControlInput::temperature_gain: return t.gain.value_or(default_temperature_gain(c));
        case ControlInput::temperature_reset: return t.reset_time;
        case ControlInput::temperature_lag: return t.lag;
    }
    return std::nullopt;
}

// Stores the value without checking it against its range. Writing a gain also ends its default: a
// sump gain of 0.05 read while unset and written back stays 0.05 when the bottom changes to a set
// bottoms flow, where the default would have become 2.
void set_control_setting_value(ClosedLoopSettings& c, ControlInput id, double v) {
    TemperatureLoopSettings& t = c.temperature;
    switch (id) {
        case ControlInput::reflux_flow: c.Lo = v; return;
        case ControlInput::distillate_flow: c.D = v; return;
        case ControlInput::bottoms_flow: c.B = v; return;
        case ControlInput::drum_set_point: c.drum.set_point = v; return;
        case ControlInput::drum_gain: c.drum.gain = v; return;
        case ControlInput::drum_reset: c.drum.reset_time = v; return;
        case ControlInput::sump_set_point: c.sump.set_point = v; return;
        case ControlInput::sump_gain: c.sump.gain = v; return;
        case ControlInput::sump_reset: c.sump.reset_time = v; return;
        // Drops the fraction, 4.9 becoming 4; the value must fit an int.
        case ControlInput::temperature_stage: t.stage = static_cast<int>(v); return;
        case ControlInput::temperature_set_point: t.set_point = v; return;
        case ControlInput::temperature_gain: t.gain = v; return;
        case ControlInput::temperature_reset: t.reset_time = v; return;
        case ControlInput::temperature_lag: t.lag = v; return;
    }
}

}  // namespace corvane
