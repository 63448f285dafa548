/*
 * Turns numeric ranges into the bounds of number inputs, passing both ends through bound_number so
 * new and updated inputs agree.
 */
#include "ui/shown_bounds.h"

#include <cmath>
#include <utility>

#include "runs/input_bounds.h"

namespace corvane::ui {

// Truncation reveals a fraction: 5.0 is unchanged and becomes whole, while 2.5 truncates to 2 and
// stays real.
Number bound_number(double v) { return std::trunc(v) == v ? Number::whole(v) : Number::real(v); }

void set_bounds(NumberInput* input, const Range& r) { input->update_bounds(bound_number(r.min), bound_number(r.max)); }

NumberInput* new_bounded_input(QWidget* parent, Number value, const Range& r, const QString& caption, int entry_width,
                               const QString& unit, NumberInput::ChangeHandler change_handler) {
    return new NumberInput(parent, value, bound_number(r.min), bound_number(r.max), caption, entry_width, true,
                           std::move(change_handler), unit);
}

}  // namespace corvane::ui
