#pragma once
// The whole series of a run as CSV text, the one writer of the series file a
// run saves beside its figures and of corvane-batch's --series file.
//
// One row per kept output time. The header names each column by quantity,
// stage or tray number and unit: "t (s)", "x1", "V3 (mol/s)", "hcl2 (mm)",
// "D (mol/s)". Values use "." as the decimal mark and are written in their
// shortest form that reads back as exactly the same number.

#include <string>
#include <vector>

#include "runs/closed_loop_report.h"
#include "runs/named_column.h"
#include "runs/result_series.h"

namespace corvane {

// A run of the column with drum, sump and controllers (`closed_loop`) adds
// the columns of runs/closed_loop_series.h after the series' own.
std::string series_csv(const ResultSeries& s, const ClosedLoopReport* closed_loop = nullptr);

// Columns of their own after the series' (as a front end hands back the
// closed-loop columns it kept): each as long as the series.
std::string series_csv(const ResultSeries& s, const std::vector<NamedColumn>& extra);

}  // namespace corvane
