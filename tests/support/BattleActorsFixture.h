#pragma once
// A real battle on map 0, built by the battle screen builder on a plain scene, for the tests of
// the battle's actors (enemies, projectiles, pick-ups, hazards and effects).
//
// The wave lanes are switched off so that nothing is born unless a test asks for it, the hero is
// pinned in place at the origin (a crowd cannot push it away, so contacts stay put) and has
// plenty of health, and enemy rows are added by the test itself (the last row of a kind wins),
// which keeps the tests independent of the shipped balance.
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
#include "Kestrik/battle/BattleLayers.h"
#include "Kestrik/battle/BulletGame.h"
#include "Kestrik/data/CsvManager.h"
#include "Kestrik/enemies/EnemyGame.h"
#include "Kestrik/battle/UI_Game.h"
#include "Kestrik/battle/SpItem.h"
#include "Kestrik/hero/SpRole.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/Ui.h"
#include "scene/BattleScreen.h"

namespace battle_test {

namespace fs = std::filesystem;
using engine::Vec2;
using engine::Vec3;

class BattleActorsTest : public KestrikTest {
protected:
    static constexpr float dt = 0.02f;  // one fixed step per frame

    void SetUp() override {
        KestrikTest::SetUp();
        data_.emplace("actors");
        engine::shared_random().seed(4242);
        Prefs::set_int("first_game", 1);
        Prefs::set_int("is_sound", 0);

        scene = std::make_unique<engine::Scene>();
        engine::Node& root = scene->root();
        csv = &root.add_child("csv").add_component<CsvManager>();
        csv->load_assets(fs::path(KESTRIK_CONTENT_DIR) / "tables" / "kestrik");
        scene->flush_awakes();
        csv->ReadData();
        engine::Node& world = root.add_child("world");
        engine::Node& canvas = root.add_child("ui");
        canvas.add_component<engine::Canvas>();
        game = &content::build_battle_screen(*scene, world, canvas);
        game->show(0);
        quiet();
        hero = game->sp_role;
        if (auto* b = hero->node().get_component<engine::Body>()) b->is_static = true;
        AppGame::base_hp_add = 100000;
        AppGame::base_def_add = 0;
        AppGame::base_atk_add = 10;
        AppGame::base_exp_add = 1;
        AppGame::base_money_add = 1;
        AppGame::base_wide_add = 1;
        AppGame::base_drop_add = 1;
    }

    void TearDown() override {
        scene.reset();
        data_.reset();
    }

    /// No lanes and plain multipliers: only what a test makes lives in the battle.
    void quiet() {
        game->battleData.enemy_add_str0 = "x";
        game->battleData.enemy_add_str1 = "x";
        game->battleData.big_bo_num = "x";
        game->battleData.hp_bs = 1;
        game->battleData.atk_bs = 1;
    }

    /// Adds an enemy-table row for `kind` (later rows win).
    void row(int kind, int hp, int atk, float speed_min, float speed_max) {
        EnemyData d;
        d.en_id = kind;
        d.en_hp = hp;
        d.en_atk = atk;
        d.speed_min = speed_min;
        d.speed_max = speed_max;
        game->enemyDataList.push_back(d);
    }
    void row(int kind, int hp, int atk, float speed = 0) { row(kind, hp, atk, speed, speed); }

    /// Makes an enemy of `kind` at `pos` the way the birth effect does.
    EnemyGame& spawn(int kind, Vec3 pos) {
        game->addGameEnemy(kind, pos);
        engine::Node* last = nullptr;
        for (auto& ch : game->sp_layer->children())
            if (ch->compare_tag("game_enemy") && !ch->destroyed()) last = ch.get();
        EXPECT_NE(last, nullptr);
        return *last->get_component<EnemyGame>();
    }

    void steps(int n) { scene->run_frames(n, dt); }
    void seconds(float s) { steps(static_cast<int>(s / dt + 0.5f)); }

    /// Live (not marked) children of `layer` with `tag`.
    static int count(const engine::Node* layer, const std::string& tag) { return UI_Game::countTagged(layer, tag); }
    /// Live children of `layer` made from the template `name`.
    static std::vector<engine::Node*> made_from(const engine::Node* layer, const std::string& name) {
        std::vector<engine::Node*> out;
        for (auto& ch : layer->children())
            if (ch->name() == name && !ch->destroyed()) out.push_back(ch.get());
        return out;
    }
    static bool alive(const engine::NodeRef& n) { return static_cast<bool>(n); }

    /// The hero's health lost so far.
    static int damage_taken() { return AppGame::game_del_hp; }

    /// Registers (once) a hero-side projectile of the skills' kind: a small trigger with a body.
    engine::Template hero_shot() {
        if (auto t = scene->get_template("test_hero_shot")) return t;
        return scene->register_template("test_hero_shot", [](engine::Node& root) {
            root.set_tag("bullet");
            auto& b = root.add_component<BulletGame>();
            b.bullet_us = true;
            root.add_component<engine::Body>().mass = 1;
            auto& c = root.add_component<engine::Collider>();
            c.radius = 0.2f;
            c.is_trigger = true;
            c.layer = BattleLayers::HeroShot;
            engine::Node& img = root.add_child("img");
            b.img_bullet = &img;
        });
    }
    /// A hero-side projectile of `kind` at `pos`, set up as an emitter does.
    BulletGame& shoot(int kind, Vec3 pos, int atk, int can_through = 0) {
        engine::Node& n = scene->instantiate(hero_shot(), *game->bullet_layer, pos);
        auto& b = *n.get_component<BulletGame>();
        b.bullet_index = kind;
        b.init(true);
        b.bullet_atk = atk;
        b.can_through = can_through;
        return b;
    }
    /// A boundary piece of the map at `pos`.
    engine::Node& side(Vec3 pos, Vec2 size) {
        engine::Node& n = game->game_bg->add_child("test_side");
        n.set_tag("side");
        n.set_local_position(pos);
        auto& c = n.add_component<engine::Collider>();
        c.shape = engine::ShapeType::Box;
        c.size = size;
        c.layer = BattleLayers::Wall;
        scene->flush_awakes();
        return n;
    }

    std::unique_ptr<engine::Scene> scene;
    CsvManager* csv = nullptr;
    UI_Game* game = nullptr;
    SpRole* hero = nullptr;

private:
    std::optional<TempData> data_;
};

}  // namespace battle_test
