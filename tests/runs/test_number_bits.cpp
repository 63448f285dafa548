// The portable fallbacks of std::bit_cast and the shortest std::to_chars
// (src/portable/number_bits.h), which the WebAssembly build uses, give
// exactly what the standard library gives natively.

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "portable/number_bits.h"

namespace corvane {
namespace {

// to_chars writes no terminating null, so the string is built from the returned end pointer. The
// shortest form of a double needs at most 24 characters.
std::string standard_text(double v) {
    char buf[64];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

std::string fallback_text(double v) {
    char buf[64];
    return std::string(buf, portable::fallback_shortest_chars(buf, buf + sizeof buf, v));
}

// Compares texts, not values, so the choice between fixed and exponent notation and the sign of
// -0.0 must match too.
TEST(NumberBits, FallbackTextIsTheShortestToChars) {
    // clang-format off
    const double special[] = {0.0, -0.0, 1e-4, 1e-5, 1e15, 1e16, 1e21, 1e22, 5e-324, 0.1, 0.15, 45.0, 2.87,
                              100000.0, 123456789012345678.0, 1.7976931348623157e308,
                              std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
    // clang-format on
    for (double v : special) EXPECT_EQ(fallback_text(v), standard_text(v)) << standard_text(v);

    // The fixed seed repeats the same bit patterns in each run, so a failure can be reproduced.
    std::mt19937_64 gen(18);
    std::uniform_real_distribution<double> values(-1000.0, 1000.0);
    for (int i = 0; i < 200000; ++i) {
        // Raw 64-bit patterns reach the whole range of exponents, which the uniform values between
        // -1000 and 1000 do not.
        const std::uint64_t bits = gen();
        double any;
        std::memcpy(&any, &bits, sizeof any);
        const double everyday = values(gen);
        for (double v : {any, everyday, std::round(everyday * 1000.0) / 1000.0, everyday * 1e-6}) {
            // Stops at the first mismatch, as up to 800,000 comparisons could fail; the bits
            // identify the exact double.
            ASSERT_EQ(fallback_text(v), standard_text(v)) << "bits " << std::bit_cast<std::uint64_t>(v);
        }
    }
}

// Compares integers because as doubles 0.0 equals -0.0 and NaN differs from itself.
TEST(NumberBits, BitsAreTheBitCast) {
    for (double v : {0.0, -0.0, 1.5, -2.87, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(portable::bits_of(v), std::bit_cast<std::uint64_t>(v));
}

}  // namespace
}  // namespace corvane
