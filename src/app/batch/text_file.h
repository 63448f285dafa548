#pragma once
// Writing the batch program's text outputs (JSON summary, series CSV).

#include <string>

namespace corvane::batch {

// True when `path` names a regular file, a link to one, or nothing yet: a
// file that can be replaced whole, again and again. False for a pipe, a
// terminal or a folder.
bool replaceable_file(const std::string& path);

// Writes `text` to `path`. A replaceable file is written to a temporary file
// beside it (beside the link's target for a link, which stays a link) and
// renamed over it, so a reader sees the old or the new text, never a part of
// one; anything else is written directly. Returns why it failed, or empty.
std::string write_text_file(const std::string& path, const std::string& text);

}  // namespace corvane::batch
