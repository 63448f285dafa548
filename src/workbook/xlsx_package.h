#pragma once
// Internals of the workbook writer shared by its two entry points.

#include <string>
#include <vector>

#include "workbook/workbook_result.h"
#include "workbook/xlsx_cell.h"

namespace corvane::xlsx_detail {

// Largest row and column count of a sheet, and the longest cell text.
inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxCols = 16384;
inline constexpr std::size_t kMaxTextChars = 32767;

// Empty when every cell can be written; otherwise the reason it cannot.
std::string check_cells(const std::vector<Cell>& cells);

// XML cannot carry most control characters; the spreadsheet stores them as
// _xHHHH_ (tab, line feed and carriage return stay as they are).
std::string encode_control_characters(const std::string& text);

// Shortest text that reads back as exactly `value` (locale independent).
std::string format_number(double value);

// Writes `cells` into the worksheet `sheet` of the package `package` (the
// bytes of an .xlsx file, read from `path`, which names it in messages). The
// package is rewritten in memory; it is left as it was on failure.
WorkbookResult patch_package(std::string& package, const std::string& path, const std::string& sheet,
                             const std::vector<Cell>& cells);

}  // namespace corvane::xlsx_detail
