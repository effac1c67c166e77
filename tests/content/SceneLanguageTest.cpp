// The scene as the app builds it with English chosen: every text widget the builders make, and
// every text the screens write when they are shown (the boxes over the battle, the level-up
// choice, the big-wave banner), is in English. With Chinese chosen the same walk finds Chinese,
// so the check sees what it looks for.
//
// Texts without an English form are listed in kNoEnglishForm: the settings box names Chinese in
// its own script, so that a player who reads no English finds it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Brandor/App.h"
#include "Brandor/UI/UI_Main.h"
#include "Kestrik/battle/UI_Game.h"
#include "Kestrik/core/AppGame.h"
#include "Kestrik/screens/UI_Cg.h"
#include "Kestrik/screens/UI_Cover.h"
#include "Kestrik/screens/UI_End.h"
#include "Kestrik/screens/UI_LevelUp.h"
#include "Kestrik/screens/UI_Main.h"
#include "Kestrik/screens/UI_Map.h"
#include "Kestrik/screens/UI_Video.h"
#include "Kestrik/screens/UI_Pause.h"
#include "Kestrik/screens/UI_Relive.h"
#include "Kestrik/screens/UI_TS.h"
#include "Kestrik/screens/UI_Teach.h"
#include "TempData.h"
#include "WholeGame.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Ui.h"
#include "scene/GameScene.h"

namespace {

// Node paths of texts that exist in Chinese only.
const std::set<std::string> kNoEnglishForm = {"ui/ui_main/ui_settings/language/btn_ch/label",
                                              "ui/ui_pause/ui_settings/language/btn_ch/label"};

/// Whether a UTF-8 text holds a CJK ideograph, CJK punctuation or a full-width form.
bool has_chinese(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::uint32_t cp = b;
        std::size_t n = 1;
        if (b >= 0xF0) {
            cp = b & 0x07u;
            n = 4;
        } else if (b >= 0xE0) {
            cp = b & 0x0Fu;
            n = 3;
        } else if (b >= 0xC0) {
            cp = b & 0x1Fu;
            n = 2;
        }
        for (std::size_t k = 1; k < n && i + k < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
        i += n;
        if ((cp >= 0x3000 && cp <= 0x303F) || (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) ||
            (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF))
            return true;
    }
    return false;
}

class SceneLanguageTest : public ::testing::Test {
protected:
    static constexpr float dt = 1.0f / 60.0f;

    void TearDown() override {
        scene_.reset();
        data_.reset();
        AppGame::language_english = false;
    }

    /// Builds the game as the app does with `--lang` and, for `battle` >= 0, `--battle`, and runs
    /// the first frames (start-up, the tables, the battle's opening).
    void build(bool english, int battle = -1) {
        scene_.reset();
        data_.reset();
        data_.emplace("language");
        engine::shared_random().seed(3);
        content::GameSetup setup = whole_game_setup(*data_);
        setup.english = english;
        setup.battle = battle;
        build_whole_game(scene_, setup);
        frames(3);
    }

    void frames(int n) { scene_->run_frames(n, dt); }

    /// Every text widget of the scene, shown or not, that holds Chinese: "path: text".
    std::vector<std::string> chinese_texts() const {
        std::vector<engine::Text*> texts;
        scene_->root().get_components_in_children(texts, true);
        std::vector<std::string> out;
        for (const engine::Text* t : texts) {
            if (!has_chinese(t->text) || kNoEnglishForm.count(t->node().path())) continue;
            out.push_back(t->node().path() + ": " + t->text);
        }
        return out;
    }

    static std::string listed(const std::vector<std::string>& lines) {
        std::string s;
        for (const std::string& l : lines) s += "\n  " + l;
        return s;
    }

    AppGame& app() const { return *AppGame::Instance(); }

    std::optional<TempData> data_;
    std::unique_ptr<engine::Scene> scene_;
};

TEST_F(SceneLanguageTest, TheWalkFindsChineseWhenChineseIsChosen) {
    EXPECT_TRUE(has_chinese("升级！"));
    EXPECT_TRUE(has_chinese("！"));  // full-width punctuation alone
    EXPECT_FALSE(has_chinese("v0.1 · offline"));
    build(false);
    EXPECT_FALSE(chinese_texts().empty());
}

TEST_F(SceneLanguageTest, EveryScreenOfTheMenusIsInEnglish) {
    build(true);
    EXPECT_TRUE(chinese_texts().empty()) << "as built:" << listed(chinese_texts());

    // Each screen shown in turn, so that what it writes when it opens is walked too.
    app().ui_cover->show();
    frames(1);
    app().ui_cg->show();
    frames(1);
    app().ui_teach->show();
    frames(1);
    if (Brandor::App* forge = Brandor::App::Instance(); forge && forge->ui_main) forge->ui_main->show();
    frames(1);
    app().ui_main->show();
    frames(1);
    engine::Node* map_node = scene_->find("ui/ui_map");
    ASSERT_NE(map_node, nullptr);
    UI_Map* map = map_node->get_component<UI_Map>();
    ASSERT_NE(map, nullptr);
    map->show();
    frames(1);
    for (int prompt : {0, 1, 2, 3, 4}) {
        map->ui_video->show(prompt);
        frames(1);
        EXPECT_TRUE(chinese_texts().empty()) << "with prompt " << prompt << ":" << listed(chinese_texts());
    }
    EXPECT_TRUE(chinese_texts().empty()) << "with the screens shown:" << listed(chinese_texts());
}

TEST_F(SceneLanguageTest, TheBattleItsBoxesAndTheLevelUpChoiceAreInEnglish) {
    build(true, 0);
    UI_Game& game = *app().ui_game;
    ASSERT_TRUE(game.node().active_in_hierarchy()) << "the battle is open";
    EXPECT_TRUE(chinese_texts().empty()) << "as built:" << listed(chinese_texts());

    ASSERT_NE(game.img_big_bo, nullptr);
    game.img_big_bo->set_active(true);
    ASSERT_NE(game.ui_levelup, nullptr);
    game.ui_levelup->show();
    frames(1);
    EXPECT_TRUE(chinese_texts().empty()) << "with the level-up choice:" << listed(chinese_texts());
    game.ui_levelup->closeUI();

    app().ui_pause->show();
    frames(1);
    app().ui_relive->show();
    frames(1);
    app().ui_ts->show("Not enough gold coins");
    frames(1);
    app().ui_end->show();
    frames(1);
    EXPECT_TRUE(chinese_texts().empty()) << "with the boxes shown:" << listed(chinese_texts());
}

}  // namespace
