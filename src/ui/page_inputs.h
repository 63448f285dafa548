#pragma once
// The numeric input widgets of the page or of its intervention panel, by the
// input each shows, and what both do alike to their operating values (feed
// flow, composition and temperature, reboiler power, reflux ratio, reboiler
// efficiency): bound them for a simulation mode and system, load a picked
// system's defaults, show a run's values and read them back.

#include <array>
#include <cstddef>

#include <QPointer>

#include "runs/input_bounds.h"
#include "runs/run_inputs.h"
#include "ui/input_widgets.h"

namespace corvane::ui {

class PageInputs {
public:
    void put(PageInput id, NumberInput* input) { inputs_[index(id)] = input; }
    // The input's widget; null when this page or panel has none, or it is gone.
    NumberInput* operator[](PageInput id) const { return inputs_[index(id)]; }

private:
    static std::size_t index(PageInput id) { return static_cast<std::size_t>(id); }
    std::array<QPointer<NumberInput>, std::size(kInputDefinitions)> inputs_{};
};

// The operating values that a simulation mode and system bound: all but the
// reboiler efficiency, whose bounds stay as they were built. The feed
// composition's caption names the system's more volatile component.
void bound_operating_inputs(const PageInputs& inputs, const InputBounds& b, const QString& composition_caption);

// A picked system's defaults: the reflux ratio, reboiler power and feed
// composition take them as their new defaults (shown as reals), the feed
// flow and reboiler efficiency show them as whole numbers, the feed
// temperature as a real.
void load_operating_defaults(const PageInputs& inputs, const OperatingPoint& d);

// Each operating input shows p's value as a real.
void show_operating_point(const PageInputs& inputs, const OperatingPoint& p);

// The operating values as the inputs read them (corrected into their bounds).
OperatingPoint read_operating_point(const PageInputs& inputs);

}  // namespace corvane::ui
