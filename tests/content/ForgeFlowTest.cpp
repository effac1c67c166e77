// The forge as a new player meets it, in the scene the app builds, driven by pressing buttons by
// node path: consent, cover and intro lead to the forge hub; its way into battle, the map select,
// refuses while no weapon is equipped and while nothing is worn; the anvil is struck until every
// slot holds an item (dismantling, equipping and replacing on the way); then the battle opens on
// the first map, and the hero's hit points, attack and defence are the totals the hub shows.
//
// A quick battle from the command line (--battle N) is the one place where the starter set still
// dresses a hero who wears nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Brandor/App.h"
#include "Brandor/ForgeText.h"
#include "Brandor/UI/UI_Get.h"
#include "Brandor/UI/UI_Main.h"
#include "Kestrik/battle/UI_Game.h"
#include "Kestrik/core/AppGame.h"
#include "TempData.h"
#include "WholeGame.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Ui.h"
#include "scene/GameScene.h"

namespace {

class ForgeFlow : public ::testing::Test {
protected:
    static constexpr float dt = 1.0f / 60.0f;  // the app's headless frame

    void TearDown() override {
        scene_.reset();
        data_.reset();
        AppGame::language_english = false;
    }

    /// Builds the game as the app does on a fresh data directory (`stored_equipment`, when given,
    /// is put under "EquipManager" first) and runs the first frame.
    void build(bool english, int battle = -1, const std::string& stored_equipment = {}) {
        data_.emplace("forge_flow");
        if (!stored_equipment.empty()) Prefs::set_string(Brandor::App::equip_key, stored_equipment);
        engine::shared_random().seed(11);
        content::GameSetup setup = whole_game_setup(*data_);
        setup.english = english;
        setup.battle = battle;
        build_whole_game(scene_, setup);
        scene_->frame(dt);
    }

    void run_seconds(float s) { scene_->run_frames(static_cast<int>(s / dt + 0.5f), dt); }

    engine::Node& node(const std::string& path) const {
        engine::Node* n = scene_->find(path);
        if (!n) throw std::runtime_error("no node at " + path);
        return *n;
    }
    bool shown(const std::string& path) const { return node(path).active_in_hierarchy(); }
    const std::string& text(const std::string& path) const {
        const engine::Text* t = node(path).get_component<engine::Text>();
        if (!t) throw std::runtime_error("no text at " + path);
        return t->text;
    }
    /// Presses the button at `path` as a finger would; a hidden or missing button fails the test.
    void press(const std::string& path) {
        engine::Node& n = node(path);
        engine::Button* b = n.get_component<engine::Button>();
        ASSERT_NE(b, nullptr) << path << " has no button";
        ASSERT_TRUE(n.active_in_hierarchy()) << path << " is hidden";
        ASSERT_TRUE(b->interactable) << path << " is not pressable";
        b->click();
        scene_->frame(dt);
    }

    Brandor::App& forge() const { return *Brandor::App::Instance(); }
    AppGame& app() const { return *AppGame::Instance(); }
    bool battle_open() const { return app().ui_game && app().ui_game->node().active_in_hierarchy(); }

    /// The number a hub total line shows after its label ("生命: 599.6" -> 599.6).
    float shown_total(int index) const {
        const std::string& t = text("ui/forge_main/values/txt_main_value" + std::to_string(index));
        return std::stof(t.substr(t.find(": ") + 2));
    }

    std::optional<TempData> data_;
    std::unique_ptr<engine::Scene> scene_;
};

struct LanguageCase {
    const char* name;
    bool english;
    const char* fresh_level;  // the hub's level line on a fresh install
    const char* fresh_hp;     // its hit-point total
};

class ForgeFirstRun : public ForgeFlow, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(ForgeFirstRun, FromTheCoverThroughTheForgeIntoBattle) {
    const LanguageCase& c = GetParam();
    build(c.english);
    press("ui/ui_logo/btn_agree");
    press("ui/ui_cover/btn_start");
    run_seconds(4.5f);  // the intro plays once, then the transition opens the hub
    ASSERT_TRUE(shown("ui/forge_main"));
    EXPECT_EQ(text("ui/forge_main/level/txt_total_lv"), c.fresh_level);
    EXPECT_EQ(text("ui/forge_main/values/txt_main_value1"), c.fresh_hp);

    // The bar opens the map select over the home screen. No weapon and nothing worn: the shelter
    // refuses and says what is missing, first the weapon, then (with one equipped) the hit points.
    press("ui/forge_main/bar/btn_battle");
    ASSERT_TRUE(shown("ui/ui_map"));
    EXPECT_TRUE(shown("ui/ui_main"));
    EXPECT_FALSE(shown("ui/forge_main"));
    press("ui/ui_map/btn_map0");
    EXPECT_FALSE(battle_open());
    EXPECT_TRUE(shown("ui/ui_map_warn/txt_no_weapon"));
    press("ui/ui_map_warn/btn_ok");
    press("ui/ui_map/btn_close");
    press("ui/ui_main/btn_main0");  // a weapon draw for the 200 coins of a fresh purse
    run_seconds(0.5f);
    press("ui/ui_get/btn_ok");
    press("ui/ui_main/btn_main5");
    press("ui/ui_main/ui_weapon/list/content/home_weapon_card");
    press("ui/ui_main/ui_weapon/btn_equip");
    press("ui/ui_main/ui_weapon/btn_close");
    press("ui/ui_main/btn_main4");
    press("ui/ui_map/btn_map0");
    EXPECT_FALSE(battle_open());
    EXPECT_TRUE(shown("ui/ui_map_warn/txt_no_hp"));
    press("ui/ui_map_warn/btn_ok");
    press("ui/ui_map/btn_close");
    press("ui/ui_main/top/btn_back");
    ASSERT_TRUE(shown("ui/forge_main"));

    // Strike until every slot is worn: the first item is dismantled, then whatever fits an empty
    // slot is equipped and whatever is already worn is replaced.
    int equipped = 0, replaced = 0, dismantled = 0;
    const int hammers = Brandor::App::total_power;
    int strikes = 0;
    while ((forge().equipManager.equip_list.size() < 6 || replaced == 0) && strikes < 100) {
        press("ui/forge_main/btn_datie");
        ++strikes;
        run_seconds(1.2f);
        ASSERT_TRUE(shown("ui/ui_forge_get")) << "strike " << strikes << " opened no offer";
        const Brandor::UI_Get& get = *forge().ui_get;
        const bool worn = get.hasEquipIndex() >= 0;
        EXPECT_EQ(shown("ui/ui_forge_get/card1"), worn);
        const auto before = forge().equipManager.equip_list;
        if (dismantled == 0) {
            press("ui/ui_forge_get/btn_fenjie");
            ++dismantled;
            EXPECT_EQ(forge().equipManager.equip_list, before) << "dismantling keeps the inventory";
        } else if (!worn) {
            press("ui/ui_forge_get/btn_equip");
            ++equipped;
        } else {
            const Brandor::EquipData offered = get.get_equip_data();
            const auto at = static_cast<std::size_t>(get.hasEquipIndex());
            press("ui/ui_forge_get/btn_change");
            ++replaced;
            ASSERT_EQ(forge().equipManager.equip_list.size(), before.size());
            EXPECT_EQ(forge().equipManager.equip_list[at].equip_type, offered.equip_type) << "in the worn one's place";
        }
        EXPECT_FALSE(shown("ui/ui_forge_get"));
        run_seconds(0.3f);
    }
    ASSERT_EQ(forge().equipManager.equip_list.size(), 6u) << "after " << strikes << " strikes";
    EXPECT_EQ(equipped, 6);
    EXPECT_GE(replaced, 1);
    EXPECT_EQ(dismantled, 1);
    EXPECT_EQ(Brandor::App::total_power, hammers - strikes);
    for (int type = 0; type < 6; ++type) {
        const std::string slot = "ui/forge_main/slot" + std::to_string(type);
        EXPECT_TRUE(shown(slot + "/img_equip")) << slot;
        EXPECT_FALSE(shown(slot + "/txt_name")) << slot;
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(text("ui/forge_main/values/txt_main_value" + std::to_string(i)),
                  Brandor::ForgeText::main_value(i, forge().getTotalValue(i), c.english));

    // A filled slot opens its detail panel.
    press("ui/forge_main/slot0");
    EXPECT_TRUE(shown("ui/ui_forge_info"));
    press("ui/ui_forge_info/btn_close");
    EXPECT_FALSE(shown("ui/ui_forge_info"));

    // Into battle: the hero fights with what the hub shows, truncated.
    press("ui/forge_main/bar/btn_battle");
    press("ui/ui_map/btn_map0");
    run_seconds(0.5f);
    ASSERT_TRUE(battle_open());
    EXPECT_FALSE(shown("ui/forge_main"));
    EXPECT_GT(AppGame::base_hp_add, 0);
    EXPECT_EQ(AppGame::base_atk_add, static_cast<int>(shown_total(0)));
    EXPECT_EQ(AppGame::base_hp_add, static_cast<int>(shown_total(1)));
    EXPECT_EQ(AppGame::base_def_add, static_cast<int>(shown_total(2)));
    EXPECT_EQ(AppGame::game_fight_index, 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, ForgeFirstRun,
                         ::testing::Values(LanguageCase{"chinese", false, "1级·学徒", "生命: 0"},
                                           LanguageCase{"english", true, "Lv.1·Apprentice", "HP: 0"}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// ---- Quick battles --------------------------------------------------------------------------------

struct QuickCase {
    const char* name;
    const char* stored_equipment;  // "EquipManager" before the start; empty: a fresh install
    bool starter_set;              // the hero wears the starter set (else the forge's totals)
};

class ForgeQuickBattle : public ForgeFlow, public ::testing::WithParamInterface<QuickCase> {};

TEST_P(ForgeQuickBattle, TheStarterSetDressesOnlyAHeroWhoWearsNothing) {
    const QuickCase& c = GetParam();
    build(false, 0, c.stored_equipment);
    run_seconds(0.5f);
    ASSERT_TRUE(battle_open());
    if (c.starter_set) {
        EXPECT_EQ(AppGame::base_atk_add, 40);
        EXPECT_EQ(AppGame::base_hp_add, 400);
        EXPECT_EQ(AppGame::base_def_add, 10);
    } else {
        ASSERT_FALSE(forge().equipManager.equip_list.empty());
        EXPECT_EQ(AppGame::base_atk_add, static_cast<int>(forge().getTotalValue(0)));
        EXPECT_EQ(AppGame::base_hp_add, static_cast<int>(forge().getTotalValue(1)));
        EXPECT_EQ(AppGame::base_def_add, static_cast<int>(forge().getTotalValue(2)));
        EXPECT_NE(AppGame::base_hp_add, 400);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Inventories, ForgeQuickBattle,
    ::testing::Values(QuickCase{"fresh_install", "", true},
                      QuickCase{"a_helmet_worn",
                                R"({"equip_list":[{"equip_lv":3,"equip_type":1,"equip_index":0,"battle_index":-1,)"
                                R"("buff_index":-1,"equip_quality":1,"is_new_get":0}]})",
                                false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
