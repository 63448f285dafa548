#pragma once
// Reading a scenario file: a JSON array of objects, one per run, whose
// members are single values. Any file the program is handed may be hostile:
// a folder, a device, a huge file or one nested too deep for a recursive
// parser. Each is refused with one line, never a crash.

#include <cstddef>
#include <string>
#include <vector>

#include "session/option_error.h"
#include "session/run_keys.h"

namespace corvane::batch {

inline constexpr std::size_t kScenarioSizeLimit = 4u << 20;  // bytes
inline constexpr int kScenarioDepthLimit = 32;               // nested arrays and objects

// The keys of every run in file order, or the one-line reason the file is
// refused (it starts with "--scenario: ").
OptionResult<std::vector<RunKeys>> read_scenario_file(const std::string& path);

// The deepest nesting of arrays and objects in a JSON text, counted without
// parsing it (brackets inside strings do not count); stops counting once
// `limit` is passed.
int json_nesting_depth(const std::string& text, int limit);

}  // namespace corvane::batch
