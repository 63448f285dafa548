#pragma once
// Replacing a results folder without losing it. What stands at the folder's
// place is looked at without following a link there; a replacement is built
// in a folder of its own beside it and put in its place only once complete,
// so that a failure or a killed program leaves the old folder as it was; the
// old folder is removed only then. Shared by a run session's first run and a
// parameter study.

#include <filesystem>
#include <string>

#include "runs/write_error.h"

namespace corvane {

// What stands where a results folder goes. A link there is never followed:
// its target is not ours to replace.
enum class FolderPlace {
    free,    // nothing
    folder,  // a folder
    link,    // a link, to anything or nothing
    other,   // a file, a pipe, ...
};

// `folder` may end in a separator: the place is that of its last name.
FolderPlace folder_place(const std::filesystem::path& folder);

// An empty folder beside `folder` (its parents made when missing), hidden
// and named after it, in which its replacement is built. `error` says why it
// could not be made; then `staging` is empty.
struct StagingFolder {
    std::filesystem::path staging;
    std::string error;
};
StagingFolder make_staging_folder(const std::filesystem::path& folder);

// Puts the complete `staging` folder at `folder`'s place: exchanged with
// the folder there in one step, which is removed afterwards, or renamed into
// a free place. A folder there is replaced only when `may_replace` (the
// folder that was there when the replacement was begun, and consented to);
// one that has come into a free place meanwhile is another's and stays, as
// does a link or a file. Returns why it was not put in place (`staging` is
// then left as it was), or none.
[[nodiscard]] WriteOutcome put_in_place(const std::filesystem::path& staging, const std::filesystem::path& folder,
                                        bool may_replace);

// Removes a staging folder that will not be put in place, with what it holds.
void discard_staging_folder(const std::filesystem::path& staging);

// Why `folder` cannot be removed with all it holds (a folder inside it that
// cannot be written), or none: looked at before an existing results folder
// is replaced, so that its replacement never leaves it behind, hidden.
[[nodiscard]] WriteOutcome check_removable(const std::filesystem::path& folder);

// Clears what killed sessions and studies left in `results` (a base's
// "Results" folder): the folders their replacements were built in
// (".NAME.new-PID-N", and ".NAME.new-PID-N.old" set aside) and the files
// they were writing whole (".FILE.PID.N.tmp"), in it and in the folders it
// holds, of processes that have ended. Only these names, only folders and
// files themselves: a link is neither followed nor removed.
void clear_leftovers(const std::filesystem::path& results);

}  // namespace corvane
