// The stand-ins for floating-point charconv that the web build uses, held to what the native
// standard library answers for the same text and values.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "engine/Compat.h"

namespace {

TEST(CompatFromChars, ReadsWhatTheStandardReads) {
    const char* cases[] = {
        "0",     "-0",     "1",      "2.5",    "-2.5",   ".5",      "5.",        "1e3",     "1E-3",   "3x",
        "1.5e",  "1e+",    "inf",    "-inf",   "INF",    "infinity", "nan",      "nan(1)",  "-",      ".",
        "",      " 1",     "+1",     "0x10",   "-0x1p3", "1e39",    "-1e39",     "1e-50",   "e5",     "0.1f",
        "12345678901234567890", "3.4028235e38", "1.17549435e-38", "1.4e-45", "abc", "--1", "1..2",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(std::string("text '") + text + "'");
        const char* last = text + std::strlen(text);
        // No case spells 42, so a parser that reports success without writing its result fails the
        // value check.
        float want = 42.0f, got = 42.0f;
        const auto w = std::from_chars(text, last, want, std::chars_format::general);
        const auto g = engine::fallback::from_chars(text, last, got);
        EXPECT_EQ(g.ec, w.ec);
        // The stopping point counts as much as the value: "3x" ends after one character, and
        // "1.5e" after three because an exponent without digits is not consumed.
        EXPECT_EQ(g.ptr - text, w.ptr - text);
        // For a failure such as "abc" or "1e39", only the error code and the stopping point are
        // compared.
        if (w.ec == std::errc()) {
            // NaN bit patterns may differ, so being NaN is enough; other values are compared bit
            // for bit, which tells -0 from 0.
            if (std::isnan(want))
                EXPECT_TRUE(std::isnan(got));
            else
                EXPECT_EQ(engine::bit_cast<std::uint32_t>(got), engine::bit_cast<std::uint32_t>(want));
        }
    }
}

TEST(CompatToChars, WritesTheShortestFixedText) {
    const float cases[] = {0.0f, -0.0f, 1.0f, 10.0f, 2.5f, 0.1f, -0.3f, 1.0f / 3.0f, 123456.78f, 1e20f, 3e-7f,
                           std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min(),
                           std::numeric_limits<float>::infinity(), 16777217.0f, 0.015625f};
    for (float v : cases) {
        SCOPED_TRACE("value " + std::to_string(v));
        // Fixed notation gets long at the extremes: the largest float has 39 digits, and the
        // smallest denormal needs 47 characters.
        char want[80], got[80];
        const auto w = std::to_chars(want, want + sizeof want, v, std::chars_format::fixed);
        const auto g = engine::fallback::to_chars_fixed(got, got + sizeof got, v);
        ASSERT_EQ(w.ec, std::errc());
        ASSERT_EQ(g.ec, std::errc());
        // Neither writer ends its text with a null, so the strings are built up to the returned
        // pointers.
        EXPECT_EQ(std::string(got, g.ptr), std::string(want, w.ptr));
    }
}

TEST(CompatToChars, RefusesATooSmallBuffer) {
    char buf[3];
    // "1234.5" needs six characters and the buffer holds three.
    const auto r = engine::fallback::to_chars_fixed(buf, buf + sizeof buf, 1234.5f);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(r.ptr, buf + sizeof buf);
}

}  // namespace
