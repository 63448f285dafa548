#pragma once
// Reading the batch program's text inputs and writing its text outputs
// (JSON summary, series CSV, study tables).

#include <cstddef>
#include <string>
#include <vector>

#include "session/option_error.h"

namespace corvane::batch {

// True when `path` names a regular file, a link to one, or nothing yet: a
// file that can be replaced whole, again and again. False for a pipe, a
// terminal or a folder.
bool replaceable_file(const std::string& path);

// Writes `text` to `path`. A replaceable file is written to a temporary file
// beside it (beside the link's target for a link, which stays a link) and
// renamed over it, so a reader sees the old or the new text, never a part of
// one; anything else is written directly. Returns why it failed (the system's
// reason, without the path), or none.
OptionCheck write_text_file(const std::string& path, const std::string& text);

// Checked before anything runs, so that no work is lost to an output that
// cannot be written: the one-line reason the output file `path` of
// `option` cannot be used, or none. It may not be one of the files
// `inputs` (also through a link), a folder, nor in a folder that does not
// exist or cannot be written. A link is written where it points.
OptionCheck check_output_file(const std::string& option, const std::string& path,
                              const std::vector<std::string>& inputs);

// The one-line reason the file `path` of `option` may not be used with
// --overwrite: it lies inside `folder` (also through a link), which is
// replaced and then removed, taking the file with it; or none. `what` names
// the folder's kind.
OptionCheck check_outside_replaced_folder(const std::string& option, const std::string& path, const std::string& folder,
                                          const std::string& what);

// The whole text of the file at `path` (which may be a pipe), or the
// one-line reason it is not read: a folder, a file that cannot be opened or
// one larger than `limit` bytes.
OptionResult<std::string> read_text_file(const std::string& path, std::size_t limit);

}  // namespace corvane::batch
