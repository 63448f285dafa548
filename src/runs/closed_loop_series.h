#pragma once
// The columns a run of the column with drum, sump and controllers adds to
// its written series, described once: the drum's and the sump's
// composition and holdup, the reflux, the reflux ratio and the duty (the
// distillate and bottoms flows are the series' own), then for each loop its
// measured value, set point and output.

#include <string>
#include <vector>

#include "runs/closed_loop_report.h"
#include "runs/named_column.h"

namespace corvane {

struct ClosedLoopColumn {
    std::string name;  // e.g. "MDrum (mol)", "sump level output (mol/s)"
    double (*value)(const ColumnControl& control, const DrumSumpValues& row);
};

// The columns of the run's report, in order; the temperature loop's only when it is on.
std::vector<ClosedLoopColumn> closed_loop_columns(const ColumnControl& control);

// The columns with their values at every row of the report.
std::vector<NamedColumn> closed_loop_named_columns(const ClosedLoopReport& report);

}  // namespace corvane
