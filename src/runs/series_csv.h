#pragma once
// The whole series of a run as CSV text, the one writer of the series file a
// run saves beside its figures and of corvane-batch's --series file.
//
// One row per kept output time. The header names each column by quantity,
// stage or tray number and unit: "t (s)", "x1", "V3 (mol/s)", "hcl2 (mm)",
// "D (mol/s)". Values use "." as the decimal mark and are written in their
// shortest form that reads back as exactly the same number.

#include <string>

#include "runs/result_series.h"

namespace corvane {

std::string series_csv(const ResultSeries& s);

}  // namespace corvane
