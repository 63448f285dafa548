/*
 * Converts the numbers of the input widgets to text with std::to_chars, which ignores the locale,
 * and back through read_input_number.
 */
#include "ui/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <system_error>

#include "runs/input_number.h"

namespace corvane::ui {

std::string format_number(const Number& n) {
    const double v = n.value;
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";

    const double mag = std::fabs(v);
    const bool scientific = mag != 0.0 && (mag < 1e-4 || mag >= 1e16);
    char buf[64];
    const auto fmt = scientific ? std::chars_format::scientific : std::chars_format::fixed;
    // Without a precision, to_chars gives the shortest round-trip digits. In the ranges chosen
    // above they fit easily into 64 characters, so res.ec is not checked.
    const auto res = std::to_chars(buf, buf + sizeof buf, v, fmt);
    std::string text(buf, res.ptr);
    // A real 45 comes out as "45" and becomes "45.0"; "1e-07" already has an exponent and stays
    // unchanged.
    if (n.is_real && text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

QString number_text(const Number& n) { return QString::fromStdString(format_number(n)); }

std::optional<double> parse_number(const QString& text) { return read_input_number(text.toStdString()); }

}  // namespace corvane::ui
