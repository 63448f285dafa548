#pragma once
// Input bounds as the input captions show them.

#include "ui/number_text.h"

namespace corvane {
struct Range;
}

namespace corvane::ui {

class NumberInput;

// A bound as the caption shows it: whole numbers without a point.
Number bound_number(double v);

// Gives `input` the bounds of `r`, shown as its caption shows them.
void set_bounds(NumberInput* input, const Range& r);

}  // namespace corvane::ui
