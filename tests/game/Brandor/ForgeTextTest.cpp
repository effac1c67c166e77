// The forge's number format and its texts in both languages.
#include <gtest/gtest.h>

#include "Brandor/ForgeText.h"

namespace ft = Brandor::ForgeText;

// Beside ordinary values, the table holds the edges: negative zero must lose its sign, 18 x 2.5 x
// 1.2 must read 54 despite single-precision rounding, and 12345678 and 0.00001 must be spelled out
// where a general format with six digits would switch to an exponent.
TEST(ForgeText, NumbersUseTheGeneralFormatWithoutAnExponent) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {21.0f, "21"},         {12.3f, "12.3"},       {0.0f, "0"},         {-0.0f, "0"},
        {-12.3f, "-12.3"},     {290.4f, "290.4"},     {18.0f * 2.5f * 1.2f, "54"},
        {1234567.0f, "1234567"}, {12345678.0f, "12345678"}, {0.5f, "0.5"},  {0.00001f, "0.00001"},
    };
    for (const Case& c : cases) EXPECT_EQ(ft::number(c.value), c.text) << c.value;
}

TEST(ForgeText, EveryTextHasAChineseAndAnEnglishForm) {
    EXPECT_EQ(ft::item_level(5, false), "5级");
    EXPECT_EQ(ft::item_level(5, true), "Lv. 5");
    EXPECT_EQ(ft::main_value(1, 400, false), "生命: 400");
    EXPECT_EQ(ft::main_value(2, 10, true), "DEF: 10");
    EXPECT_EQ(ft::total_level(12, "帮工", false), "12级·帮工");
    EXPECT_EQ(ft::total_level(12, "Helper", true), "Lv.12·Helper");
    EXPECT_EQ(ft::experience(3, 40, false), "经验: 3/40");
    EXPECT_EQ(ft::equip_title("精良", "铁剑", false), "【精良】铁剑");
    EXPECT_EQ(ft::equip_title("Superior", "Iron Sword", true), "[Superior] Iron Sword");
    EXPECT_EQ(ft::value_line("攻击", 21), "攻击: 21");
    // A number without a question of its own gives an empty text, so a caller gets no prompt
    // wording instead of an error.
    EXPECT_EQ(ft::video_question(2, false), "");
}
