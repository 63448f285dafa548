#pragma once
// Command-line options and scenario files of the batch program.

#include <string>
#include <vector>

#include "batch/session_options.h"
#include "session/option_error.h"
#include "session/run_keys.h"

namespace corvane::batch {

// Parses argv (without the program name). Clamping notes go to `notes`.
// Returns the options or an error.
OptionResult<BatchOptions> parse_options(const std::vector<std::string>& args, std::vector<std::string>& notes);

// One session writes into one results folder: the name of its first run
// holds for every later run. The one-line error for a later run that names
// another folder.
OptionCheck check_session_name(std::size_t run_number, const std::string& name, const std::string& session_name);

// Holds every value of the run to the bounds of its simulation mode and
// system, as the page holds its inputs, with a note for each clamped value.
void hold_to_bounds(BatchRun& run, std::vector<std::string>& notes);

// An after-intervention value among `keys` while `all` (the run's keys with
// the command line's) has no intervention time: it would be ignored.
OptionCheck after_value_without_intervention(const RunKeys& keys, const RunKeys& all);

std::string usage();

}  // namespace corvane::batch
