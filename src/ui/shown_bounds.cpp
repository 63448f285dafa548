#include "ui/shown_bounds.h"

#include <cmath>

#include "runs/input_bounds.h"
#include "ui/input_widgets.h"

namespace corvane::ui {

Number bound_number(double v) { return std::trunc(v) == v ? Number::whole(v) : Number::real(v); }

void set_bounds(NumberInput* input, const Range& r) {
    input->update_bounds(bound_number(r.min), bound_number(r.max));
}

}  // namespace corvane::ui
