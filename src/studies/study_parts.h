#pragma once
// The parts of a study's table that shards write, and their merge. A part's
// first line names its study (its identity, the shard and the shard count,
// the number of points), then come the header and its rows, each led by its
// point number. The parts of one study merge into the table of the whole
// study, the same as one machine writes except for the runtimes.
//
// A part may come from anywhere: it is read line by line within limits set
// by its own first line (no more points than a grid may have, no more rows
// than its shard holds), and every row is checked.

#include <string>
#include <vector>

#include "session/option_error.h"
#include "studies/study_file.h"
#include "studies/study_grid.h"
#include "studies/study_runner.h"

namespace corvane::studies {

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
// part, a damaged part (named with its file and line: a row whose cells are
// too few or too many or do not hold what their column does, a header that
// is no study table's), parts of another study or shard count, a part twice
// or missing, a part that does not hold its points. A line may end in CRLF.
batch::OptionResult<MergedTable> merge_study_parts(const std::vector<std::string>& paths);

}  // namespace corvane::studies
