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

// How an input's text stands against the input's bounds.
enum class InputStanding {
    within,      // a number within [minimum, maximum]
    unreadable,  // not a number
    below,       // a number below the minimum
    above,       // a number above the maximum
};

// While typing: empty text counts as 0 (so an empty entry with a positive
// minimum is out of range, not unreadable).
InputStanding typed_input_standing(std::string_view text, double minimum, double maximum);

// On leaving or reading the entry: empty text is unreadable (it is replaced
// by the default), a number beyond a bound by that bound.
InputStanding left_input_standing(std::string_view text, double minimum, double maximum);

}  // namespace corvane
