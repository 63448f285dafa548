#pragma once
// The numeric inputs of the control panel of the column with a reflux drum,
// a reboiler sump and their controllers, each defined once: its run key
// (the batch program's), its caption and unit, its bounds, whether it is a
// count, and where the closed-loop settings keep it. The window's control
// panel and the web page read them from here.

#include <string_view>

#include "runs/closed_loop_settings.h"
#include "runs/input_bounds.h"

namespace corvane {

enum class ControlInput {
    reflux_flow,
    distillate_flow,
    bottoms_flow,
    drum_set_point,
    drum_gain,
    drum_reset,
    sump_set_point,
    sump_gain,
    sump_reset,
    temperature_stage,
    temperature_set_point,
    temperature_gain,
    temperature_reset,
    temperature_lag,
};

struct ControlInputDefinition {
    ControlInput id;
    std::string_view key;      // "drum-gain": the run key
    std::string_view caption;  // "Gain", under its loop's title (kControlGroupTitles)
    std::string_view unit;     // written after the bounds: " mol/s", " s", "°C" or none
    Range range;
    bool whole;  // a count, read without a fraction
};

// Every control input, in the panel's order. A gain's unit follows what
// its loop moves (control_input_unit).
inline constexpr ControlInputDefinition kControlInputs[] = {
    {ControlInput::reflux_flow, "reflux-flow", "Reflux Flow", " mol/s", {0, kLargestManipulatedFlow}, false},
    {ControlInput::distillate_flow,
     "distillate-flow",
     "Distillate Flow",
     " mol/s",
     {0, kLargestManipulatedFlow},
     false},
    {ControlInput::bottoms_flow, "bottoms-flow", "Bottoms Flow", " mol/s", {0, kLargestManipulatedFlow}, false},
    {ControlInput::drum_set_point, "drum-set-point", "Set Point", " mol", {0.1, 500}, false},
    {ControlInput::drum_gain, "drum-gain", "Gain", "", {0, 100}, false},
    {ControlInput::drum_reset, "drum-reset", "Reset Time", " s", {0, 3600}, false},
    {ControlInput::sump_set_point, "sump-set-point", "Set Point", " mol", {0.1, 500}, false},
    {ControlInput::sump_gain, "sump-gain", "Gain", "", {0, 100}, false},
    {ControlInput::sump_reset, "sump-reset", "Reset Time", " s", {0, 3600}, false},
    {ControlInput::temperature_stage, "temperature-stage", "Stage (0: default)", "", {0, 50}, true},
    {ControlInput::temperature_set_point, "temperature-set-point", "Set Point", "°C", {0, 300}, false},
    {ControlInput::temperature_gain, "temperature-gain", "Gain", "", {0, 100}, false},
    {ControlInput::temperature_reset, "temperature-reset", "Reset Time", " s", {0, 3600}, false},
    {ControlInput::temperature_lag, "temperature-lag", "Measurement Lag", " s", {0, 600}, false},
};

const ControlInputDefinition& control_input_definition(ControlInput id);

// The bounds an input holds to on a column of Ns stages: the temperature
// loop's stage follows the stage count in force (0, the default, to Ns, the
// reboiler); every other input keeps its definition's.
Range control_input_range(ControlInput id, int Ns);

// The unit a control input writes after its bounds; a gain's by what its
// loop moves in the settings' configuration: " (mol/s)/mol" or " kW/mol"
// for a level loop, " kW/°C", " /°C" or " (mol/s)/°C" for the temperature
// loop.
std::string_view control_input_unit(ControlInput id, const ClosedLoopSettings& c);

// The value the settings hold for an input; an unset gain reads as the
// default for what its loop moves, an unset temperature set point as none
// (the stage's temperature at the start of the run).
std::optional<double> control_setting_value(const ClosedLoopSettings& c, ControlInput id);
void set_control_setting_value(ClosedLoopSettings& c, ControlInput id, double value);

// The titles of the panel's groups: the configuration, the drum's and the
// sump's level loop, the temperature loop and the events.
inline constexpr std::string_view kControlGroupTitles[] = {"Configuration", "Drum Level Loop", "Sump Level Loop",
                                                           "Temperature Loop", "Events"};

// The panel's captions of the choices and of the events entry.
inline constexpr std::string_view kColumnModelCaption = "Column Model";
inline constexpr std::string_view kTopConfigurationCaption = "Top Sets";
inline constexpr std::string_view kBottomConfigurationCaption = "Bottom Sets";
inline constexpr std::string_view kTemperatureLoopOnCaption = "On";
inline constexpr std::string_view kTemperatureHandleCaption = "Moves";
inline constexpr std::string_view kTemperatureAtStartCaption = "Set Point at the\nStart Temperature";
inline constexpr std::string_view kEventsCaption = "Events (\"<t> <input> <value>; ...\")";
// What the events entry shows while it is empty.
inline constexpr std::string_view kEventsExample = "600 feed-composition 0.2; 900 temperature set-point 86";

// The group an input stands in (an index into kControlGroupTitles): the
// set flows in the configuration's, the others in their loop's.
int control_input_group(ControlInput id);

}  // namespace corvane
