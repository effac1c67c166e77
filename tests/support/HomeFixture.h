#pragma once
// The whole application scene as the app builds it (content::build_game), on a temporary data
// directory, a seeded generator and a recording host, for a returning player: the consent was
// given and the intro seen, so the cover's start leads to the forge hub; every reward video asked
// for is watched to the end. open_home() goes from
// the cover through the hub's "camp" button to the home screen. Buttons are pressed by node path
// with a pointer tap at their place, so a button under another screen or scrolled out of its
// list cannot be pressed; restart() builds the scene again over the same stored settings.
#include <gtest/gtest.h>

#include <memory>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Brandor/App.h"
#include "Kestrik/core/AdsManager.h"
#include "Kestrik/core/AppGame.h"
#include "Kestrik/screens/ImgWeapon.h"
#include "Kestrik/screens/UI_Main.h"
#include "Kestrik/screens/UI_Weapon.h"
#include "TempData.h"
#include "WholeGame.h"
#include "engine/Host.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Ui.h"
#include "scene/GameScene.h"

class HomeTest : public ::testing::Test {
protected:
    static constexpr float dt = 0.02f;  // one fixed step per frame

    void SetUp() override {
        data_.emplace("home");
        engine::set_log_to_stderr(false);
        AppGame::language_english = false;
        AppGame::has_agree = 1;
        AppGame::is_show_cg = 1;
    }

    void TearDown() override {
        teardown_scene();
        data_.reset();
        AppGame::language_english = false;
        engine::set_log_to_stderr(true);
    }

    /// Builds the scene (English with `english`, as --lang does; unset: the stored language),
    /// seeds the generator and runs the first frame.
    void build(std::optional<bool> english = false, std::uint64_t seed = 7) {
        teardown_scene();
        engine::shared_random().seed(seed);
        content::GameSetup setup = whole_game_setup(*data_);
        setup.english = english;
        setup.date_source = [this] { return date_source(); };
        build_whole_game(scene_, setup, &host_);  // every reward video watched to the end
        scene_->frame(dt);
        app = AppGame::Instance();
        forge = Brandor::App::Instance();
        home = app->ui_main;
    }

    /// The cover's start, the transition to the hub, the hub's camp button.
    void open_home() {
        press("ui/ui_cover/btn_start");
        run_seconds(1.5f);
        press("ui/forge_main/bar/btn_home");
        run_frames(2);
        ASSERT_TRUE(shown("ui/ui_main")) << "the hub's camp button opens the home screen";
    }

    /// A later run of the app over the same stored settings, at the home screen.
    void restart(std::optional<bool> english = false) {
        teardown_scene();
        data_->reopen();
        build(english);
        open_home();
    }

    void run_frames(int n) { scene_->run_frames(n, dt); }
    void run_seconds(float s) { run_frames(static_cast<int>(s / dt + 0.5f)); }

    engine::Node* node(const std::string& path) const { return scene_->find(path); }
    bool shown(const std::string& path) const {
        const engine::Node* n = node(path);
        return n && n->active_in_hierarchy();
    }
    std::string text(const std::string& path) const {
        const engine::Node* n = node(path);
        const auto* t = n ? n->get_component<engine::Text>() : nullptr;
        return t ? t->text : "<no text at " + path + ">";
    }

    /// Taps the canvas point `p` (a press and a release in one frame).
    void tap(engine::Vec2 p) {
        scene_->input().push_pointer({engine::PointerPhase::Down, p});
        scene_->input().push_pointer({engine::PointerPhase::Up, p});
        run_frames(1);
    }
    /// Drags from `from` by `by` in small steps, as a finger does, and lets go.
    void drag(engine::Vec2 from, engine::Vec2 by) {
        engine::Input& in = scene_->input();
        in.push_pointer({engine::PointerPhase::Down, from});
        run_frames(1);
        constexpr int steps = 8;
        for (int k = 1; k <= steps; ++k) {
            in.push_pointer({engine::PointerPhase::Move, from + by * (static_cast<float>(k) / steps)});
            run_frames(1);
        }
        in.push_pointer({engine::PointerPhase::Up, from + by});
        run_frames(1);
    }
    static engine::Vec2 centre(const engine::Node& n) { return engine::UiSystem::layout_of(n).center; }

    /// Taps the middle of the button at `path`, which must be shown, and runs a frame.
    void press(const std::string& path) {
        engine::Node* n = node(path);
        ASSERT_NE(n, nullptr) << path;
        ASSERT_TRUE(n->active_in_hierarchy()) << path << " is not shown";
        ASSERT_NE(n->get_component<engine::Button>(), nullptr) << path << " is not a button";
        tap(centre(*n));
    }

    /// Into battle on the first map from the home screen: the battle button, then the first map
    /// when the button opens the map select.
    void start_battle() {
        press("ui/ui_main/btn_main4");
        if (shown("ui/ui_map")) press("ui/ui_map/btn_map0");
        run_frames(3);
    }

    // ---- The weapon screen ------------------------------------------------------------------------
    UI_Weapon& weapons() const { return *home->ui_weapon; }
    std::vector<ImgWeapon*> cards() const { return weapons().cards(); }
    static bool marked(const engine::Node* n) { return n && n->active_in_hierarchy(); }
    void press_card(std::size_t i) {
        std::vector<ImgWeapon*> all = cards();
        ASSERT_LT(i, all.size());
        tap(centre(all[i]->node()));
    }
    /// Gives the inventory `levels.size()` weapons of kind i % 4 at those levels, stored.
    void own_weapons(const std::vector<int>& levels) {
        app->weaponManager.init();
        for (std::size_t i = 0; i < levels.size(); ++i)
            app->weaponManager.weapon_list.push_back({static_cast<int>(i % 4), levels[i], false});
        app->saveWeaponData();
    }
    /// Indices of the equipped weapons in the stored inventory, as a restarted app reads it.
    std::vector<std::size_t> stored_equipped() const {
        std::string error;
        std::optional<WeaponManager> m = WeaponManager::parse(Prefs::get_string(AppGame::weapon_key), error);
        std::vector<std::size_t> out;
        if (!m) return out;
        for (std::size_t i = 0; i < m->weapon_list.size(); ++i)
            if (m->weapon_list[i].is_equip) out.push_back(i);
        return out;
    }

    /// Today for the daily sign-in of the scenes build() makes.
    std::function<AppGame::LocalDate()> date_source = [] { return AppGame::LocalDate{5, 12}; };
    std::optional<TempData> data_;
    engine::RecordingHost host_;
    std::unique_ptr<engine::Scene> scene_;
    AppGame* app = nullptr;
    Brandor::App* forge = nullptr;
    UI_Main* home = nullptr;

private:
    void teardown_scene() {
        host_.detach();
        scene_.reset();
    }
};
