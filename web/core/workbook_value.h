#pragma once
// A run's block of the results workbook as the page receives it: the cells
// the desktop's workbook writer writes for the run (the core's layout), with
// the sheet and the workbook's file name, for the page's workbook download.

#include <emscripten/val.h>

#include <vector>

#include "runs/run_report.h"
#include "runs/run_tables.h"

namespace corvane::web {

// { file, sheet, cells: [{ row, col, value, heading }] }: rows and columns
// 0-based, value a number or a text.
emscripten::val workbook_value(const RunReport& report, const std::vector<RunTable>& tables);

}  // namespace corvane::web
