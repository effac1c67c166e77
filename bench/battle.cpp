// The whole fixed step of a running battle: the controller's loop and spawn lanes, every enemy's
// chase and kind behaviour, the enemy projectiles and puddles, the pick-ups' attraction, the
// contacts between all of them and the hero, and the frame's routines and tweens. The battle is
// built by the real builders on map 0 with its shipped waves; a crowd of live enemies is put on
// the field around the hero, and projectiles and pick-ups are topped up every step so the load
// stays level while it is measured.
//
//   battle [--steps N] [--enemies A,B,...]   (default 500 measured steps for each of 250, 1000, 2000)
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "Kestrik/core/AppGame.h"
#include "Kestrik/data/CsvManager.h"
#include "Kestrik/battle/UI_Game.h"
#include "Kestrik/battle/SpItem.h"
#include "Kestrik/hero/SpRole.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Ui.h"
#include "scene/BattleScreen.h"

namespace {

int tagged(const engine::Node* layer, const char* tag) {
    int n = 0;
    for (const auto& c : layer->children()) n += c->compare_tag(tag) && !c->destroyed() ? 1 : 0;
    return n;
}

struct Figures {
    int enemies = 0, bullets = 0, items = 0;
    double mean_ms = 0, p50_ms = 0, p95_ms = 0, max_ms = 0;
    std::size_t colliders = 0, pairs = 0;
};

Figures run(int crowd, int steps) {
    engine::shared_random().seed(99);
    engine::Scene scene;
    engine::NullAudio audio;
    scene.set_audio(&audio);
    engine::Node& root = scene.root();
    auto& app = root.add_child("kestrik").add_component<AppGame>();
    auto& csv = root.add_child("csv").add_component<CsvManager>();
    csv.load_assets(std::filesystem::path(KESTRIK_CONTENT_DIR) / "tables" / "kestrik");
    engine::Node& world = root.add_child("world");
    engine::Node& ui = root.add_child("ui");
    ui.add_component<engine::Canvas>();
    UI_Game& game = content::build_battle_screen(scene, world, ui);
    scene.flush_awakes();
    scene.frame(0.02f);  // start-up: tables read, screens hidden
    AppGame::first_game = 1;
    app.startGame(0);
    AppGame::base_hp_add = 1 << 30;  // the hero stands whatever reaches it

    // The crowd: regular kinds of map 0 spread over the arena (chasers, runners, chargers and
    // shooters), so that all of their per-step work is in the figure.
    static const int kinds[] = {0, 0, 0, 1, 1, 1, 2, 3};
    const float span = content::kArenaHalf - 2;
    for (int i = 0; i < crowd; ++i) {
        engine::Random& rng = engine::shared_random();
        engine::Vec3 p{rng.range(-span, span), rng.range(-span, span), 0};
        game.addGameEnemy(kinds[static_cast<std::size_t>(i) % 8], p);
    }
    const int bullet_target = crowd / 4;  // aimed shots and puddles in the air or on the ground
    const int item_target = crowd / 2;    // pick-ups lying about
    auto top_up = [&] {
        engine::Random& rng = engine::shared_random();
        for (int b = tagged(game.bullet_layer, "bullet"); b < bullet_target; ++b) {
            engine::Vec3 p{rng.range(-span, span), rng.range(-span, span), 0};
            if (b % 2) game.addBullet_enemy3(p, 1);
            else game.addBullet_enemy5(p, 1);
        }
        for (int it = tagged(game.hun_layer, "item"); it < item_target; ++it) {
            engine::Vec3 p{rng.range(-span, span), rng.range(-span, span), 0};
            game.addItem(p, it % 7 == 0 ? SpItem::Money1 : SpItem::Exp1);
        }
    };

    top_up();
    for (int i = 0; i < 100; ++i) {  // let the crowd close in and the pairs settle
        top_up();
        scene.frame(0.02f);
    }

    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(steps));
    for (int i = 0; i < steps; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        top_up();
        scene.frame(0.02f);  // one fixed step, its contacts, the frame's updates and routines
        auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    Figures f;
    f.enemies = tagged(game.sp_layer, "game_enemy");
    f.bullets = tagged(game.bullet_layer, "bullet");
    f.items = tagged(game.hun_layer, "item");
    f.colliders = scene.physics().stats().colliders;
    f.pairs = scene.physics().stats().touching_pairs;
    double sum = 0;
    for (double v : ms) sum += v;
    f.mean_ms = sum / static_cast<double>(ms.size());
    std::sort(ms.begin(), ms.end());
    f.p50_ms = ms[ms.size() / 2];
    f.p95_ms = ms[ms.size() * 95 / 100];
    f.max_ms = ms.back();
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    int steps = 500;
    std::vector<int> crowds = {250, 1000, 2000};
    CLI::App cli{"The whole fixed step of a running battle on map 0"};
    cli.add_option("--steps", steps, "measured steps for each crowd")->check(CLI::Range(10, 1000000));
    cli.add_option("--enemies", crowds, "live enemies to keep on the field, one run each")
        ->check(CLI::PositiveNumber)
        ->delimiter(',');
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e) == 0 ? 0 : 2;  // help exits 0, a bad option 2
    }
    engine::set_log_to_stderr(false);
    std::printf("battle: whole fixed step of a running battle on map 0, %d measured steps each\n", steps);
    std::printf("%8s %8s %8s %9s %8s | %9s %9s %9s %9s | %12s\n", "enemies", "shots", "pickups", "colliders",
                "touching", "mean ms", "p50 ms", "p95 ms", "max ms", "us/enemy");
    for (int crowd : crowds) {
        Figures f = run(crowd, steps);
        std::printf("%8d %8d %8d %9zu %8zu | %9.3f %9.3f %9.3f %9.3f | %12.3f\n", f.enemies, f.bullets, f.items,
                    f.colliders, f.pairs, f.mean_ms, f.p50_ms, f.p95_ms, f.max_ms,
                    1000.0 * f.mean_ms / std::max(1, f.enemies));
    }
    std::printf("target: 1000 enemies in at most 2 ms per fixed step\n");
    return 0;
}
