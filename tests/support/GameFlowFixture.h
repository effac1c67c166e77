#pragma once
// The whole application scene as the app builds it (content::build_game), past the consent and
// the intro, on a temporary data directory, a seeded generator and a recording host that answers
// every reward video as watched. Tests drive it by pressing buttons by node path, as a player
// would, and step it one fixed step per frame.
//
//   open_battle(0);              // the hero ready (a weapon equipped, a starter set), map 0
//   win_battle();                // the outcome the battle loop hands to AppGame::resultGame
//   press("ui/ui_end/btn_ok");
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "Brandor/App.h"
#include "Kestrik/battle/UI_Game.h"
#include "Kestrik/core/AdsManager.h"
#include "Kestrik/core/AppGame.h"
#include "Kestrik/data/WeaponData.h"
#include "Kestrik/hero/SpRole.h"
#include "Kestrik/screens/UI_Cover.h"
#include "Kestrik/screens/UI_End.h"
#include "Kestrik/screens/UI_Main.h"
#include "Kestrik/screens/UI_Map.h"
#include "Kestrik/screens/UI_Pause.h"
#include "Kestrik/screens/UI_Relive.h"
#include "Kestrik/screens/UI_TS.h"
#include "KestrikFixture.h"
#include "TempData.h"
#include "WholeGame.h"
#include "engine/Host.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Ui.h"
#include "scene/GameScene.h"

class GameFlowTest : public KestrikTest {
protected:
    static constexpr float dt = 0.02f;

    void SetUp() override {
        KestrikTest::SetUp();
        data_.emplace("flow");
        engine::shared_random().seed(424242);
        engine::set_log_to_stderr(false);
        // A returning player: consent given and the intro seen, so the cover leads to the hub.
        AppGame::has_agree = 1;
        AppGame::is_show_cg = 1;
        build();
    }

    void TearDown() override {
        host_.detach();
        scene_.reset();
        data_.reset();
        engine::set_log_to_stderr(true);
    }

    void build() {
        host_.detach();
        build_whole_game(scene_, whole_game_setup(*data_), &host_);
        scene_->frame(dt);
        app = AppGame::Instance();
        game = app->ui_game;
    }

    void run_frames(int n) { scene_->run_frames(n, dt); }
    void run_seconds(float s) { run_frames(static_cast<int>(s / dt + 0.5f)); }

    engine::Node* node(const std::string& path) const { return scene_->find(path); }
    bool shown(const std::string& path) const {
        const engine::Node* n = node(path);
        return n && n->active_in_hierarchy();
    }
    /// Whether the button at `path` is shown and takes presses.
    bool pressable(const std::string& path) const {
        const engine::Node* n = node(path);
        const auto* b = n ? n->get_component<engine::Button>() : nullptr;
        return b && n->active_in_hierarchy() && b->interactable;
    }
    /// Presses the button at `path` as a tap would; fails the test when it cannot be pressed.
    void press(const std::string& path) {
        ASSERT_TRUE(pressable(path)) << path << " is not a shown, pressable button";
        node(path)->get_component<engine::Button>()->click();
        run_frames(1);
    }
    std::string text(const std::string& path) const {
        const engine::Node* n = node(path);
        const auto* t = n ? n->get_component<engine::Text>() : nullptr;
        return t ? t->text : "<no text at " + path + ">";
    }

    /// An equipped weapon and a starter set of hit points, as the forge and the weapon screen give.
    void ready_hero(bool weapon = true, bool hit_points = true) {
        app->weaponManager.weapon_list.clear();
        if (weapon) app->weaponManager.weapon_list.push_back(WeaponData{0, 0, true});
        if (hit_points) app->quick_battle_stats = AppGame::HeroStats{40, 400, 10};
        else app->quick_battle_stats.reset();
    }

    UI_Map& map_select() const { return *node("ui/ui_map")->get_component<UI_Map>(); }

    /// The map select over the home screen, as the forge's bar and the home screen open it.
    void open_map_select() {
        app->ui_cover->node().set_active(false);
        app->ui_main->show();
        map_select().show();
        run_frames(1);
    }

    /// A battle on `map` from the map select, the tutorial already seen.
    void open_battle(int map) {
        AppGame::first_game = 1;
        ready_hero();
        open_map_select();
        press("ui/ui_map/btn_map" + std::to_string(map));
    }

    /// The battle decided as the loop decides it; the result follows one second later.
    void win_battle() {
        game->game_is_win = UI_Game::Win;
        game->counter_win = 0;
        run_seconds(1.1f);
    }
    /// The hero's hit points gone: one second later the revive offer (or the loss).
    void kill_hero() {
        game->sp_role->beAttack(AppGame::base_hp_add * 100, 0);
        run_seconds(1.1f);
    }

    /// Runs until the transition has covered the screen, run its action and faded out.
    void finish_transition() { run_seconds(1.5f); }

    std::optional<TempData> data_;
    engine::RecordingHost host_;
    std::unique_ptr<engine::Scene> scene_;
    AppGame* app = nullptr;
    UI_Game* game = nullptr;
};
