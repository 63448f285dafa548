#pragma once
// Results workbook writer: writes cells into one sheet of an .xlsx workbook.
//
// create_workbook() makes a fresh workbook with one sheet; extend_workbook()
// adds cells to a sheet of an existing workbook and leaves every other part of
// the package (other sheets, their cells, styles, shared strings, ...) as it
// was. Both make the whole package in memory and write it with the
// whole-file writer (runs/whole_file.h), so a failure, a full disk among
// them, leaves the old file as it was. A path that is a link to a workbook writes that workbook and keeps
// the link. Neither throws: the outcome is reported in WorkbookResult.

#include <string>
#include <vector>

#include "workbook/workbook_result.h"
#include "workbook/xlsx_cell.h"

namespace corvane {

// Creates a new workbook at `path` (replacing any file there) with one sheet
// named `sheet` that holds `cells`.
WorkbookResult create_workbook(const std::string& path, const std::string& sheet, const std::vector<Cell>& cells);

// Adds `cells` to the sheet `sheet` of the existing workbook at `path`. A cell
// at a position that is already present is replaced (value and format). When
// the workbook has no worksheet of that name nothing is written and the result
// is an error.
WorkbookResult extend_workbook(const std::string& path, const std::string& sheet, const std::vector<Cell>& cells);

}  // namespace corvane
