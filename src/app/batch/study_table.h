#pragma once
// The table of a study as CSV: a header row, then one row per point in grid
// order. Its columns: one per swept key (named as the key), then t_last, xD,
// D, xB, B, warning ("yes" or "no"), stop_reason ("end" for a run that
// reached its time, "failed" for one that could not be made, otherwise why
// it stopped, named from the column), stop_detail (the stop's text with its
// time and a hint, in double quotes; empty for "end") and runtime_s.
//
// A shard writes its part of the table: a first line naming the study (its
// identity, the shard and the shard count, the number of points), then the
// header and its rows, each led by its point number. The parts of one study
// merge into the table of the whole study, the same as one machine writes
// except for the runtimes.

#include <string>
#include <vector>

#include "batch/option_error.h"
#include "batch/study_file.h"
#include "batch/study_grid.h"
#include "batch/study_runner.h"

namespace corvane::batch {

// The table of the points `points` (grid indices) with their results.
std::string study_table_csv(const Study& study, const std::vector<std::size_t>& points,
                            const std::vector<PointResult>& results);

// A shard's part of the table.
std::string study_part_csv(const Study& study, const Shard& shard, const std::vector<std::size_t>& points,
                           const std::vector<PointResult>& results);

// The whole study's table joined from its parts, with the identity of their
// study.
struct MergedTable {
    std::string table;
    std::string identity;
};

// Joins the parts read from the files `paths`, or says in one line why they
// cannot be joined (it starts with "--merge: "): a file not read or not a
// part, parts of another study or shard count, a part twice or missing, a
// part that does not hold its points.
OptionResult<MergedTable> merge_study_parts(const std::vector<std::string>& paths);

// The results of every row of a study's table, read back: a row without
// values is a point that could not be made.
std::vector<PointResult> table_results(const std::string& table);

}  // namespace corvane::batch
