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

std::string usage();

}  // namespace corvane::batch
