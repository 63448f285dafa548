#pragma once
// The cells the workbook writer writes, and the spreadsheet's names for their
// places.

#include <string>
#include <type_traits>
#include <utility>

namespace corvane {

// A cell value: a number or a text (UTF-8). Text may hold any character;
// control characters are stored in the spreadsheet's own _xHHHH_ form.
struct CellValue {
    CellValue() = default;
    template <class T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) CellValue(T number)
        : number_(static_cast<double>(number)) {}
    CellValue(std::string text) : text_(std::move(text)), is_text_(true) {}
    CellValue(const char* text) : CellValue(std::string(text)) {}

    bool is_number() const { return !is_text_; }
    double number() const { return number_; }          // 0 for a text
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

// Column letters of a 0-based column: 0 -> "A", 25 -> "Z", 26 -> "AA".
std::string column_letters(int col);
// Cell reference of a 0-based row and column: (0, 0) -> "A1".
std::string cell_reference(int row, int col);

}  // namespace corvane
