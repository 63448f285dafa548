#pragma once
// What the intervention panel adds to the simulation page's behaviours. The
// page calls these at the points where its own inputs change; every call but
// intervene_option and simulation_time_changed is made only while the
// "Intervention Options" check button is ticked. The defaults do nothing.

#include <optional>

#include <QString>

#include "runs/input_bounds.h"
#include "runs/run_settings.h"

namespace corvane::ui {

class InterventionPanelHooks {
public:
    virtual ~InterventionPanelHooks() = default;

    // The check button changed (click, Return, or set by the program).
    virtual void intervene_option(bool /*ticked*/) {}
    // The page's simulation time (minutes) in force: its input was left or
    // confirmed.
    virtual void simulation_time_changed(double /*tt*/) {}
    // The page re-bounded for a simulation mode and system: the panel's feed
    // flow, composition, temperature, reflux ratio and reboiler power take
    // these bounds, its composition input the caption.
    virtual void apply_bounds(const InputBounds& /*bounds*/, const QString& /*composition_caption*/) {}
    // The user picked another system: the panel's values follow its defaults
    // (the intervention time keeps its value).
    virtual void apply_system_defaults(const SystemDefaults& /*defaults*/) {}
    // A run starts (false) or has ended (true): the panel's inputs follow.
    virtual void set_inputs_enabled(bool /*enabled*/) {}
    // The settings after the intervention and its time as the open panel
    // holds them (read through its inputs), for a settings file; none while
    // the panel is hidden.
    virtual std::optional<InterventionSettings> shown_settings() { return std::nullopt; }
    // A settings file's intervention typed into the open panel, checked as
    // typing is.
    virtual void type_settings(const InterventionSettings& /*settings*/) {}
};

}  // namespace corvane::ui
