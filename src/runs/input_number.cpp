#include "runs/input_number.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace corvane {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The number's own text without the blanks around it, or an empty view when
// the text is not of the number's form.
std::string_view number_part(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && is_blank(text[i])) ++i;
    const std::size_t start = i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < n && is_digit(text[i])) ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && is_digit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return {};
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponent_digits = 0;
        while (i < n && is_digit(text[i])) ++i, ++exponent_digits;
        if (exponent_digits == 0) return {};
    }
    const std::size_t end = i;
    while (i < n && is_blank(text[i])) ++i;
    if (i != n) return {};
    return text.substr(start, end - start);
}

}  // namespace

std::optional<double> read_input_number(std::string_view text) {
    const std::string number(number_part(text));
    if (number.empty()) return std::nullopt;
    // strtod rounds correctly; beyond the double range it gives an infinity
    // or, below it, a value that counts as zero.
    errno = 0;
    const double v = std::strtod(number.c_str(), nullptr);
    if (errno == ERANGE && !std::isinf(v)) return std::copysign(0.0, v);
    return v;
}

namespace {

InputStanding standing_of(std::optional<double> v, double minimum, double maximum) {
    if (!v) return InputStanding::unreadable;
    if (*v < minimum) return InputStanding::below;
    if (*v > maximum) return InputStanding::above;
    return InputStanding::within;
}

}  // namespace

InputStanding typed_input_standing(std::string_view text, double minimum, double maximum) {
    return standing_of(text.empty() ? std::optional<double>(0.0) : read_input_number(text), minimum, maximum);
}

InputStanding left_input_standing(std::string_view text, double minimum, double maximum) {
    return standing_of(read_input_number(text), minimum, maximum);
}

}  // namespace corvane
