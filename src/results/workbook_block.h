#pragma once
// Where a run's tables stand in the sheet "Result": one block of columns
// per run, run n's starting at column 14 * (n - 1).

#include <vector>

#include "runs/run_tables.h"
#include "workbook/xlsx_cell.h"

namespace corvane {

inline constexpr const char* kResultSheet = "Result";
inline constexpr int kBlockWidth = 14;

// The cells of one run's block; a run of the column with drum, sump and
// controllers adds its control settings and end values under the run info.
// Headings and row labels are heading cells (bold, thin border); a number
// that is not finite is left out.
std::vector<Cell> workbook_block(const std::vector<RunTable>& tables, int Ns, int run_number, bool intervention);

}  // namespace corvane
