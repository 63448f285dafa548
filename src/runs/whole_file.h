#pragma once
// Files written whole: a file is made under a temporary name beside its
// target and renamed over it only once complete, so that a full disk, a
// failed writer or a killed program leaves the old file or none, never a
// part of one.

#include <functional>
#include <string>

#include "runs/write_error.h"

namespace corvane {

// Writes the file at `path` with `write`, which makes it at the path it is
// given (a new, hidden file beside the target) and returns why it failed, or
// none. The finished file is then renamed over `path`; a link at `path`
// stays a link and the file it points to is replaced. Returns why the file
// was not written (the temporary file is then removed), or none.
[[nodiscard]] WriteOutcome write_file_whole(const std::string& path,
                                            const std::function<WriteOutcome(const std::string& temp)>& write);

// The same for a text, written as it is.
[[nodiscard]] WriteOutcome write_text_whole(const std::string& path, const std::string& text);

}  // namespace corvane
