#pragma once
// Numbers as the input widgets hold and show them. A number keeps the form in
// which it was given: a whole number prints without a decimal point ("45"),
// a real number with at least one decimal ("45.0", "0.15"). Both print in the
// shortest decimal text that reads back as the same double.

#include <optional>
#include <string>

#include <QString>

namespace corvane::ui {

struct Number {
    double value = 0.0;
    bool is_real = false;

    Number() = default;
    // Implicit on purpose: callers write 45 or 0.15 and the form follows.
    Number(int whole) : value(whole), is_real(false) {}
    Number(double real) : value(real), is_real(true) {}

    static Number whole(double v) {
        Number n;
        n.value = v;
        n.is_real = false;
        return n;
    }
    static Number real(double v) {
        Number n;
        n.value = v;
        n.is_real = true;
        return n;
    }

    bool operator==(const Number&) const = default;
};

// Shortest round-trip text: fixed notation for magnitudes in [1e-4, 1e16),
// scientific outside ("1e-07", "1e+16"); a real gets ".0" when its text has
// neither a point nor an exponent. Infinities and NaN print as "inf", "-inf",
// "nan".
std::string format_number(const Number& n);
QString number_text(const Number& n);

// Reads a decimal number: optional sign, digits with an optional point and
// fraction, optional exponent, blanks around it allowed. Nothing else (no
// "inf", "nan", hexadecimal or digit separators). A value too large for a
// double reads as an infinity, one too small as zero. Empty or unreadable
// text gives no value.
std::optional<double> parse_number(const QString& text);

}  // namespace corvane::ui
