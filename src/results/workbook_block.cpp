/*
 * Lays a run's tables out as a flat list of sheet cells. The run number gives the block's left
 * edge, the kind of each table gives its offset within the block, and place turns the table into
 * cells from that corner. Rows below the tray table shift with the number of stages Ns. Nothing
 * checks for overlap, so an offset may only change with its neighbours in mind.
 */
#include "results/workbook_block.h"

#include <cmath>

namespace corvane {

namespace {

// The top left corner of a table, with rows and columns counted from 0.
struct Placement {
    int heading_row;
    int first_column;  // of the row labels when written, else of the first value column
    bool labels;
};

// Appends the headings, then each row from the one below them. With labels the values move one
// column right, so a table at column 4 has its labels in 4 and its first value in 5.
void place(const ResultTable& t, const Placement& at, std::vector<Cell>& cells) {
    const int value_column = at.first_column + (at.labels ? 1 : 0);
    for (std::size_t c = 0; c < t.column_headings.size(); ++c)
        cells.push_back({at.heading_row, value_column + static_cast<int>(c), CellValue(t.column_headings[c]), true});
    for (std::size_t r = 0; r < t.cells.size(); ++r) {
        const int row = at.heading_row + 1 + static_cast<int>(r);
        // A table may have fewer labels than rows; the rest get values only.
        if (at.labels && r < t.row_labels.size())
            cells.push_back({row, at.first_column, CellValue(t.row_labels[r]), true});
        for (std::size_t c = 0; c < t.cells[r].size(); ++c) {
            const TableValue& v = t.cells[r][c];
            CellValue value;
            if (const double* d = std::get_if<double>(&v)) {
                // Skipping adds no cell, and later values keep their columns because the position
                // comes from c.
                if (!std::isfinite(*d)) continue;
                value = CellValue(*d);
            } else if (const long long* i = std::get_if<long long>(&v)) {
                value = CellValue(*i);
            } else {
                value = CellValue(std::get<std::string>(v));
            }
            cells.push_back({row, value_column + static_cast<int>(c), std::move(value), false});
        }
    }
}

}  // namespace

std::vector<Cell> workbook_block(const std::vector<RunTable>& tables, int Ns, int run_number, bool intervention) {
    // Run numbers start at 1: run 3 begins at column 14 * 2 = 28.
    const int c0 = kBlockWidth * (run_number - 1);
    // Products stand one column further right when the settings have two columns.
    const int products = c0 + (intervention ? 9 : 8);
    std::vector<Cell> cells;
    for (const RunTable& t : tables) {
        switch (t.kind) {
            case TableKind::Tray: place(t.table, {0, c0, true}, cells); break;
            case TableKind::Hydraulics: place(t.table, {0, c0 + 8, false}, cells); break;
            case TableKind::RunInfo: place(t.table, {Ns + 2, c0, true}, cells); break;
            case TableKind::ColumnSettings: place(t.table, {Ns + 2, c0 + 4, true}, cells); break;
            // The next table's heading is two rows down, which leaves room for a single row of
            // distillate values: with Ns = 7 the headings stand in rows 9 and 11.
            case TableKind::Distillate: place(t.table, {Ns + 2, products, false}, cells); break;
            case TableKind::BottomProduct: place(t.table, {Ns + 4, products, false}, cells); break;
            case TableKind::Phase1Tray: place(t.table, {Ns + 14, c0, true}, cells); break;
            case TableKind::Phase1Hydraulics: place(t.table, {Ns + 14, c0 + 8, false}, cells); break;
            // Below the run info, where a run of this column has no first phase.
            case TableKind::ControlSettings: place(t.table, {Ns + 16, c0, true}, cells); break;
            case TableKind::ControlEnd: place(t.table, {Ns + 16, c0 + 4, true}, cells); break;
        }
    }
    return cells;
}

}  // namespace corvane
