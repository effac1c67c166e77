#pragma once
// A battle on a map, built with the real builders: the survival game's root and table loader,
// placeholder end, revive and pause screens, the tutorial page, and the battle screen with every
// actor template and the hero. Temporary data directory, seeded generator, one fixed step of
// 0.02 s per frame.
//
//   class MyTest : public BattleTest {};
//   TEST_F(MyTest, Something) {
//       open(0);                 // AppGame::startGame(0) after start-up, tutorial already seen
//       sturdy_hero();           // lots of hit points, so the battle does not end by accident
//       run_seconds(3);
//       EXPECT_EQ(count(game->sp_layer, "game_enemy"), ...);
//   }
//
// use_tables() swaps a map's wave or enemy table for a small hand-made one before open().
#include <gtest/gtest.h>

#include "KestrikFixture.h"
#include "TempData.h"
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Common/Prefs.h"
#include "Kestrik/core/AppGame.h"
#include "Kestrik/data/CsvManager.h"
#include "Kestrik/enemies/EnemyGame.h"
#include "Kestrik/screens/UI_End.h"
#include "Kestrik/battle/UI_Game.h"
#include "Kestrik/screens/UI_Pause.h"
#include "Kestrik/screens/UI_Teach.h"
#include "Kestrik/hero/SpRole.h"
#include "Kestrik/screens/UI_Relive.h"
#include "engine/Audio.h"
#include "engine/Host.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/Ui.h"
#include "scene/BattleScreen.h"

class BattleTest : public KestrikTest {
protected:
    static constexpr float dt = 0.02f;  // one fixed step per frame

    void SetUp() override {
        KestrikTest::SetUp();
        data_.emplace("battle");
        engine::shared_random().seed(20240607);
        build();
    }

    void TearDown() override {
        host_.detach();
        scene_.reset();
        data_.reset();
    }

    /// The scene up to the end of the first frame: tables read, start screens up, battle hidden.
    void build() {
        scene_ = std::make_unique<engine::Scene>();
        scene_->set_audio(&audio_);
        host_.attach(*scene_);
        engine::Node& root = scene_->root();
        app = &root.add_child("kestrik").add_component<AppGame>();
        csv = &root.add_child("csv").add_component<CsvManager>();
        csv->load_assets(std::filesystem::path(KESTRIK_CONTENT_DIR) / "tables" / "kestrik");
        engine::Node& world = root.add_child("world");
        engine::Node& ui = root.add_child("ui");
        ui.add_component<engine::Canvas>();
        game = &content::build_battle_screen(*scene_, world, ui);
        app->ui_end = &screen<UI_End>(ui, "end");
        app->ui_relive = &screen<UI_Relive>(ui, "relive");
        app->ui_pause = &screen<UI_Pause>(ui, "pause");
        app->ui_teach = &screen<UI_Teach>(ui, "teach");
        scene_->flush_awakes();
        scene_->frame(dt);
        role = game->sp_role;
    }

    /// One wave step of a hand-made wave table; every lane idle unless set.
    struct WaveStep {
        std::string str0 = "x", str1 = "x";
        std::string time0 = "x", time1 = "x";
        std::string big = "x";
        std::string hp_bs = "1", atk_bs = "1";
    };
    /// A wave table in the shipped layout (column s + 1 is step s); steps not given are idle.
    static std::string wave_table(std::vector<WaveStep> steps) {
        steps.resize(10);
        std::string rows[8] = {"step_time", "enemy_add_str0", "enemy_add_str1", "hp_bs",
                               "atk_bs",    "enemy_add_time0", "enemy_add_time1", "big_bo_num"};
        for (const WaveStep& s : steps) {
            const std::string cells[8] = {"60", s.str0, s.str1, s.hp_bs, s.atk_bs, s.time0, s.time1, s.big};
            for (int r = 0; r < 8; ++r) rows[r] += "," + cells[r];
        }
        std::string text = "field,s0,s1,s2,s3,s4,s5,s6,s7,s8,s9\r\nheader\r\n";
        for (int r = 0; r < 8; ++r) text += rows[r] + (r < 7 ? "\r\n" : "");
        return text;
    }

    /// Replaces a table of the loader, as if the file held `text` (CRLF line ends).
    void use_battle_table(int map, const std::string& text) {
        csv->battle_data[static_cast<std::size_t>(map)] = CsvTable::parse(text, "battle_test.csv");
    }
    void use_enemy_table(int map, const std::string& text) {
        csv->enemy_data[static_cast<std::size_t>(map)] = CsvTable::parse(text, "enemy_test.csv");
    }

    /// Opens a battle as the map screen does. `tutorial_seen` false leaves first_game at 0.
    void open(int map, bool tutorial_seen = true) {
        if (tutorial_seen) AppGame::first_game = 1;
        app->startGame(map);
    }

    /// Enough hit points that nothing in a test ends the battle by accident.
    void sturdy_hero(int hp = 100000000) {
        AppGame::base_hp_add = hp;
        game->dealUI();
    }

    /// A map with no spawn lanes and a sturdy hero: only the enemies a test makes are on the field.
    void open_quiet(int map = 0) {
        use_battle_table(map, wave_table({}));
        open(map);
        sturdy_hero();
    }

    void run_steps(int n) { scene_->run_frames(n, dt); }
    void run_seconds(float s) { run_steps(static_cast<int>(s / dt + 0.5f)); }

    /// Live children of `layer` with `tag` (not counting those marked for removal).
    static int count(const engine::Node* layer, const std::string& tag) {
        int n = 0;
        for (const auto& c : layer->children())
            if (c->compare_tag(tag) && !c->destroyed()) ++n;
        return n;
    }
    std::vector<EnemyGame*> enemies() const {
        std::vector<EnemyGame*> out;
        for (const auto& c : game->sp_layer->children())
            if (c->compare_tag("game_enemy") && !c->destroyed())
                if (auto* e = c->get_component<EnemyGame>()) out.push_back(e);
        return out;
    }
    /// Kills every enemy on the sprite layer with one hit each.
    void kill_all() {
        for (EnemyGame* e : enemies()) e->addHit(e->enemy_hp + 1, 0);
    }
    static bool shown(const engine::Component* c) { return c && c->node().active_in_hierarchy(); }

    template <class T>
    static T& screen(engine::Node& parent, const char* name) {
        return parent.add_child(name).add_component<T>();
    }

    engine::Scene& scene() { return *scene_; }

    std::optional<TempData> data_;
    engine::RecordingHost host_;
    engine::NullAudio audio_;
    std::unique_ptr<engine::Scene> scene_;

    AppGame* app = nullptr;
    CsvManager* csv = nullptr;
    UI_Game* game = nullptr;
    SpRole* role = nullptr;
};
