// The skill model: records read from the skill tables, the battle's starting list, the offer
// list of a level-up, granting, and the sprite rule of skill icons.
#include <algorithm>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

#include "Kestrik/data/WeaponManager.h"
#include "SkillFixture.h"

namespace {

/// An attack table whose cells say where they are: name "S<i>L<l>", value0 = i * 10 + l,
/// value1 = -i, value2 = l + 0.25, value3 = i * l. Reserved lines read "R<i>".
std::string coded_atk_table() {
    // Two header lines come before the data, so data row 0 is the third line of the text.
    std::string text = "name,info,v0,v1,v2,v3\r\nnames,infos,a,b,c,d";
    for (int i = 0; i < SkillManager::ATK_SKILL_COUNT; ++i)
        for (int l = 0; l < SkillManager::ATK_ROWS_PER_SKILL; ++l) {
            // A skill's block has six lines, levels 0 to 4 and a reserved one. The reserved line
            // gets its own tag, so a lookup that lands on it by a wrong row sum shows up by name.
            const std::string tag =
                l == 5 ? "R" + std::to_string(i) : "S" + std::to_string(i) + "L" + std::to_string(l);
            // Skill 2 at level 3 becomes "S2L3,info S2L3,23,-2,3.25,6". The fraction is glued on
            // as text, so value2 is exactly l + 0.25, which a float holds without rounding.
            text += "\r\n" + tag + ",info " + tag + "," + std::to_string(i * 10 + l) + "," +
                    std::to_string(-i) + "," + std::to_string(l) + ".25," + std::to_string(i * l);
        }
    return text;
}

/// A base table: amount 8 for every skill, "{0}" twice in one description, ad index = row.
std::string coded_base_table() {
    std::string text = "name,effect,info,value,advance,advance_index\r\nn,e,i,v,a,x";
    // Rows 0 to 9 answer for skill indices 100 to 109, so the last row is the heal's.
    for (int k = 0; k < 10; ++k)
        text += "\r\nB" + std::to_string(k) + ",unused,+{0} (now {0}),8,unlocks " + std::to_string(k) + "," +
                std::to_string(k);
    return text;
}

// Takes the list by value, so the caller's own order survives for the check that the offers were
// shuffled.
std::vector<SkillGame> sorted(std::vector<SkillGame> v) {
    std::sort(v.begin(), v.end(), [](const SkillGame& a, const SkillGame& b) {
        // Index first, then level: the same order in which the fresh-battle test builds its
        // expected list.
        return std::pair(a.skill_index, a.skill_level) < std::pair(b.skill_index, b.skill_level);
    });
    return v;
}

/// The offer for `index` in the list, or level -1 when it is not offered.
int offered_level(const std::vector<SkillGame>& offers, int index) {
    // The first match wins, so a skill offered twice would not show here; comparing the whole
    // sorted list in the fresh-battle test covers that.
    for (const SkillGame& g : offers)
        if (g.skill_index == index) return g.skill_level;
    // Levels start at 0, so -1 cannot be mistaken for an offered level.
    return -1;
}

}  // namespace

// Adds nothing to the fixture; it only gives these tests their own suite name. GoogleTest makes a
// new fixture object for each test, so each one calls build() before it touches csv, skills or
// res.
class SkillModelTest : public SkillSceneTest {};

// Every cell of the coded table names its own row and column, so a wrong row or a swapped column
// gives a wrong value. Skill 2 at level 3 must come from row 2 * 6 + 3 = 15, where value0 is 23.
TEST_F(SkillModelTest, AttackRecordsComeFromRowIndexTimesSixPlusLevel) {
    build();
    // The table is replaced after build() and before any lookup; getSkillAtkData reads from csv
    // when called, so it sees the coded cells.
    csv->skill_atk_data = CsvTable::parse(coded_atk_table(), "coded_atk.csv");
    for (int i = 0; i < SkillManager::ATK_SKILL_COUNT; ++i)
        for (int l = 0; l <= SkillManager::ATK_ADVANCED_LEVEL; ++l) {
            SCOPED_TRACE("skill " + std::to_string(i) + " level " + std::to_string(l));
            const SkillAll s = skills->getSkillAtkData(i, l);
            const std::string tag = "S" + std::to_string(i) + "L" + std::to_string(l);
            EXPECT_EQ(s.sk_index, i);
            EXPECT_EQ(s.sk_level, l);
            EXPECT_EQ(s.skill_name, tag);
            EXPECT_EQ(s.skill_info, "info " + tag);
            // The attack table has no columns for a trigger or an unlock, so those fields must
            // come back empty and zero, and a newly read record starts with its timer and flash
            // index at zero.
            EXPECT_TRUE(s.skill_trigger.empty());
            EXPECT_FLOAT_EQ(s.skill_value[0], static_cast<float>(i * 10 + l));
            EXPECT_FLOAT_EQ(s.skill_value[1], static_cast<float>(-i));
            EXPECT_FLOAT_EQ(s.skill_value[2], static_cast<float>(l) + 0.25f);
            EXPECT_FLOAT_EQ(s.skill_value[3], static_cast<float>(i * l));
            EXPECT_EQ(s.skill_ad_index, 0);
            EXPECT_EQ(s.start_time, 0);
            EXPECT_EQ(s.flash_index, 0);
        }
}

// The value is amount * (level + 1): with the amount 8, level 0 gives 8 and level 2 gives 24.
// Index 104 reads row 4, hence the name "B4".
TEST_F(SkillModelTest, BaseValueGrowsByAmountPerLevelAndFillsEveryPlaceholder) {
    build();
    csv->skill_base_data = CsvTable::parse(coded_base_table(), "coded_base.csv");
    // Indexed by level. Both placeholders take the same number, printed without a decimal point.
    const char* shown[] = {"+8 (now 8)", "+16 (now 16)", "+24 (now 24)", "+32 (now 32)"};
    for (int level = 0; level <= 3; ++level) {
        const SkillAll s = skills->getSkillBaseData(104, level);
        EXPECT_EQ(s.skill_name, "B4");
        EXPECT_FLOAT_EQ(s.skill_value[0], 8.0f * static_cast<float>(level + 1));
        EXPECT_EQ(s.skill_value[1], 0);
        EXPECT_EQ(s.skill_value[2], 0);
        EXPECT_EQ(s.skill_value[3], 0);
        // The unlock index comes straight from the row and, unlike the value, does not grow with
        // the level.
        EXPECT_EQ(s.skill_ad_index, 4);
        EXPECT_EQ(s.skill_info, shown[level]);
    }
}

TEST_F(SkillModelTest, TriggerLineOnlyOnFirstOfferAndNeverOnTheHeal) {
    struct Case {
        bool english;
        int index, level;
        bool trigger;
    };
    const Case cases[] = {
        {false, 102, 0, true}, {false, 102, 1, false}, {false, 102, 3, false}, {true, 102, 0, true},
        {true, 102, 2, false}, {true, 108, 0, true},   {false, 109, 0, false}, {true, 109, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.english ? "en " : "zh ") + std::to_string(c.index) + " level " +
                     std::to_string(c.level));
        // The language is chosen in build(), so each case builds anew, and the note has to be read
        // from csv after that.
        build(c.english);
        const SkillAll s = skills->getSkillBaseData(c.index, c.level);
        // Chinese names the line with the word for "triggers"; English shows the note alone.
        const std::string note = csv->skill_base_data.get(4, static_cast<std::size_t>(c.index - 100));
        const std::string expected = !c.trigger ? "" : c.english ? note : "触发" + note;
        EXPECT_EQ(s.skill_trigger, expected);
        EXPECT_EQ(s.skill_info.find("color"), std::string::npos) << "no markup in the description";
        EXPECT_EQ(s.skill_info.find("{0}"), std::string::npos);
        if (c.trigger) {
            // Without this check an empty note in the English table would equal an empty trigger,
            // and the case would pass without proving anything.
            EXPECT_FALSE(note.empty());
            EXPECT_EQ(s.full_info(), s.skill_info + "\n" + expected);
        }
    }
}

// Needs no fixture, as formatValue is called without a manager object. The cases rule out trailing
// zeros, an exponent for 1000000, and the long digits of the float nearest to 0.1.
TEST(SkillValueFormat, ShortestPlainForm) {
    const std::pair<float, const char*> cases[] = {
        {10, "10"}, {2.5f, "2.5"}, {0.1f, "0.1"},        {0, "0"},
        {-3, "-3"}, {240, "240"},  {1000000, "1000000"}, {1.25f, "1.25"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(SkillManager::formatValue(value), text) << value;
}

TEST_F(SkillModelTest, BrokenTableIsReportedWithFileLineAndColumn) {
    // Parsing happens outside the try block below: the word in a number column is accepted there
    // and only reported once a record that uses it is read.
    build();
    csv->skill_atk_data =
        CsvTable::parse("name,info,v0,v1,v2,v3\r\nh\r\nA,a,1,2,3,4\r\nB,b,1,x,3,4", "broken_atk.csv");
    try {
        // Skill 0 at level 1 is data row 0 * 6 + 1 = 1, the line starting with "B", whose value1
        // is "x".
        skills->getSkillAtkData(0, 1);
        FAIL() << "a word where a number belongs was read";
    } catch (const TableError& e) {
        EXPECT_EQ(e.file(), "broken_atk.csv");
        EXPECT_EQ(e.line(), 4);    // data line 1 is the file's fourth line
        EXPECT_EQ(e.column(), 4);  // value1 is the fourth field
    }
    // Skill 1 at level 0 asks for row 1 * 6 + 0 = 6, while this table ends at row 1.
    EXPECT_THROW(skills->getSkillAtkData(1, 0), TableError) << "row 6 does not exist";
}

TEST_F(SkillModelTest, EveryRequestableRecordOfTheShippedTablesReadsInBothLanguages) {
    for (bool english : {false, true}) {
        build(english);
        for (int i = 0; i < SkillManager::ATK_SKILL_COUNT; ++i)
            for (int l = 0; l <= SkillManager::ATK_ADVANCED_LEVEL; ++l) {
                const SkillAll s = skills->getSkillAtkData(i, l);
                EXPECT_FALSE(s.skill_name.empty()) << i << "/" << l;
            }
        // Filled afresh for each language, so one table cannot make up for an unlock that the
        // other lacks.
        std::set<int> unlocked;
        for (int i = SkillManager::BASE_SKILL_FIRST; i <= SkillManager::BASE_SKILL_HEAL; ++i)
            for (int l = 0; l <= SkillManager::BASE_MAX_LEVEL; ++l) {
                const SkillAll s = skills->getSkillBaseData(i, l);
                EXPECT_FALSE(s.skill_name.empty());
                EXPECT_GT(s.skill_value[0], 0);
                // The heal is read like the others but left out here, since it unlocks nothing.
                // The set drops repeats, so the four levels of one skill add a single entry as
                // long as they agree.
                if (i != SkillManager::BASE_SKILL_HEAL) unlocked.insert(s.skill_ad_index);
            }
        // Each of the nine ownable base skills opens a different attack skill's advanced form.
        EXPECT_EQ(unlocked, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    }
}

// ---- The battle's starting list ------------------------------------------------------------------

TEST_F(SkillModelTest, BattleStartsWithTheEquippedWeaponsSkill) {
    build();
    // initGame must drop this record; the size check below would otherwise find two.
    own(5, 2);  // left over from an earlier battle
    WeaponManager weapons;
    // Each entry is kind, level and equipped flag. The equipped one stands in the middle, so
    // taking simply the first or the last weapon would fail.
    weapons.weapon_list = {{1, 2, false}, {2, 3, true}, {0, 1, false}};
    skills->initGame(weapons);
    ASSERT_EQ(skills->game_skill_list.size(), 1u);
    EXPECT_EQ(skills->game_skill_list[0].sk_index, 2);
    EXPECT_EQ(skills->game_skill_list[0].sk_level, 3);
    EXPECT_EQ(skills->game_skill_list[0].skill_name, skills->getSkillAtkData(2, 3).skill_name);

    // A quick battle's starting kind never overrides an equipped weapon.
    skills->initGame(weapons, 0);
    ASSERT_EQ(skills->game_skill_list.size(), 1u);
    EXPECT_EQ(skills->game_skill_list[0].sk_index, 2);
}

TEST_F(SkillModelTest, QuickBattleKindIsUsedOnlyWithoutAnEquippedWeapon) {
    build();
    WeaponManager none;
    // The weapon is owned but not equipped, which must count the same as having none.
    none.weapon_list = {{3, 2, false}};
    skills->initGame(none);
    EXPECT_TRUE(skills->game_skill_list.empty());
    // The quick battle starts kind 3 at level 0, although the unequipped weapon of that kind in
    // the list is at level 2.
    skills->initGame(none, 3);
    ASSERT_EQ(skills->game_skill_list.size(), 1u);
    EXPECT_EQ(skills->game_skill_list[0].sk_index, 3);
    EXPECT_EQ(skills->game_skill_list[0].sk_level, 0);

    // The values -1 and 4 lie just outside the weapon kinds 0 to 3. Passing -1 is refused, while
    // leaving the argument out, as above, is allowed and starts with an empty list.
    for (int bad : {-1, 4, 9}) {
        own(6, 1);
        EXPECT_THROW(skills->initGame(none, bad), std::invalid_argument) << bad;
        // This holds only if initGame checks the kind before it clears the old list.
        EXPECT_NE(skills->getGameSkillByIndex(6), nullptr) << "a refused start changes nothing";
    }
}

// ---- Offer list ---------------------------------------------------------------------------------------

TEST_F(SkillModelTest, FreshBattleOffersEverySkillAtLevelZeroShuffledWithoutLoss) {
    build();
    std::vector<SkillGame> expected;
    // SkillGame takes the level first and then the index, so {0, i} is skill i at level 0.
    for (int i = 0; i < SkillManager::ATK_SKILL_COUNT; ++i) expected.push_back({0, i});
    for (int i = SkillManager::BASE_SKILL_FIRST; i <= SkillManager::BASE_SKILL_LAST; ++i)
        expected.push_back({0, i});
    bool some_order_differs = false;
    for (int round = 0; round < 5; ++round) {
        // Each call must start the list over; offers kept from the round before would make it
        // longer than 18.
        skills->makeSkill();
        EXPECT_EQ(sorted(skills->lvup_skill_list), expected) << "the same 18 offers, none lost or doubled";
        // A fair shuffle of 18 offers gives the listed order once in 18! tries, so five rounds in
        // that order mean no shuffling took place.
        if (skills->lvup_skill_list != expected) some_order_differs = true;
    }
    EXPECT_TRUE(some_order_differs) << "the offers are shuffled";
}

// The offer is the owned level plus one. Base skills stop at level 3; attack skills stop there too
// unless their unlock is owned, which opens level 4 as the last step.
TEST_F(SkillModelTest, EachOwnedSkillIsOfferedAtItsNextLevelUpToItsCap) {
    struct Case {
        int index, owned_level;
        bool unlock_owned;  // the base skill that unlocks this attack skill's advanced form
        int offered;        // -1: not offered
    };
    const Case cases[] = {
        {0, 0, false, 1},   {0, 2, false, 3},   {0, 3, false, -1},   {0, 3, true, 4},
        {0, 4, true, -1},   {7, 1, false, 2},   {7, 3, false, -1},   {7, 3, true, 4},
        {100, 0, false, 1}, {100, 2, false, 3}, {100, 3, false, -1}, {108, 3, false, -1},
    };
    build();
    for (const Case& c : cases) {
        SCOPED_TRACE("skill " + std::to_string(c.index) + " owned at " + std::to_string(c.owned_level));
        // Clears the skills of the case before, unlock included; a leftover unlock would turn a
        // later expected -1 into a 4.
        skills->game_skill_list.clear();
        own(c.index, c.owned_level);
        if (c.unlock_owned) {
            // Find the base skill whose table entry names this attack skill; own it at level 2.
            for (int b = SkillManager::BASE_SKILL_FIRST; b <= SkillManager::BASE_SKILL_LAST; ++b)
                if (skills->getSkillBaseData(b, 0).skill_ad_index == c.index) own(b, 2);
        }
        skills->makeSkill();
        EXPECT_EQ(offered_level(skills->lvup_skill_list, c.index), c.offered);
        // The heal must stay out as long as any other skill can still be offered, which is so in
        // all these cases.
        EXPECT_EQ(offered_level(skills->lvup_skill_list, SkillManager::BASE_SKILL_HEAL), -1);
    }
}

TEST_F(SkillModelTest, LevelThreeWeaponAdvancesOnlyOnceItsUnlockIsOwned) {
    build();
    WeaponManager weapons;
    weapons.weapon_list = {{2, 3, true}};
    skills->initGame(weapons);
    EXPECT_FALSE(skills->isCanAdvance(2));
    skills->makeSkill();
    EXPECT_EQ(offered_level(skills->lvup_skill_list, 2), -1);

    own(101, 0);  // unlocks another attack skill (6), not this one
    EXPECT_FALSE(skills->isCanAdvance(2));
    // Skill 6 is not owned here, so isCanAdvance looks only at whether the unlock is owned, not at
    // the attack skill's own level.
    EXPECT_TRUE(skills->isCanAdvance(6));

    own(102, 0);  // the shells' unlock, at any level
    EXPECT_TRUE(skills->isCanAdvance(2));
    skills->makeSkill();
    EXPECT_EQ(offered_level(skills->lvup_skill_list, 2), 4);

    // Replaces the level 3 record from the weapon; the unlock stays owned, so it is the level
    // alone that ends the offers.
    own(2, 4);
    skills->makeSkill();
    EXPECT_EQ(offered_level(skills->lvup_skill_list, 2), -1) << "taken at level 4, never again";
    EXPECT_FALSE(skills->isCanAdvance(109)) << "the heal unlocks nothing";
}

TEST_F(SkillModelTest, FullHealIsTheOnlyOfferOnceEverythingIsCapped) {
    build();
    own_everything_capped();
    skills->makeSkill();
    ASSERT_EQ(skills->lvup_skill_list.size(), 1u);
    EXPECT_EQ(skills->lvup_skill_list[0], (SkillGame{0, SkillManager::BASE_SKILL_HEAL}));
    EXPECT_TRUE(skills->getSkillBaseData(SkillManager::BASE_SKILL_HEAL, 0).skill_trigger.empty());

    // One base skill short of its cap: it is the only offer, and the heal is not.
    skills->addGameSkillList(skills->getSkillBaseData(105, 2));
    // The grant above replaced the capped record of 105 with a lower level, as granting does not
    // compare levels. The next offer is therefore 2 + 1 = 3.
    skills->makeSkill();
    ASSERT_EQ(skills->lvup_skill_list.size(), 1u);
    EXPECT_EQ(skills->lvup_skill_list[0], (SkillGame{3, 105}));
}

// ---- Granting --------------------------------------------------------------------------------------

TEST_F(SkillModelTest, GrantingReplacesTheOwnedRecordAndRestartsItsTimer) {
    build();
    own(1, 0);
    own(103, 0);
    SkillAll* laser = skills->getGameSkillByIndex(1);
    ASSERT_NE(laser, nullptr);
    // The pointer leads to the record in the list itself, so these writes give the owned skill a
    // running timer for the grant to reset.
    laser->start_time = 1.3f;
    laser->flash_index = 17;

    skills->addGameSkillList(skills->getSkillAtkData(1, 1));
    ASSERT_EQ(skills->game_skill_list.size(), 2u);
    EXPECT_EQ(skills->game_skill_list[0].sk_index, 1) << "keeps its place in the list";
    // Looked up again rather than reusing the old pointer, as a grant changes the list it pointed
    // into.
    laser = skills->getGameSkillByIndex(1);
    EXPECT_EQ(laser->sk_level, 1);
    EXPECT_EQ(laser->start_time, 0);
    EXPECT_EQ(laser->flash_index, 0);
    EXPECT_EQ(laser->skill_name, skills->getSkillAtkData(1, 1).skill_name);

    // Skill 4 is not owned yet, so this grant appends a record instead of replacing one.
    skills->addGameSkillList(skills->getSkillAtkData(4, 0));
    ASSERT_EQ(skills->game_skill_list.size(), 3u);
    EXPECT_EQ(skills->game_skill_list.back().sk_index, 4);
    EXPECT_EQ(skills->getGameSkillByIndex(5), nullptr);
    EXPECT_EQ(skills->getGameSkillByIndex(104), nullptr);
}

// ---- Icons -------------------------------------------------------------------------------------------

TEST_F(SkillModelTest, SkillIconsFollowTheSpriteRule) {
    build();
    // Kinds 0 to 3 use weapon sprites up to level 3, skills 4 to 8 use attack sprites, and level 4
    // switches either group to the advanced sprite. Base skills ignore the level: 107 at level 3
    // is still "skills/base_107".
    const std::tuple<int, int, const char*> cases[] = {
        {0, 0, "weapons/weapon_0_0"}, {3, 3, "weapons/weapon_3_3"}, {1, 2, "weapons/weapon_1_2"},
        {2, 4, "skills/adv_2"},       {4, 0, "skills/atk_4_0"},     {8, 3, "skills/atk_8_3"},
        {8, 4, "skills/adv_8"},       {100, 0, "skills/base_100"},  {109, 0, "skills/base_109"},
        {107, 3, "skills/base_107"},
    };
    for (const auto& [index, level, sprite] : cases) {
        // Only index and level are set, because the sprite depends on nothing else in the record.
        SkillAll s;
        s.sk_index = index;
        s.sk_level = level;
        EXPECT_EQ(res->getSkillSprite(s), sprite) << index << "/" << level;
    }
    EXPECT_EQ(res->getWeaponSprite(2, 1), "weapons/weapon_2_1");
    // Index 12 falls in the gap between the last attack skill, 8, and the first base skill, 100.
    EXPECT_EQ(res->getSkillSprite(12, 0), "") << "no such skill: no sprite";
}

TEST_F(SkillModelTest, EverySpriteInTheTablesIsShipped) {
    build();
    const auto sprites = skill_content_dir() / "sprites";
    for (const auto* table :
         {&res->res_weapon, &res->res_skill_atk, &res->res_skill_atk_advance, &res->res_skill_base})
        for (const std::string& name : *table)
            EXPECT_TRUE(std::filesystem::exists(sprites / (name + ".svg"))) << name;
    // The sizes keep the loop above from passing on empty tables: 4 kinds by 4 levels make 16, 9
    // attack skills by 4 levels make 36, then one advanced sprite per attack skill and ten base
    // sprites, the heal's included.
    EXPECT_EQ(res->res_weapon.size(), 16u);
    EXPECT_EQ(res->res_skill_atk.size(), 36u);
    EXPECT_EQ(res->res_skill_atk_advance.size(), 9u);
    EXPECT_EQ(res->res_skill_base.size(), 10u);
}
