#pragma once
// Three standard-library features the core uses that not every standard
// library it is built with has: std::bit_cast, the shortest round-trip
// std::to_chars for doubles and std::from_chars for doubles (emscripten
// 3.1.6's libc++ has none of them). Where
// the library has them (the native build) they are used as they are, so
// native results and texts stay exactly what they were; elsewhere a fallback
// with the same results: memcpy for the bits, and for the text the shortest
// of the 15, 16 and 17-digit roundings that reads back as the same double
// (trailing zeros dropped), written in fixed or
// scientific notation, whichever is shorter (fixed on a tie), as to_chars
// writes it.

#include <charconv>
#include <cstdint>
#include <cstring>
#include <version>

#if defined(__cpp_lib_bit_cast)
#include <bit>
#endif

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace corvane::portable {

// The bits of a double.
inline std::uint64_t bits_of(double v) {
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<std::uint64_t>(v);
#else
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
#endif
}

namespace detail {

// v's shortest round-trip digits and decimal exponent (of the first digit).
// A decimal of at most 15 significant digits names one double only, so when
// v's 15-digit rounding reads back as v, that rounding without its trailing
// zeros is v's shortest text; otherwise the 16-digit rounding when it reads
// back, else the 17-digit one (which always does); a subnormal v tries every
// digit count. The rounding to a digit
// count is the closest decimal of that many digits, as to_chars picks it.
inline void shortest_digits(double v, std::string& digits, int& exponent) {
    char buf[40];
    // A subnormal v has fewer significant bits: it may need fewer digits.
    const bool subnormal = std::fabs(v) < 2.2250738585072014e-308;
    for (int precision = subnormal ? 0 : 14; precision <= 16; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*e", precision, v);
        if (precision == 16 || std::strtod(buf, nullptr) == v) break;
    }
    // buf: [-]d[.ddd]e[+-]xx
    const char* p = buf + (buf[0] == '-' ? 1 : 0);
    digits.clear();
    for (; *p != 'e'; ++p)
        if (*p != '.') digits += *p;
    exponent = std::atoi(p + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

}  // namespace detail

// The fallback of shortest_chars (compiled everywhere, so that a native test
// can hold it to std::to_chars).
inline char* fallback_shortest_chars(char* first, char* last, double v) {
    std::string text;
    if (v != v) {
        text = std::signbit(v) ? "-nan" : "nan";
    } else if (v == __builtin_inf() || v == -__builtin_inf()) {
        text = v > 0 ? "inf" : "-inf";
    } else if (v == 0.0) {
        text = std::signbit(v) ? "-0" : "0";
    } else {
        std::string digits;
        int e = 0;
        detail::shortest_digits(v, digits, e);
        const std::string sign = v < 0 ? "-" : "";
        const int n = static_cast<int>(digits.size());
        // Scientific: d[.ddd]e[+-]xx, at least two exponent digits.
        std::string sci = sign + digits.substr(0, 1);
        if (n > 1) sci += "." + digits.substr(1);
        char exp[16];
        std::snprintf(exp, sizeof exp, "e%c%02d", e < 0 ? '-' : '+', e < 0 ? -e : e);
        sci += exp;
        // Fixed.
        std::string fixed = sign;
        if (e < 0) {
            fixed += "0." + std::string(static_cast<std::size_t>(-e - 1), '0') + digits;
        } else if (e + 1 >= n) {
            // A whole number: its exact digits, as to_chars writes them.
            char whole[320];
            std::snprintf(whole, sizeof whole, "%.0f", std::fabs(v));
            fixed += whole;
        } else {
            fixed += digits.substr(0, static_cast<std::size_t>(e + 1)) + "." +
                     digits.substr(static_cast<std::size_t>(e + 1));
        }
        text = fixed.size() <= sci.size() ? fixed : sci;
    }
    const std::size_t room = static_cast<std::size_t>(last - first);
    const std::size_t len = text.size() < room ? text.size() : room;
    std::memcpy(first, text.data(), len);
    return first + len;
}

// The shortest text of v that reads back as v, into [first, last) (at least
// 32 characters); returns the end of the text.
inline char* shortest_chars(char* first, char* last, double v) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    return std::to_chars(first, last, v).ptr;
#else
    return fallback_shortest_chars(first, last, v);
#endif
}

// The double a whole text holds, read as std::from_chars reads it (no
// leading blank or sign but '-', no hexadecimal), into `value`; false when
// the text holds more or other than one number. The fallback reads with
// strtod (the C locale) what from_chars would accept.
inline bool read_double(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    const auto res = std::from_chars(first, last, value);
    return res.ec == std::errc() && res.ptr == last;
#else
    const std::string text(first, last);
    const std::size_t digits = text.empty() || text[0] != '-' ? 0 : 1;
    if (text.size() <= digits) return false;
    const char lead = text[digits];
    if (!(lead == '.' || (lead >= '0' && lead <= '9') || lead == 'i' || lead == 'I' || lead == 'n' || lead == 'N'))
        return false;
    // from_chars reads the 0 of "0x..." and stops at the x.
    if (text.size() > digits + 1 && lead == '0' && (text[digits + 1] == 'x' || text[digits + 1] == 'X')) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return false;
    value = v;
    return true;
#endif
}

}  // namespace corvane::portable
