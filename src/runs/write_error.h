#pragma once
// Why a file or a folder was not written or put in its place. Writing gives
// a WriteOutcome: the error, or none when the file is in its place. An empty
// text never stands for success.

#include <optional>
#include <string>

namespace corvane {

struct WriteError {
    std::string why;
};

// The error a write met, or none.
using WriteOutcome = std::optional<WriteError>;

}  // namespace corvane
