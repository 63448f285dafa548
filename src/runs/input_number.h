#pragma once
// How an input's text reads as a number, for every front end that takes the
// page's inputs as text (the window's entries, the web page's).

#include <optional>
#include <string_view>

namespace corvane {

// Reads a decimal number: optional sign, digits with an optional point and
// fraction (or a point and a fraction), optional exponent, blanks around it
// allowed. Nothing else (no "inf", "nan", hexadecimal or digit separators).
// A value too large for a double reads as an infinity, one too small as
// zero. Empty or unreadable text gives no value.
std::optional<double> read_input_number(std::string_view text);

}  // namespace corvane
