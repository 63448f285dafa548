#pragma once
// The runs of a scenario read from its JSON text: an array whose elements
// are objects of single values, one object per run.

#include <string>
#include <vector>

#include "session/option_error.h"
#include "session/run_keys.h"

namespace corvane::batch {

// The keys of every run in file order. A value is kept as the text it is
// written with, as the command line gives it: a number as its digits, true,
// false and null as these words, an empty array or object as an empty text.
// Refused, with the reason naming `path` where the whole file is meant: text
// that is not JSON (first, wherever it is), then the first element in file
// order that breaks the form. The error's message has no "--scenario: ".
OptionResult<std::vector<RunKeys>> scenario_runs(const std::string& text, const std::string& path);

}  // namespace corvane::batch
