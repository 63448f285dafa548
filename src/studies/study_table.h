#pragma once
// The table of a study as CSV: a header row, then one row per point in grid
// order. Its columns: one per swept key (named as the key); for a study of
// the closed-loop column its model and configuration, "model", "top" and
// "bottom", as their run keys write them (a study of the built-in column
// has none, so its table is the same as before the closed-loop column
// came); then the result
// columns: t_last, xD, D, xB, B, warning ("yes" or "no"), stop_reason ("end"
// for a run that reached its time, "failed" for one that could not be made,
// otherwise why it stopped, named from the column), stop_detail (the stop's
// text with its time and a hint, in double quotes; empty for "end"), the
// scores of a closed-loop run's loop after its first set-point or input
// event: scored_loop (drum, sump or temperature), IAE, ISE,
// overshoot_percent, rise_time_s and settling_time_s (each empty where it
// does not apply, all of them for a run without such an event), and
// runtime_s. A point that could not be made has its five result numbers
// empty. The result columns are listed once, in study_table.cpp, each with
// how its cell is written, checked and read back.
//
// A shard writes its part of the table (study_parts.h).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "studies/study_file.h"
#include "studies/study_grid.h"
#include "studies/study_runner.h"

namespace corvane::studies {

// The header row (without its line end) of a table sweeping `keys`, with
// the model and configuration columns or without.
std::string table_header(const std::vector<std::string>& keys, bool configuration = false);
std::string study_table_header(const Study& study);

// The table of the points `points` (grid indices) with their results.
std::string study_table_csv(const Study& study, const std::vector<std::size_t>& points,
                            const std::vector<PointResult>& results);

// The row (with its line end) of point `index` (grid index) with its result.
std::string study_table_row(const Study& study, std::size_t index, const PointResult& result);

// The cells of a row as written, split at its commas outside double quotes.
std::vector<std::string_view> row_cells(std::string_view row);

// What a table's header says of its rows: the number of swept keys and
// whether the model and configuration columns follow them.
struct TableShape {
    std::size_t swept = 0;
    bool configuration = false;
};

// Why `header` is no study table's header (swept run keys, each once, the
// model and configuration columns or none, then the result columns in
// order), or nullopt. `shape` gets what it says.
std::optional<std::string> header_fault(std::string_view header, TableShape& shape);

// Why `cells` are no row of a table of that shape (the count of
// cells, a value that is not a number, a flag that is neither yes nor no, a
// stop reason that names no stop, "failed" in a row with results or another
// reason in one without, a model or configuration that names none, ...),
// or nullopt.
std::optional<std::string> row_fault(const std::vector<std::string_view>& cells, const TableShape& shape);

// The results of every row of a study's table (rows as row_fault accepts
// them), read back: a row without values is a point that could not be made.
std::vector<PointResult> table_results(const std::string& table);

}  // namespace corvane::studies
