// The settable clock of the daily sign-in: which texts name a date, and how a day on moves it.
#include <gtest/gtest.h>

#include <optional>

#include "Kestrik/core/LocalClock.h"

namespace {

// Each accepted text must come back unchanged from text(), which also pins the zero padding, as in
// 0001-01-01. The list holds a leap day and both ends of the year range.
TEST(LocalClock, OnlyARealDateInTheLongFormParses) {
    for (const char* good : {"2024-05-12", "2024-02-29", "0001-01-01", "9999-12-31"}) {
        const std::optional<LocalClock> c = LocalClock::parse(good);
        ASSERT_TRUE(c) << good;
        EXPECT_EQ(c->text(), good);
    }
    // These are impossible dates, a year zero, and texts with wrong widths, separators, order or
    // stray characters. "+024-05-12" has the right length, yet a number parser that takes a sign
    // would accept it.
    for (const char* bad : {"", "2023-02-29", "2024-13-01", "2024-00-10", "2024-04-31", "2024-05-00", "0000-05-12",
                            "2024-5-12", "24-05-12", "2024/05/12", "2024-05-12 ", " 2024-05-12", "2024-05-1x",
                            "+024-05-12", "2024-05-123", "12-05-2024", "today"})
        EXPECT_FALSE(LocalClock::parse(bad)) << '"' << bad << '"';
}

TEST(LocalClock, ADayOnCrossesMonthsAndYears) {
    struct Case {
        const char* from;
        const char* to;
        int month, day;  // what the rollover reads of `to`
    };
    // The two February rows differ only in the year: 2023 goes from the 28th to March 1st, while
    // 2024 still has a 29th.
    const Case cases[] = {
        {"2024-05-12", "2024-05-13", 5, 13}, {"2024-01-31", "2024-02-01", 2, 1},
        {"2023-02-28", "2023-03-01", 3, 1},  {"2024-02-28", "2024-02-29", 2, 29},
        {"2024-12-31", "2025-01-01", 1, 1},
    };
    for (const Case& c : cases) {
        LocalClock clock = *LocalClock::parse(c.from);
        clock.next_day();
        EXPECT_EQ(clock.text(), c.to) << c.from;
        EXPECT_EQ(clock.date().month, c.month) << c.from;
        EXPECT_EQ(clock.date().day, c.day) << c.from;
    }
}

}  // namespace
