/*
 * One table, kInputDefinitions, drives the loops here: an entry's `operating` member pointer is
 * null for inputs that are not operating values and otherwise names the OperatingPoint field that
 * the widget loads, shows or is read into. Widgets are used without a null check, so each
 * operating input must be put and still alive.
 */
#include "ui/page_inputs.h"

#include "ui/shown_bounds.h"

namespace corvane::ui {

void bound_operating_inputs(const PageInputs& inputs, const InputBounds& b, const QString& composition_caption) {
    for (const InputDefinition& def : kInputDefinitions) {
        // The efficiency has an operating field too, so the first test alone would not skip it.
        if (!def.operating || def.id == PageInput::reboiler_efficiency) continue;
        set_bounds(inputs[def.id], input_range(def.id, b, 0, 0.0));
    }
    inputs[PageInput::feed_composition]->update_label(composition_caption);
}

void load_operating_defaults(const PageInputs& inputs, const OperatingPoint& d) {
    for (const InputDefinition& def : kInputDefinitions) {
        if (!def.operating) continue;
        NumberInput* input = inputs[def.id];
        const double v = d.*def.operating;
        switch (def.id) {
            case PageInput::feed_flow:
            case PageInput::reboiler_efficiency: input->set(Number::whole(v)); break;
            case PageInput::feed_temperature: input->set(Number::real(v)); break;
            // An operating input newly added to the table lands here unless given its own case.
            default: input->update_default(v); break;
        }
    }
}

void show_operating_point(const PageInputs& inputs, const OperatingPoint& p) {
    for (const InputDefinition& def : kInputDefinitions)
        if (def.operating) inputs[def.id]->set(Number::real(p.*def.operating));
}

OperatingPoint read_operating_point(const PageInputs& inputs) {
    OperatingPoint p;
    for (const InputDefinition& def : kInputDefinitions)
        if (def.operating) p.*def.operating = inputs[def.id]->get();
    return p;
}

}  // namespace corvane::ui
