#pragma once
// The numeric inputs of a run, each defined once: its key, its name in the
// web module's settings, how a note names it, whether it is a count, where a
// run keeps its value, its bounds in force and the value it starts from. The
// page and its intervention panel, the batch program (its run keys, its
// notes, its studies' checks) and the web edition read them from here; the
// bounds by simulation mode and system and the systems' defaults are those
// of input_bounds.h, the captions those of page_texts.h.

#include <string_view>

#include "runs/input_bounds.h"
#include "runs/run_settings.h"

namespace corvane {

// The numeric inputs of the page and of the intervention panel, in the
// page's order.
enum class PageInput {
    feed_flow,
    feed_composition,
    feed_temperature,
    feed_tray,
    reboiler_power,
    reflux,
    reboiler_efficiency,
    stages,
    simulation_time,
    intervention_time,  // the intervention panel's only
};

struct InputDefinition {
    PageInput id;
    std::string_view key;    // "feed-flow": the batch program's run key, the web page's input key
    std::string_view field;  // "feedFlow": the web module's name of the value
    std::string_view words;  // "feed flow": how the batch program's notes name it
    bool whole;              // a count, read without a fraction
    // An operating value: where a run keeps it, before and after an
    // intervention (the after-value's key is "after-" + key). None for the
    // column, the simulated time and the intervention time.
    double OperatingPoint::*operating = nullptr;
};

// Every input, in the page's order.
inline constexpr InputDefinition kInputDefinitions[] = {
    {PageInput::feed_flow, "feed-flow", "feedFlow", "feed flow", false, &OperatingPoint::F_Lh},
    {PageInput::feed_composition, "zf", "zF", "feed mole fraction", false, &OperatingPoint::zF},
    {PageInput::feed_temperature, "feed-temp", "feedTemp", "feed temperature", false, &OperatingPoint::TF},
    {PageInput::feed_tray, "feed-tray", "feedTray", "feed tray", true},
    {PageInput::reboiler_power, "reboiler-power", "reboilerPower", "reboiler power", false, &OperatingPoint::RP},
    {PageInput::reflux, "reflux", "reflux", "reflux ratio", false, &OperatingPoint::R},
    {PageInput::reboiler_efficiency, "reboiler-eff", "reboilerEff", "reboiler efficiency", false,
     &OperatingPoint::Qreb_eff_set},
    {PageInput::stages, "stages", "stages", "stages", true},
    {PageInput::simulation_time, "time", "time", "simulation time", false},
    {PageInput::intervention_time, "intervene-at", "at", "intervention time", false},
};

const InputDefinition& input_definition(PageInput id);

// The order a run's values are checked against their bounds in: the stage
// count before the feed tray that it bounds, then the operating values, then
// the simulated time that bounds the intervention time.
inline constexpr PageInput kBoundsCheckOrder[] = {
    PageInput::stages,           PageInput::feed_tray,           PageInput::reflux,
    PageInput::reboiler_power,   PageInput::feed_composition,    PageInput::feed_flow,
    PageInput::feed_temperature, PageInput::reboiler_efficiency, PageInput::simulation_time};

// The inputs a run's settings hold: all but the intervention time.
constexpr bool is_run_setting(PageInput id) { return id != PageInput::intervention_time; }

// A run's value of an input its settings hold; a count takes the whole part.
double setting_value(const RunSettings& s, PageInput id);
void set_setting_value(RunSettings& s, PageInput id, double value);

// An input's bounds: those of the simulation mode and system (`b`), the
// feed tray's within a column of Ns stages, the intervention time's within
// a run of tt minutes.
Range input_range(PageInput id, const InputBounds& b, int Ns, double tt);

// The value an input starts from: the system's default (`d`) for the
// operating values, the stage count and the feed tray; the page's start
// value for the simulated time; the earliest intervention time.
double input_default(PageInput id, const SystemDefaults& d);

}  // namespace corvane
