/*
 * Spells 0-based positions as spreadsheet references.
 */
#include "workbook/xlsx_cell.h"

namespace corvane {

std::string column_letters(int col) {
    std::string out;
    // Column 27 starts at c = 28, giving B, then c = 1 gives A: "AB".
    for (long c = static_cast<long>(col) + 1; col >= 0 && c > 0; c = (c - 1) / 26) {
        out.insert(out.begin(), static_cast<char>('A' + (c - 1) % 26));
    }
    return out;
}

std::string cell_reference(int row, int col) { return column_letters(col) + std::to_string(row + 1); }

}  // namespace corvane
