/*
 * Checks two table-driven conversions: numbers to their shortest text that still reads back as the
 * same double, and typed text to an optional double. The first table's output is fed through the
 * parser as well, so the two directions are held to each other.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "ui/number_text.h"

using corvane::ui::format_number;
using corvane::ui::Number;
using corvane::ui::parse_number;

TEST(NumberText, ShortestRoundTripKeepsTheWholeOrRealForm) {
    const struct {
        // The literal's type picks the form: 45 prints as "45", while 45.0 keeps its ".0".
        Number n;
        const char* text;
    } cases[] = {
        {45, "45"},
        {45.0, "45.0"},
        {100, "100"},
        {0.15, "0.15"},
        {4.5, "4.5"},
        {0.7, "0.7"},
        {-3, "-3"},
        {-0.0, "-0.0"},
        {0.1 + 0.2, "0.30000000000000004"},
        {123456789012.0, "123456789012.0"},
        {1e15, "1000000000000000.0"},
        {1e16, "1e+16"},
        {1e-7, "1e-07"},
        {0.0001, "0.0001"},
        {2.5e-5, "2.5e-05"},
        {Number::whole(25), "25"},
        {Number::real(25), "25.0"},
        {std::numeric_limits<double>::infinity(), "inf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_number(c.n), c.text) << "value " << c.n.value << " real " << c.n.is_real;
        // What is printed reads back as the same number.
        const auto back = parse_number(QString::fromStdString(format_number(c.n)));
        // Infinity prints as "inf", which the parser refuses, so only finite values are read back.
        if (std::isfinite(c.n.value)) {
            // Stops the test on an empty result, before the next line dereferences it.
            ASSERT_TRUE(back.has_value()) << c.text;
            EXPECT_EQ(*back, c.n.value) << c.text;
        }
    }
}

TEST(NumberText, ReadsDecimalNumbersOnly) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* text;
        // nullopt means refused text. Out-of-range exponents are still numbers: 1e999 gives
        // infinity and 1e-999 gives 0.0, while a zero mantissa stays 0.0 even with e500.
        std::optional<double> value;
    } cases[] = {
        {"45", 45.0},
        {"  25.5 ", 25.5},
        {"+5e1", 50.0},
        {"-0.5", -0.5},
        {"1e2", 100.0},
        {"1E-2", 0.01},
        {".5", 0.5},
        {"5.", 5.0},
        {"1e999", inf},
        {"-1e999", -inf},
        {"1e-999", 0.0},
        {"0.000e500", 0.0},
        {"1e99999999999999999999", inf},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1e", std::nullopt},
        {".", std::nullopt},
        {"--1", std::nullopt},
        {"0x10", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"1_000", std::nullopt},
        {"1,5", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_number(QString::fromUtf8(c.text)), c.value) << '"' << c.text << '"';
    }
}
