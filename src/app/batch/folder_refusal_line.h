#pragma once
// The batch program's one line for a results or study folder that stops a
// session or a study: the folder's path, why, and what to do (--overwrite
// for an existing folder).

#include <string>

#include "session/folder_lock.h"
#include "session/results_folder.h"

namespace corvane::batch {

// `what` names the folder's kind ("the results folder", "the study folder");
// `cause` is why a replacement could not be made (not_removed), `in_use`
// who holds it (in_use).
std::string folder_refusal_line(FolderRefusal refusal, const std::string& folder, const std::string& what,
                                const std::string& cause, const FolderInUse* in_use);

}  // namespace corvane::batch
