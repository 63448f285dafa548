/*
 * Maps grid indices to swept values and builds the checked run of each point. `study_runs` walks
 * the grid by index, gets each point's keys through `point_keys` and `point_values`, and tests the
 * built run against its bounds and a fresh session. The shard functions work on indices alone, so
 * each shard keeps the numbering of the whole grid.
 */
#include "studies/study_grid.h"

#include <charconv>

#include "runs/input_bounds.h"
#include "runs/run_session.h"
#include "session/run_pipeline.h"

namespace corvane::studies {

using batch::BatchRun;
using batch::BoundedInput;
using batch::build_run;
using batch::error_of;
using batch::number_text;
using batch::NumberKeys;
using batch::OptionCheck;
using batch::OptionError;
using batch::OptionResult;
using batch::visit_bounded_inputs;

std::size_t grid_size(const Study& study) {
    std::size_t n = 1;
    for (const SweptSetting& s : study.sweep) {
        if (s.values.empty()) return 0;
        // Dividing the limit avoids a product that could overflow. With n = 400 and 300 more
        // values, 100000 / 300 is 333, so the grid is too large; 250 times 400 is exactly 100000
        // and passes.
        if (n > kStudyPointLimit / s.values.size()) return kStudyPointLimit + 1;
        n *= s.values.size();
    }
    return n;
}

std::vector<double> point_values(const Study& study, std::size_t index) {
    std::vector<double> values(study.sweep.size());
    // The last swept key varies fastest.
    for (std::size_t k = study.sweep.size(); k-- > 0;) {
        // Reads the index like a number whose digits are the axes. With axes of 2 and 3 values,
        // index 4 gives 4 % 3 = 1 on the last axis, then 4 / 3 = 1 on the first. An axis must not
        // be empty, or this divides by zero.
        const std::vector<double>& axis = study.sweep[k].values;
        values[k] = axis[index % axis.size()];
        index /= axis.size();
    }
    return values;
}

NumberKeys point_keys(const Study& study, std::size_t index) {
    NumberKeys keys;
    const std::vector<double> values = point_values(study, index);
    for (std::size_t k = 0; k < values.size(); ++k) keys[study.sweep[k].key] = values[k];
    return keys;
}

std::optional<Shard> parse_shard(const std::string& text) {
    Shard shard;
    const char* first = text.data();
    const char* last = first + text.size();
    auto [slash, ec] = std::from_chars(first, last, shard.index);
    // The end is tested before the character is read, so "3" alone is refused. `from_chars` takes
    // no sign or leading space for these unsigned counts and reports overflow as an error.
    if (ec != std::errc() || slash == last || *slash != '/') return std::nullopt;
    auto [end, ec2] = std::from_chars(slash + 1, last, shard.count);
    if (ec2 != std::errc() || end != last) return std::nullopt;
    if (shard.index < 1 || shard.index > shard.count || shard.count > kStudyPointLimit) return std::nullopt;
    return shard;
}

std::vector<std::size_t> shard_points(std::size_t points, const Shard& shard) {
    std::vector<std::size_t> indices;
    // Shard 2 of 3 in a grid of 8 points gets indices 1, 4 and 7. A shard whose number exceeds the
    // point count gets none.
    for (std::size_t i = shard.index - 1; i < points; i += shard.count) indices.push_back(i);
    return indices;
}

namespace {

// The first input of the run outside its bounds, named by its key with its
// value and the bounds.
OptionCheck check_bounds(const BatchRun& run) {
    OptionCheck outside;
    BatchRun visited = run;  // the visit may change values; this check only reads them
    visit_bounded_inputs(visited, [&](const BoundedInput& in, double& value) {
        // Only the first input outside its bounds is kept; the visit itself cannot be stopped
        // early.
        if (!outside && !in.bounds.contains(value))
            outside = OptionError{in.key + " " + number_text(value) + " is outside its bounds " +
                                  number_text(in.bounds.min) + "-" + number_text(in.bounds.max) + " (" +
                                  std::string(to_string(run.settings.sim_mode)) + ", " + run.settings.system + ")"};
    });
    return outside;
}

// The settings a run in a fresh session would refuse.
OptionCheck check_settings(const RunSession& fresh, const BatchRun& run) {
    if (const auto refused = check_run_request(fresh, {run.settings, std::nullopt}))
        return OptionError{refused->detail};
    return std::nullopt;
}

}  // namespace

OptionResult<std::vector<BatchRun>> study_runs(const Study& study) {
    const std::size_t points = grid_size(study);
    std::vector<BatchRun> runs;
    runs.reserve(points);
    const RunSession fresh;  // each point runs in a session of its own
    for (std::size_t index = 0; index < points; ++index) {
        // Points are numbered from 1 in messages, as in the rows of a study part.
        const std::string where = "--study: point " + std::to_string(index + 1) + ": ";
        auto run = build_run(study.base, nullptr, point_keys(study, index));
        if (const OptionError* err = error_of(run)) return OptionError{where + err->message};
        const BatchRun& built = std::get<BatchRun>(run);
        OptionCheck err = check_bounds(built);
        if (!err) err = check_settings(fresh, built);
        if (err) return OptionError{where + err->message};
        // `built` refers into `run`, so the move must wait until both checks are done.
        runs.push_back(std::move(std::get<BatchRun>(run)));
    }
    return runs;
}

}  // namespace corvane::studies
