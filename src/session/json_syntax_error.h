#pragma once
// The line and wording of a syntax error in a scenario file, in the words
// the batch program has always used for them ("line 2: expected value"),
// and the bounds a scenario or study file is read within.

#include <cstddef>
#include <string>

#include "session/option_error.h"

namespace corvane::batch {

inline constexpr std::size_t kScenarioSizeLimit = 4u << 20;  // bytes
inline constexpr int kScenarioDepthLimit = 32;               // nested arrays and objects

// `text` is the JSON text, `bytes_read` how far the parser had read it
// (counting the end of the text as one) and `parser_message` its own
// description of the error.
std::string json_syntax_error(const std::string& text, std::size_t bytes_read, const std::string& parser_message);

// A NUL byte, which no JSON text holds and the parser takes for the end of
// the text (what follows it would be ignored): "is not valid JSON (line N:
// a NUL byte)". None for a text without one.
OptionCheck json_text_fault(const std::string& text);

// The deepest nesting of arrays and objects in a JSON text, counted without
// parsing it (brackets inside strings do not count); stops counting once
// `limit` is passed.
int json_nesting_depth(const std::string& text, int limit);

}  // namespace corvane::batch
