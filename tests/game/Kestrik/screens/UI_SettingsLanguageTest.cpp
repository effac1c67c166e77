// A language chosen in the settings box while a screen shows texts from the tables: the screen
// shows the other language's table texts at once, and choosing the first language again gives
// the first texts back. The expected English is read from the English table files themselves,
// so a screen that kept the start-up tables, or redrew from the wrong ones, is caught.
//
// Each case opens its screen in the real scene, names the texts it reads from the tables, and
// checks them against the English files after the switch; the stored settings change only in
// the language key.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "Brandor/App.h"
#include "Brandor/Img/ImgEquipKuang.h"
#include "Brandor/Img/ImgInfoValue.h"
#include "Brandor/Manager/EquipData.h"
#include "Brandor/UI/UI_Main.h"
#include "Common/PlayerOptions.h"
#include "Common/Prefs.h"
#include "Common/table/CsvTable.h"
#include "HomeFixture.h"
#include "Kestrik/battle/UI_Game.h"
#include "Kestrik/screens/BtnSkillSelect.h"
#include "Kestrik/screens/ImgDaySign.h"
#include "Kestrik/screens/ImgGameSkill.h"
#include "Kestrik/screens/UI_LevelUp.h"
#include "Kestrik/screens/UI_Settings.h"
#include "Kestrik/screens/UI_Sign.h"
#include "Kestrik/skills/SkillManager.h"
#include "engine/Json.h"

namespace {

namespace fs = std::filesystem;

const fs::path kTables = fs::path(KESTRIK_CONTENT_DIR) / "tables";

/// One cell of a shipped table: column `c` of data line `r`.
std::string cell(const std::string& file, std::size_t c, std::size_t r) {
    return CsvTable::load(kTables / file).get(c, r);
}

/// The English name of a skill record, straight from the English skill tables.
std::string english_skill_name(int index, int level) {
    if (index >= SkillManager::BASE_SKILL_FIRST)
        return cell("kestrik/skill_base_en.csv", 0, static_cast<std::size_t>(index - SkillManager::BASE_SKILL_FIRST));
    return cell("kestrik/skill_atk_en.csv", 0,
                static_cast<std::size_t>(index * SkillManager::ATK_ROWS_PER_SKILL + level));
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A rare (quality 5) helmet, variant 1, carrying a battle and a buff value: every card text that
// comes from a table (name, quality, type, value labels) shows.
const Brandor::EquipData kHelmet{.equip_lv = 3, .equip_type = 1, .equip_index = 1, .battle_index = 2,
                                 .buff_index = 1, .equip_quality = 5, .is_new_get = 0};

class SettingsLanguageTest : public HomeTest {
protected:
    /// The entry point both settings boxes' language chips call.
    void choose(bool english) {
        engine::Node* n = node("ui/ui_main/ui_settings");
        ASSERT_NE(n, nullptr);
        n->get_component<UI_Settings>()->btnLanguage(english ? 1 : 0);
        run_frames(1);
    }

    /// The settings file without the language key: what a restart would read besides it.
    engine::Json stored_but_language() const {
        std::ifstream in(data_->settings_file());
        std::stringstream text;
        text << in.rdbuf();
        engine::Json j = engine::Json::parse(text.str(), nullptr, false);
        if (j.is_object() && j.contains("strings")) j["strings"].erase(PlayerOptions::language_key);
        return j;
    }

    /// The forge hub with the item `worn` equipped, over the cover.
    void open_hub_wearing(const Brandor::EquipData& worn) {
        press("ui/ui_cover/btn_start");
        run_seconds(1.5f);
        ASSERT_TRUE(shown("ui/forge_main"));
        forge->equipManager.equip_list = {worn};
        forge->SaveEquipData();
        forge->ui_main->dealMainItem();
        run_frames(1);
    }

    /// A battle on the first map (the laser equipped, a helmet worn, the tutorial seen) with its
    /// level-up box open.
    void open_levelup() {
        own_weapons({1});
        app->weaponManager.weapon_list[0].is_equip = true;
        app->saveWeaponData();
        forge->equipManager.equip_list = {kHelmet};
        forge->SaveEquipData();
        AppGame::first_game = 1;
        open_home();
        start_battle();
        ASSERT_TRUE(app->ui_game->node().active_in_hierarchy()) << "the battle opened";
        levelup().show();
        run_frames(1);
        ASSERT_GE(levelup().shown_choice_count(), 1);
    }

    UI_LevelUp& levelup() const { return *app->ui_game->ui_levelup; }
    Brandor::ImgEquipKuang& card(const std::string& path) const {
        return *node(path)->get_component<Brandor::ImgEquipKuang>();
    }
};

/// The English form of what `card` shows for `item`: "quality", "name" and "type" cells, and the
/// label of its first value line.
void expect_english_card(const Brandor::ImgEquipKuang& card, const Brandor::EquipData& item) {
    const auto t = static_cast<std::size_t>(item.equip_type);
    EXPECT_TRUE(contains(card.txt_equip_name->text, cell("brandor/equip_name_en.csv", 1, 2 * t + static_cast<std::size_t>(item.equip_index))))
        << card.txt_equip_name->text;
    EXPECT_TRUE(contains(card.txt_equip_name->text,
                         cell("brandor/equip_quality_en.csv", 0, static_cast<std::size_t>(item.equip_quality))))
        << card.txt_equip_name->text;
    EXPECT_EQ(card.txt_equip_type->text, cell("brandor/equip_value_en.csv", 0, t + 1));
    ASSERT_FALSE(card.img_info_value.empty());
    EXPECT_TRUE(contains(card.img_info_value[0]->txt_value->text, cell("brandor/equip_value_en.csv", 1, 0)))
        << "the first value line is labelled from the English value table";
}

/// The screens the switch is tried on.
enum class Screen { LevelUp, ForgeHub, ForgeOffer, Weapons, Sign, Partner };

struct Case {
    std::function<void()> open;  // opens the screen in the built scene
    /// The texts of the screen that come from the tables, in a fixed order.
    std::function<std::vector<std::string>()> texts;
    std::function<void()> check_english;  // checks the screen after the switch to English
};

class SettingsLanguageCases : public SettingsLanguageTest, public ::testing::WithParamInterface<Screen> {
protected:
    std::vector<std::string> levelup_texts() const {
        std::vector<std::string> out;
        for (const BtnSkillSelect* b : levelup().btn_skill_select)
            if (b && b->node().active_self()) {
                out.push_back(b->txt_name->text);
                out.push_back(b->txt_info->text);
                out.push_back(b->txt_trigger->text);
            }
        for (const ImgGameSkill* icon : levelup().shown_icons()) out.push_back(icon->txt_name->text);
        return out;
    }

    Case case_for(Screen screen) {
        switch (screen) {
            case Screen::LevelUp: return {
             [this] {
                 open_levelup();
                 ASSERT_GE(levelup().shown_icons().size(), 1u) << "the equipped weapon is owned";
             },
             [this] { return levelup_texts(); },
             [this] {
                 for (const BtnSkillSelect* b : levelup().btn_skill_select) {
                     if (!b || !b->node().active_self()) continue;
                     EXPECT_EQ(b->txt_name->text, english_skill_name(b->data().sk_index, b->data().sk_level));
                     EXPECT_EQ(b->data().skill_name, b->txt_name->text) << "a press grants the record shown";
                 }
                 for (const ImgGameSkill* icon : levelup().shown_icons())
                     EXPECT_EQ(icon->txt_name->text, english_skill_name(icon->data().sk_index, icon->data().sk_level));
                 // The owned records themselves, which the end screen's chart names later.
                 for (const SkillAll& owned : SkillManager::Instance()->game_skill_list)
                     EXPECT_EQ(owned.skill_name, english_skill_name(owned.sk_index, owned.sk_level));
             }};
            case Screen::ForgeHub: return {
             [this] {
                 open_hub_wearing(kHelmet);
                 press("ui/forge_main/slot1");
                 ASSERT_TRUE(shown("ui/ui_forge_info"));
             },
             [this] {
                 const auto& c = card("ui/ui_forge_info/card");
                 return std::vector<std::string>{text("ui/forge_main/level/txt_total_lv"), c.txt_equip_name->text,
                                                 c.txt_equip_type->text, c.img_info_value[0]->txt_value->text};
             },
             [this] {
                 expect_english_card(card("ui/ui_forge_info/card"), kHelmet);
                 EXPECT_TRUE(contains(text("ui/forge_main/level/txt_total_lv"), cell("brandor/level_name_en.csv", 0, 0)))
                     << "the hub's rank name: " << text("ui/forge_main/level/txt_total_lv");
             }};
            case Screen::ForgeOffer: return {
             [this] {
                 open_hub_wearing(kHelmet);
                 // Strike until the offer is a helmet, so that both cards show.
                 for (int strike = 0; strike < 60; ++strike) {
                     Brandor::App::total_power = 10;
                     press("ui/forge_main/btn_datie");
                     run_seconds(1.2f);
                     ASSERT_TRUE(shown("ui/ui_forge_get"));
                     if (shown("ui/ui_forge_get/card1")) return;
                     press("ui/ui_forge_get/btn_fenjie");
                 }
                 FAIL() << "no helmet offered in 60 strikes";
             },
             [this] {
                 return std::vector<std::string>{card("ui/ui_forge_get/card0").txt_equip_name->text,
                                                 card("ui/ui_forge_get/card1").txt_equip_name->text};
             },
             [this] {
                 const auto& offered = card("ui/ui_forge_get/card0");
                 expect_english_card(offered, offered.equipData());
                 expect_english_card(card("ui/ui_forge_get/card1"), kHelmet);
             }};
            case Screen::Weapons: return {
             [this] {
                 own_weapons({0, 2, 1, 3});
                 open_home();
                 press("ui/ui_main/btn_main5");
                 ASSERT_EQ(cards().size(), 4u);
                 press_card(1);
                 ASSERT_TRUE(cards()[1]->img_select->active_in_hierarchy());
             },
             [this] {
                 std::vector<std::string> out;
                 for (const ImgWeapon* c : cards()) out.push_back(c->txt_wp->text);
                 return out;
             },
             [this] {
                 std::vector<std::string> names;
                 for (const ImgWeapon* c : cards()) names.push_back(c->txt_wp->text);
                 EXPECT_EQ(names, (std::vector<std::string>{"NINJA DARTS", "LASER", "HOWITER", "FLAMETHROWER"}));
                 EXPECT_TRUE(cards()[1]->img_select->active_in_hierarchy()) << "the selection stays";
                 EXPECT_TRUE(shown("ui/ui_main/ui_weapon/btn_equip")) << "and its equip button with it";
             }};
            case Screen::Sign: return {
             [this] {
                 open_home();
                 press("ui/ui_main/btn_main7");
                 ASSERT_TRUE(shown("ui/ui_main/ui_sign"));
             },
             [this] {
                 std::vector<std::string> out;
                 for (const ImgDaySign* c : home->ui_sign->img_day_sign) {
                     out.push_back(c->txt_day->text);
                     out.push_back(c->txt_weapon->text);
                 }
                 return out;
             },
             [this] {
                 const std::vector<std::string> weapons = {"NINJA DARTS", "LASER", "HOWITER", "FLAMETHROWER"};
                 for (const ImgDaySign* c : home->ui_sign->img_day_sign) {
                     EXPECT_EQ(c->txt_day->text, "Day 1");
                     if (c->img_weapon->active_in_hierarchy()) {
                         EXPECT_NE(std::find(weapons.begin(), weapons.end(), c->txt_weapon->text), weapons.end())
                             << c->txt_weapon->text;
                     }
                 }
             }};
            case Screen::Partner: return {
             [this] {
                 open_home();
                 press("ui/ui_main/btn_main6");
                 ASSERT_TRUE(shown("ui/ui_main/ui_partner/txt_info"));
             },
             [this] { return std::vector<std::string>{text("ui/ui_main/ui_partner/txt_info")}; },
             [this] { EXPECT_EQ(text("ui/ui_main/ui_partner/txt_info"), "Open country can be obtained"); }};
        }
        return {};
    }
};

TEST_P(SettingsLanguageCases, TheOpenScreenShowsTheOtherLanguagesTableTextsAtOnceAndTheFirstOnesAgain) {
    const Case c = case_for(GetParam());
    build();
    c.open();
    if (HasFatalFailure()) return;
    const std::vector<std::string> chinese = c.texts();
    const engine::Json stored = stored_but_language();

    choose(true);
    const std::vector<std::string> english = c.texts();
    EXPECT_NE(english, chinese) << "the switch reached the screen";
    c.check_english();
    EXPECT_EQ(stored_but_language(), stored) << "nothing stored changes but the language";

    choose(false);
    EXPECT_EQ(c.texts(), chinese) << "the first language gives the first texts again";
    EXPECT_EQ(stored_but_language(), stored);
}

void PrintTo(Screen screen, std::ostream* os) { *os << static_cast<int>(screen); }

std::string screen_name(const ::testing::TestParamInfo<Screen>& p) {
    const char* const names[] = {"LevelUpBox", "ForgeHubAndDetail", "ForgeOffer", "WeaponScreen", "SignIn", "Partner"};
    return names[static_cast<int>(p.param)];
}

INSTANTIATE_TEST_SUITE_P(Screens, SettingsLanguageCases,
                         ::testing::Values(Screen::LevelUp, Screen::ForgeHub, Screen::ForgeOffer, Screen::Weapons,
                                           Screen::Sign, Screen::Partner),
                         screen_name);

// A choice taken after the switch grants the record of the new language: what the battle keeps
// (and the end screen's chart shows) is read from the tables of the moment, not from start-up.
TEST_F(SettingsLanguageTest, ASkillTakenAfterTheSwitchKeepsTheNewLanguagesName) {
    build();
    open_levelup();
    if (HasFatalFailure()) return;
    choose(true);
    const BtnSkillSelect& first = *levelup().btn_skill_select[0];
    const int index = first.data().sk_index, level = first.data().sk_level;
    press("ui/ui_levelup/choice_0");
    if (index == SkillManager::BASE_SKILL_HEAL) GTEST_SKIP() << "the full heal grants no record";
    const SkillAll* granted = SkillManager::Instance()->getGameSkillByIndex(index);
    ASSERT_NE(granted, nullptr);
    EXPECT_EQ(granted->skill_name, english_skill_name(index, level));
}

}  // namespace
