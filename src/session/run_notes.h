#pragma once
// The lines a completed run leaves beside its tables: the page's warnings
// and the notes of a run that ended before its time.

#include <string>
#include <string_view>
#include <vector>

#include "runs/run_report.h"

namespace corvane::batch {

// The page's warning lines of a run, in the order they show.
std::vector<std::string_view> warning_lines(const RunReport& report);

// Lines telling that a run, or the first phase of an intervention run,
// ended before its time, with the time reached, why (named from the
// column's state) and the input to change. The model takes such an end as
// a result, so it is told, not treated as a failure.
std::vector<std::string> early_end_notes(const RunReport& report);

}  // namespace corvane::batch
