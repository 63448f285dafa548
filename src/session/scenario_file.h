#pragma once
// Reading a scenario file: a JSON array of objects, one per run, whose
// members are single values. Any file the program is handed may be hostile:
// a folder, a device, a huge file or one nested too deep for a recursive
// parser. Each is refused with one line, never a crash.

#include <string>
#include <vector>

#include "session/json_syntax_error.h"
#include "session/option_error.h"
#include "session/run_keys.h"

namespace corvane::batch {

// The keys of every run in file order, or the one-line reason the file is
// refused (it starts with "--scenario: ").
OptionResult<std::vector<RunKeys>> read_scenario_file(const std::string& path);

}  // namespace corvane::batch
