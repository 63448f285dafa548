#pragma once
// The settings of a run of the column with a reflux drum, a reboiler sump
// and their controllers: which flows the user sets at the top and the
// bottom, the two level loops and the tray-temperature loop.

#include <optional>
#include <string>
#include <string_view>

#include "model/column_control.h"
#include "runs/run_events.h"

namespace corvane {

// Which column a run simulates: the built-in one, or the one with a reflux
// drum, a reboiler sump and their controllers.
enum class ColumnModel { AsBuilt, DrumSump };

inline constexpr ColumnModel kColumnModels[] = {ColumnModel::AsBuilt, ColumnModel::DrumSump};

// "As built" or "With drum, sump and controllers", as every front end shows them.
constexpr std::string_view to_string(ColumnModel m) {
    return m == ColumnModel::DrumSump ? "With drum, sump and controllers" : "As built";
}
// "as-built" or "closed-loop": the key of the batch program's option and of
// scenario and study files.
constexpr std::string_view model_key(ColumnModel m) { return m == ColumnModel::DrumSump ? "closed-loop" : "as-built"; }

// Texts and keys of the configurations and the temperature loop's handle:
// "Reflux ratio" / "reflux-ratio", "Reflux flow" / "reflux-flow",
// "Distillate flow" / "distillate-flow"; "Reboiler power" /
// "reboiler-power", "Bottoms flow" / "bottoms-flow"; "Boil-up" / "duty",
// "Reflux" / "reflux".
std::string_view to_string(TopConfiguration c);
std::string_view configuration_key(TopConfiguration c);
std::string_view to_string(BottomConfiguration c);
std::string_view configuration_key(BottomConfiguration c);
std::string_view to_string(TemperatureHandle h);
std::string_view handle_key(TemperatureHandle h);

// The choice shown or keyed `text`, or none.
std::optional<ColumnModel> parse_column_model(std::string_view text);
std::optional<TopConfiguration> parse_top_configuration(std::string_view text);
std::optional<BottomConfiguration> parse_bottom_configuration(std::string_view text);
std::optional<TemperatureHandle> parse_temperature_handle(std::string_view text);

struct LevelLoopSettings {
    double set_point = 0.0;      // mol
    std::optional<double> gain;  // (mol/s)/mol on a flow, kW/mol on the duty; default by what it moves
    double reset_time = 0.0;     // s; 0: proportional only
};

struct TemperatureLoopSettings {
    bool on = false;
    int stage = 0;  // 1-based; 0: by the handle (kDefaultTemperatureStage...)
    TemperatureHandle handle = TemperatureHandle::Duty;
    std::optional<double> set_point;  // degC; default: the stage's temperature at the start
    std::optional<double> gain;  // kW/degC on the duty, 1/degC on the reflux ratio, (mol/s)/degC on the reflux flow
    double reset_time = 60.0;    // s
    double lag = 0.0;            // s
};

struct ClosedLoopSettings {
    TopConfiguration top = TopConfiguration::RefluxRatio;
    BottomConfiguration bottom = BottomConfiguration::ReboilerPower;
    double Lo = 0.2;  // reflux flow, mol/s, when the top sets it
    double D = 0.07;  // distillate flow, mol/s, when the top sets it
    double B = 0.4;   // bottoms flow, mol/s, when the bottom sets it
    LevelLoopSettings drum{.set_point = 5.0, .gain = {}, .reset_time = 0.0};
    LevelLoopSettings sump{.set_point = 20.0, .gain = {}, .reset_time = 0.0};
    TemperatureLoopSettings temperature;
    std::vector<RunEvent> events;  // in time order
};

// The rule the settings break, in the words a user reads, or empty when a
// run of tt minutes can be made with them on a column of Ns stages: no gain
// below zero, no set point, flow, reset time or lag below zero (set points
// above zero), the temperature loop on a stage of the column and not on a
// flow that a level loop already moves, and events that fit the run
// (events_fault).
std::string closed_loop_fault(const ClosedLoopSettings& c, int Ns, double tt);

// Default gains: 0.05 (mol/s)/mol for a level loop on a flow, 2 kW/mol on
// the duty.
//
// The temperature loop's defaults come from step tests of the everyday
// column settled under its level loops (reflux ratio and reboiler power
// set). With the reflux ratio held, more boil-up also draws more
// distillate: the trays above and just below the feed then turn colder
// (tray 4: -0.055 degC/kW), and only the bottom of the column hotter. The
// boil-up therefore holds the reboiler's temperature (+0.49 degC/kW, time
// constant 39 s, dead time 6 s, with a short inverse response), the reflux
// the tray below the feed (-0.144 degC per unit of reflux ratio, 7.5 s and
// 4.5 s, then a slow tail). Gains of 2 kW/degC and 2 /degC (0.1 (mol/s)/degC
// on the reflux flow, the reflux ratio's over the distillate) and a reset
// time of 60 s bring either stage back within 0.1 degC of its set point some
// 4 to 6 minutes after a feed-composition step of +0.05.
inline constexpr double kLevelGainOnFlow = 0.05;
inline constexpr double kLevelGainOnDuty = 2.0;
inline constexpr double kTemperatureGainOnDuty = 2.0;
inline constexpr double kTemperatureGainOnRefluxRatio = 2.0;
inline constexpr double kTemperatureGainOnRefluxFlow = 0.1;
inline constexpr double kLargestManipulatedFlow = 20.0;  // mol/s

// A loop's gain unless set, by what it moves in the configuration: the
// drum's on the distillate or the reflux, the sump's on the bottoms or the
// duty, the temperature loop's on the duty, the reflux ratio or the reflux
// flow.
double default_drum_gain(const ClosedLoopSettings& c);
double default_sump_gain(const ClosedLoopSettings& c);
double default_temperature_gain(const ClosedLoopSettings& c);

}  // namespace corvane
