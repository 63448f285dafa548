#include "ui/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <system_error>

#include <QRegularExpression>

namespace corvane::ui {

std::string format_number(const Number& n) {
    const double v = n.value;
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";

    const double mag = std::fabs(v);
    const bool scientific = mag != 0.0 && (mag < 1e-4 || mag >= 1e16);
    char buf[64];
    const auto fmt = scientific ? std::chars_format::scientific : std::chars_format::fixed;
    const auto res = std::to_chars(buf, buf + sizeof buf, v, fmt);
    std::string text(buf, res.ptr);
    if (n.is_real && text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

QString number_text(const Number& n) { return QString::fromStdString(format_number(n)); }

namespace {

// Decimal exponent of the leading significant digit of an unsigned decimal
// mantissa "ddd.fff" (before the explicit exponent), or nullopt when every
// digit is zero.
std::optional<long> leading_exponent(std::string_view mantissa) {
    const auto point = mantissa.find('.');
    const std::string_view int_part = mantissa.substr(0, point);
    const std::string_view frac_part =
        point == std::string_view::npos ? std::string_view{} : mantissa.substr(point + 1);
    const auto first_int = int_part.find_first_not_of('0');
    if (first_int != std::string_view::npos) {
        return static_cast<long>(int_part.size() - first_int) - 1;
    }
    const auto first_frac = frac_part.find_first_not_of('0');
    if (first_frac != std::string_view::npos) return -static_cast<long>(first_frac) - 1;
    return std::nullopt;
}

}  // namespace

std::optional<double> parse_number(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*([+-]?)((?:\d+\.?\d*)|(?:\.\d+))(?:[eE]([+-]?\d+))?\s*$)"));
    const auto m = pattern.match(text);
    if (!m.hasMatch()) return std::nullopt;

    const std::string sign = m.captured(1).toStdString();
    const std::string mantissa = m.captured(2).toStdString();
    const std::string exponent = m.captured(3).toStdString();
    // from_chars takes no leading "+".
    std::string number = (sign == "-" ? "-" : "") + mantissa;
    if (!exponent.empty()) number += "e" + exponent;

    double value = 0.0;
    const auto res = std::from_chars(number.data(), number.data() + number.size(), value);
    if (res.ec == std::errc() && res.ptr == number.data() + number.size()) return value;
    if (res.ec != std::errc::result_out_of_range) return std::nullopt;

    // Out of the double range: decide between overflow and underflow from
    // the decimal exponent of the leading digit. The explicit exponent may
    // itself be too long for a long; its sign then decides.
    const double sign_factor = sign == "-" ? -1.0 : 1.0;
    const auto lead = leading_exponent(mantissa);
    if (!lead) return sign_factor * 0.0;
    long e = 0;
    if (!exponent.empty()) {
        const auto er = std::from_chars(exponent.data() + (exponent[0] == '+' ? 1 : 0),
                                        exponent.data() + exponent.size(), e);
        if (er.ec == std::errc::result_out_of_range) {
            e = exponent[0] == '-' ? std::numeric_limits<long>::min() / 2
                                   : std::numeric_limits<long>::max() / 2;
        }
    }
    const bool overflow = e > 0 ? *lead > -e : *lead + e > 0;
    return overflow ? sign_factor * std::numeric_limits<double>::infinity() : sign_factor * 0.0;
}

}  // namespace corvane::ui
