#pragma once
// The points of a study's grid: the Cartesian product of the swept values,
// the first swept key varying slowest, and the split of the grid into
// interleaved shards that separate machines can run.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "session/option_error.h"
#include "session/run_keys.h"
#include "studies/study.h"

namespace corvane::studies {

// The number of the grid's points, the product of the swept values' counts;
// kStudyPointLimit + 1 for any larger grid (the product is not formed).
std::size_t grid_size(const Study& study);

// The swept values of point `index` (0-based, grid order), one per swept key.
std::vector<double> point_values(const Study& study, std::size_t index);

// The swept keys of point `index` with their values, kept as numbers; the
// point's run has the study's base keys besides.
batch::NumberKeys point_keys(const Study& study, std::size_t index);

// The part k of N (k from 1) of a grid split for N machines.
struct Shard {
    std::size_t index = 1;
    std::size_t count = 1;
};

// "k/N" with 1 <= k <= N <= kStudyPointLimit (no grid has more points, and
// the shard's arithmetic cannot overflow), or nullopt.
std::optional<Shard> parse_shard(const std::string& text);

// The grid indices of a shard's points, in grid order: every N-th point,
// from point k-1, so that every shard gets its share of every part of the
// grid (long and short runs alike).
std::vector<std::size_t> shard_points(std::size_t points, const Shard& shard);

// The runs of every point in grid order, each held to the bounds of its
// simulation mode and system and checked as a run in a fresh session would
// be; or the one-line reason the study is refused (it starts with
// "--study: ", names the point and the setting with its value and bounds).
// Every point is checked, also by a shard that runs only some of them, so
// that all shards of a study refuse it alike.
batch::OptionResult<std::vector<batch::BatchRun>> study_runs(const Study& study);

}  // namespace corvane::studies
