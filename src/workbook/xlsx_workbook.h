#pragma once
// Results workbook writer: writes cells into one sheet of an .xlsx workbook.
//
// create_workbook() makes a fresh workbook with one sheet; extend_workbook()
// adds cells to a sheet of an existing workbook and leaves every other part of
// the package (other sheets, their cells, styles, shared strings, ...) as it
// was. Both write to a temporary file next to the target and move it over the
// target only when everything succeeded, so a failure leaves the old file as
// it was. A path that is a link to a workbook writes that workbook and keeps
// the link. Neither throws: the outcome is reported in WorkbookResult.

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace corvane {

// A cell value: a number or a text (UTF-8). Text may hold any character;
// control characters are stored in the spreadsheet's own _xHHHH_ form.
struct CellValue {
  CellValue() = default;
  template <class T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
  CellValue(T number) : number_(static_cast<double>(number)) {}
  CellValue(std::string text) : text_(std::move(text)), is_text_(true) {}
  CellValue(const char* text) : CellValue(std::string(text)) {}

  bool is_number() const { return !is_text_; }
  double number() const { return number_; }      // 0 for a text
  const std::string& text() const { return text_; }  // empty for a number

 private:
  double number_ = 0;
  std::string text_;
  bool is_text_ = false;
};

// One cell at a 0-based row and column. A heading cell is bold with a thin
// border on all four sides; other cells carry the default format. An empty
// text writes a blank cell (which still carries the heading format).
struct Cell {
  int row = 0;
  int col = 0;
  CellValue value;
  bool heading = false;
};

struct WorkbookResult {
  bool ok = false;
  std::string error;  // short reason when !ok
};

// Creates a new workbook at `path` (replacing any file there) with one sheet
// named `sheet` that holds `cells`.
WorkbookResult create_workbook(const std::string& path, const std::string& sheet,
                               const std::vector<Cell>& cells);

// Adds `cells` to the sheet `sheet` of the existing workbook at `path`. A cell
// at a position that is already present is replaced (value and format). When
// the workbook has no worksheet of that name nothing is written and the result
// is an error.
WorkbookResult extend_workbook(const std::string& path, const std::string& sheet,
                               const std::vector<Cell>& cells);

// Column letters of a 0-based column: 0 -> "A", 25 -> "Z", 26 -> "AA".
std::string column_letters(int col);
// Cell reference of a 0-based row and column: (0, 0) -> "A1".
std::string cell_reference(int row, int col);

}  // namespace corvane
