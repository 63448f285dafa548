#pragma once
// The line and wording of a syntax error in a scenario file, in the words
// the batch program has always used for them ("line 2: expected value").

#include <cstddef>
#include <string>

namespace corvane::batch {

// `text` is the JSON text, `bytes_read` how far the parser had read it
// (counting the end of the text as one) and `parser_message` its own
// description of the error.
std::string json_syntax_error(const std::string& text, std::size_t bytes_read, const std::string& parser_message);

}  // namespace corvane::batch
