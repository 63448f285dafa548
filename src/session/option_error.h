#pragma once
// How the batch program's option and scenario reading tells a refusal: every
// step gives its value or the error that stops the reading, every check the
// error or nothing. An empty text never stands for success.

#include <optional>
#include <string>
#include <variant>

namespace corvane::batch {

// A bad argument or scenario: the message names the option or key.
struct OptionError {
    std::string message;
};

// The value a step of the reading gives, or the error that stops it.
template <class T>
using OptionResult = std::variant<T, OptionError>;

// The error a check finds, or none.
using OptionCheck = std::optional<OptionError>;

// The error a step gave, or null when it gave its value.
template <class T>
const OptionError* error_of(const OptionResult<T>& result) {
    return std::get_if<OptionError>(&result);
}

}  // namespace corvane::batch
