// A stored counter read and written like a field: growth stops at the limits of int instead of
// wrapping (signed overflow), both in memory and in the store.
#include <gtest/gtest.h>

#include <climits>

#include "Common/StoredInt.h"
#include "TempData.h"

namespace {

constexpr StoredInt counter{"counter", 0};

TEST(StoredInt, GrowthSaturatesAtTheLimitsOfInt) {
    struct Case {
        const char* what;
        int start;
        bool add;  // += when true, -= otherwise
        int d;
        int expected;
    };
    const Case cases[] = {
        {"plain growth", 5, true, 7, 12},
        {"plain spending", 5, false, 7, -2},
        {"coins at the limit", INT_MAX, true, 5, INT_MAX},
        {"one short of the limit", INT_MAX - 1, true, INT_MAX, INT_MAX},
        {"adding a negative at the bottom", INT_MIN, true, -1, INT_MIN},
        {"spending at the bottom", INT_MIN + 3, false, 10, INT_MIN},
        {"spending a negative at the top", INT_MAX, false, -1, INT_MAX},
        {"spending INT_MIN, whose negation is no int", 0, false, INT_MIN, INT_MAX},
        {"spending INT_MIN from the bottom", INT_MIN, false, INT_MIN, 0},
    };
    TempData data("stored_int");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        counter = c.start;
        if (c.add)
            counter += c.d;
        else
            counter -= c.d;
        EXPECT_EQ(counter.get(), c.expected);
        data.reopen();
        EXPECT_EQ(counter.get(), c.expected) << "as stored";
    }
}

}  // namespace
