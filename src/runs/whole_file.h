#pragma once
// Files written whole: a file's bytes, made in memory first, are written
// under a temporary name beside its target, each write checked, flushed to
// the disk (fsync) and renamed over the target only once complete, and the
// folder flushed after the rename. A full disk, a failed write or a killed
// program leaves the old file or none, never a part of one, and a power cut
// after the rename leaves the new file whole.

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "runs/write_error.h"

namespace corvane {

// The file `path` names once its links are followed, also when the last
// link points to a file not made yet; `ec` set for a link that cannot be
// read or a loop of links.
std::filesystem::path file_behind_links(const std::filesystem::path& path, std::error_code& ec);

// Writes `bytes` as the file at `path`. A link at `path` stays a link and
// the file it points to is replaced. Returns why the file was not written,
// with the system's error number (the temporary file is then removed), or
// none.
[[nodiscard]] WriteOutcome write_file_whole(const std::string& path, std::string_view bytes);

// The same for a text, written as it is.
[[nodiscard]] inline WriteOutcome write_text_whole(const std::string& path, std::string_view text) {
    return write_file_whole(path, text);
}

}  // namespace corvane
