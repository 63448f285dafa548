#pragma once
// Why a file or a folder was not written or put in its place. Writing gives
// a WriteOutcome: the error, or none when the file is in its place. An empty
// text never stands for success.

#include <cerrno>
#include <optional>
#include <string>

namespace corvane {

struct WriteError {
    std::string why;
    int code = 0;  // the system's error number (ENOSPC, EACCES, ...) when the system gave one

    // The file's own permissions, or its folder's, stopped the write: the
    // user can free it (close a program holding it, change the permissions).
    bool permission_denied() const { return code == EACCES || code == EPERM; }
};

// The error a write met, or none.
using WriteOutcome = std::optional<WriteError>;

}  // namespace corvane
