#pragma once
// Input bounds as the input captions show them.

#include "ui/input_widgets.h"
#include "ui/number_text.h"

namespace corvane {
struct Range;
}

namespace corvane::ui {

// A bound, or a start value, as the input shows it: whole numbers without a
// point.
Number bound_number(double v);

// Gives `input` the bounds of `r`, shown as its caption shows them.
void set_bounds(NumberInput* input, const Range& r);

// A new numeric input showing `value` within the bounds of `r`, the bounds
// shown in its caption as bound_number shows them.
NumberInput* new_bounded_input(QWidget* parent, Number value, const Range& r, const QString& caption, int entry_width,
                               const QString& unit = {}, NumberInput::ChangeHandler change_handler = {});

}  // namespace corvane::ui
