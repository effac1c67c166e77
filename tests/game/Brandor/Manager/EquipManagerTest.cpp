// The forge inventory: its stored text, and what start-up does with a stored text that is damaged.
#include <string>

#include "ForgeFixture.h"

using Brandor::App;
using Brandor::EquipData;
using Brandor::EquipManager;

namespace {

// An item that passes the checks: quality 2 carries a battle value but no buff value, so
// battle_index is 2 and buff_index is -1. The keys stand in the order the inventory writes them,
// because tests compare this text character by character.
const char* const kSoundItem =
    R"({"equip_lv":3,"equip_type":1,"equip_index":0,"battle_index":2,"buff_index":-1,"equip_quality":2,"is_new_get":0})";

// Takes the items already joined by commas. An empty string gives the empty list, and a malformed
// item goes in unchanged, which is how the damage cases are built.
std::string inventory(const std::string& items) { return R"({"equip_list":[)" + items + "]}"; }

// Nothing is checked here, so a case can pass an index outside its range and still get well-formed
// JSON. The key order must stay that of kSoundItem, since one test expects a text built here to be
// stored again unchanged.
std::string item_text(int lv, int type, int variant, int battle, int buff, int quality, int mark = 0) {
    return R"({"equip_lv":)" + std::to_string(lv) + R"(,"equip_type":)" + std::to_string(type) +
           R"(,"equip_index":)" + std::to_string(variant) + R"(,"battle_index":)" + std::to_string(battle) +
           R"(,"buff_index":)" + std::to_string(buff) + R"(,"equip_quality":)" + std::to_string(quality) +
           R"(,"is_new_get":)" + std::to_string(mark) + "}";
}

}  // namespace

// The whole text is compared, so a reordered key or an added space fails, even though a JSON
// reader would accept either.
TEST(ForgeInventoryText, TheStoredTextHasTheFieldsInDeclaredOrder) {
    EquipManager m;
    EXPECT_EQ(m.to_json_text(), R"({"equip_list":[]})");
    EquipData e;
    e.equip_lv = 3;
    e.equip_type = 1;
    e.equip_index = 0;
    e.battle_index = 2;
    e.buff_index = -1;
    e.equip_quality = 2;
    e.is_new_get = 0;
    m.equip_list.push_back(e);
    EXPECT_EQ(m.to_json_text(), inventory(kSoundItem));
}

// Both items sit on the limits that parse accepts: type 5 is the last of six, quality 8 and battle
// value 5 are the highest allowed, and quality 0 goes with no battle or buff value.
TEST(ForgeInventoryText, AnItemReadBackKeepsAllSevenFields) {
    EquipManager m;
    EquipData a;  // no battle or buff value: both -1
    a.equip_lv = 1;
    a.equip_type = 5;
    a.equip_index = 1;
    a.equip_quality = 0;
    a.is_new_get = 1;
    EquipData b;
    b.equip_lv = 120;
    b.equip_type = 0;
    b.battle_index = 5;
    b.buff_index = 0;
    b.equip_quality = 8;
    m.equip_list = {a, b};
    // The 6 is the number of equipment types, which bounds equip_type to 0 to 5.
    const EquipManager::ParseResult back = EquipManager::parse(m.to_json_text(), 6);
    EXPECT_TRUE(back.parsed);
    EXPECT_FALSE(back.damaged());
    EXPECT_EQ(back.equip_list, m.equip_list);
}

// Two flags are needed to tell three outcomes apart: an empty text is neither parsed nor damaged,
// so it must not lead to a backup as a broken text does.
TEST(ForgeInventoryText, EmptyTextIsNoInventoryAndNoDamage) {
    const EquipManager::ParseResult r = EquipManager::parse("", 6);
    EXPECT_FALSE(r.parsed);
    EXPECT_FALSE(r.damaged());
}

// A damaged stored text at start-up: the text is kept aside, the reason logged, the sound items
// kept (and stored again) and no exception reaches the game.
struct DamagedCase {
    // Becomes the suffix of the test's name, so it must be unique and made of letters and digits
    // only.
    const char* name;
    std::string text;
    std::vector<int> kept_types;  // types of the items that survive, in order
    // Searched for as a substring of the log, so it needs only the words that tell this damage
    // from the others.
    const char* reason;           // part of the logged reason
};

// ForgeTest is already a fixture, so the parameter comes in through the interface class instead of
// TestWithParam, which would bring in a second test base.
class ForgeDamagedInventory : public ForgeTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(ForgeDamagedInventory, KeepsTheTextAsideAndStartsWithTheSoundItems) {
    const DamagedCase& c = GetParam();
    // The text must be in the settings, and the log capture running, before launch(), because the
    // inventory is read and the reason logged during start-up.
    data_->settings().set_string(App::equip_key, c.text);
    engine::LogCapture log;
    ASSERT_NO_THROW(launch());

    ASSERT_TRUE(Prefs::has_key(App::equip_broken_key));
    EXPECT_EQ(Prefs::get_string(App::equip_broken_key), c.text);
    EXPECT_TRUE(log.contains(c.reason)) << "no log line with \"" << c.reason << "\"";
    EXPECT_TRUE(log.contains("EquipManager_broken"));

    // Types are enough to identify the survivors, because at most one item of each type is kept.
    // Their order is compared too.
    std::vector<int> types;
    for (const EquipData& e : app->equipManager.equip_list) types.push_back(e.equip_type);
    EXPECT_EQ(types, c.kept_types);
    // What is stored now is the sound part, readable on the next start.
    EXPECT_EQ(stored_equipment(), app->equipManager.to_json_text());
    // Guards against a loop of repairs: if the stored remainder still counted as damaged, the next
    // start would set aside another text.
    EXPECT_FALSE(EquipManager::parse(stored_equipment(), 6).damaged());

    // The screens that show the inventory work on what was kept.
    ASSERT_NO_THROW(main->show());
    ASSERT_NO_THROW(main->dealMainItem());
}

// The brackets balance, so deep(100) is valid JSON and only the nesting limit of 64 can reject it.
std::string deep(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// Damage to the text as a whole leaves no items, while damage to one item drops that item alone:
// quality 9 followed by kSoundItem keeps type 1. In the last case the types 2, 1, 2 become 2, 1,
// as the later item of type 2 goes, although its level is higher. The number cases aim at
// conversions: 1e309 is past a double, 4294967296 is 2 to the 32nd and would turn into 0 if cut to
// 32 bits, and 18446744073709551615 does not fit a signed 64-bit integer.
INSTANTIATE_TEST_SUITE_P(
    Cases, ForgeDamagedInventory,
    ::testing::Values(
        DamagedCase{"NotJson", R"({"equip_list":[{"equip_lv":3,)", {}, "not valid JSON"},
        DamagedCase{"Garbage", "\xff\xfe not json at all", {}, "not valid JSON"},
        DamagedCase{"NumberPastDouble", inventory(R"({"equip_lv":1e309})"), {}, "1e309"},
        DamagedCase{"NestedTooDeep", R"({"equip_list":)" + deep(100) + "}", {}, "nested deeper than 64"},
        DamagedCase{"NotAnObject", "[1,2,3]", {}, "not a JSON object"},
        DamagedCase{"NoList", R"({"weapon_list":[]})", {}, "no equip_list"},
        DamagedCase{"ListNotAList", R"({"equip_list":{"a":1}})", {}, "equip_list is not a list"},
        DamagedCase{"TypeOutsideTheTable", inventory(item_text(2, 6, 0, -1, -1, 0) + "," + item_text(2, 3, 0, -1, -1, 1)),
                    {3}, "equip_type 6 is outside 0 to 5"},
        DamagedCase{"NegativeType", inventory(item_text(2, -1, 0, -1, -1, 0)), {}, "equip_type -1"},
        DamagedCase{"QualityOutsideTheTable", inventory(item_text(2, 0, 0, 1, 1, 9) + "," + kSoundItem), {1},
                    "equip_quality 9"},
        DamagedCase{"BattleIndexOutside", inventory(item_text(2, 0, 0, 6, -1, 2)), {}, "battle_index 6"},
        DamagedCase{"BuffIndexOutside", inventory(item_text(2, 0, 0, 1, -2, 4)), {}, "buff_index -2"},
        DamagedCase{"VariantOutside", inventory(item_text(2, 0, 2, -1, -1, 0)), {}, "equip_index 2"},
        DamagedCase{"LevelZero", inventory(item_text(0, 0, 0, -1, -1, 0)), {}, "equip_lv 0"},
        DamagedCase{"LevelPastAnInt", inventory(R"({"equip_lv":4294967296,"equip_type":0})"), {}, "equip_lv 4294967296"},
        DamagedCase{"HugeUnsigned", inventory(R"({"equip_lv":18446744073709551615})"), {}, "out of range"},
        DamagedCase{"FloatField", inventory(R"({"equip_lv":2.5,"equip_type":0})"), {}, "equip_lv is not an integer"},
        DamagedCase{"TextField", inventory(R"({"equip_lv":"3"})"), {}, "equip_lv is not an integer"},
        DamagedCase{"MissingField", inventory(R"({"equip_lv":3,"equip_type":1})"), {}, "no equip_index"},
        DamagedCase{"ItemNotAnObject", inventory("7," + std::string(kSoundItem)), {1}, "not an object"},
        DamagedCase{"BattleValueWithoutQuality", inventory(item_text(2, 0, 0, 1, -1, 1)), {},
                    "battle_index 1 does not fit quality 1"},
        DamagedCase{"NoBuffAtHighQuality", inventory(item_text(2, 0, 0, 1, -1, 5)), {},
                    "buff_index -1 does not fit quality 5"},
        DamagedCase{"SecondItemOfAType",
                    inventory(item_text(4, 2, 0, -1, -1, 0) + "," + kSoundItem + "," + item_text(9, 2, 1, 3, 3, 8)),
                    {2, 1}, "a second item of type 2 (the first is kept)"}),
    [](const ::testing::TestParamInfo<DamagedCase>& p) { return std::string(p.param.name); });

// The counterpart to the damage cases: two sound items of different types must come through
// start-up with the stored text unchanged, including the new-item mark of 1 on the second.
TEST_F(ForgeTest, ASoundInventoryLoadsAsStoredWithoutABackup) {
    const std::string text = inventory(std::string(kSoundItem) + "," + item_text(7, 4, 1, 0, 5, 6, 1));
    data_->settings().set_string(App::equip_key, text);
    engine::LogCapture log;
    launch();
    EXPECT_FALSE(Prefs::has_key(App::equip_broken_key));
    EXPECT_TRUE(log.contains("EquipManager 2 = " + text));
    ASSERT_EQ(app->equipManager.equip_list.size(), 2u);
    EXPECT_EQ(app->equipManager.to_json_text(), text);
    EXPECT_EQ(stored_equipment(), text);
}

// The first backup keeps its key and the later one goes under the same key with "1" appended, so
// neither text is lost. Nothing could be read from "{oops", so an empty list is stored in its
// place.
TEST_F(ForgeTest, ASecondDamagedTextDoesNotOverwriteTheFirstBackup) {
    data_->settings().set_string(App::equip_broken_key, "older damage");
    data_->settings().set_string(App::equip_key, "{oops");
    launch();
    EXPECT_EQ(Prefs::get_string(App::equip_broken_key), "older damage");
    EXPECT_EQ(Prefs::get_string(std::string(App::equip_broken_key) + "1"), "{oops");
    EXPECT_EQ(stored_equipment(), R"({"equip_list":[]})");
}
