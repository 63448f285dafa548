#pragma once
// The staircase of ideal stages on a run's McCabe-Thiele diagram, stepped
// off from the distillate between the equilibrium curve (at 760 mmHg) and
// the operating lines: the stages an ideal column would need for the run's
// end-state products, drawn beside the real trays.

#include <vector>

#include "properties/component_data.h"
#include "runs/result_series.h"

namespace corvane {

// The corners of the staircase, from (xD, xD) down.
struct IdealStages {
    std::vector<double> x, y;
};

// The liquid composition in equilibrium with vapour y at 760 mmHg.
double equilibrium_x(const BinarySystem& system, double y);

// The operating line at x: the rectifying line from (xD, xD) to xint right of
// the intersection, the stripping line from (xB, xB) to xint left of it.
double operating_line_y(const McCabeThiele& mt, double x);

// The staircase: from (xD, xD) across to the equilibrium curve and down to
// the operating line, until a step reaches xB (its last corner then on the
// diagonal); at most `max_steps` steps, fewer when the lines pinch.
IdealStages ideal_stages(const BinarySystem& system, const McCabeThiele& mt, int max_steps = 100);

}  // namespace corvane
