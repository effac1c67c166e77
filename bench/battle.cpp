// The whole fixed step of a running battle: the controller's loop and spawn lanes, every enemy's
// chase and kind behaviour, the enemy projectiles and puddles, the pick-ups' attraction, the
// contacts between all of them and the hero, and the frame's routines and tweens. The battle is
// built by the real builders on map 0 with its shipped waves; a crowd of live enemies is put on
// the field around the hero, and projectiles and pick-ups are topped up every step so the load
// stays level while it is measured.
//
// Each crowd runs twice: at the game's crowding (everything inside the map's edges, so a bigger
// crowd is also a denser one) and at constant density (the field and its edges grown with the
// crowd, as dense as 1000 enemies on the map), where the work per enemy should not grow.
//
//   battle [--steps N] [--enemies A,B,...] [--density game|constant|both]
//          (default 500 measured steps for each of 500, 1000, 2000, 4000, both densities)
// A second table splits each crowd's mean step into the contact world's phases (as its stats
// time them) and the rest, the game's own work. The last line gives the process's peak resident
// memory: run one crowd alone to read its own.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>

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

// The thread's own processor time: on a shared machine wall time also counts the steps during
// which another process had the core.
double cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

struct Figures {
    int enemies = 0, bullets = 0, items = 0;
    double mean_ms = 0, p50_ms = 0, p95_ms = 0, max_ms = 0, cpu_mean_ms = 0;
    std::size_t colliders = 0, pairs = 0;
    // The contact world's phases, mean ms per step (the rest of the step is the game's own).
    double bodies_ms = 0, shapes_ms = 0, broad_ms = 0, separate_ms = 0, events_ms = 0, dispatch_ms = 0;
};

// The crowd whose field is the map itself: the reference of constant density.
constexpr int kReferenceCrowd = 1000;

// Scales the map's four edges about its centre by `grow` (their lengths too), so that a grown or
// shrunk field holds its crowd as the map does.
void grow_edges(engine::Node& battle, float grow) {
    for (const char* name : {"side_left", "side_right", "side_top", "side_bottom"}) {
        engine::Node* edge = battle.find(std::string("game_bg/") + name);
        if (!edge) continue;
        engine::Vec3 p = edge->local_position();
        edge->set_local_position({p.x * grow, p.y * grow, p.z});
        if (auto* c = edge->get_component<engine::Collider>()) c->size = {c->size.x * grow, c->size.y * grow};
    }
}

Figures run(int crowd, int steps, bool constant_density) {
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
    // At constant density the field's side grows with the square root of the crowd.
    const float grow =
        constant_density ? std::sqrt(static_cast<float>(crowd) / static_cast<float>(kReferenceCrowd)) : 1.0f;
    if (grow != 1.0f) grow_edges(game.node(), grow);
    const float span = (content::kArenaHalf - 2) * grow;
    for (int i = 0; i < crowd; ++i) {
        engine::Random& rng = engine::shared_random();
        engine::Vec3 p{rng.range(-span, span), rng.range(-span, span), 0};
        game.addGameEnemy(kinds[static_cast<std::size_t>(i) % 8], p);
    }
    const int bullet_target = crowd / 4;  // aimed shots and puddles in the air or on the ground
    const int item_target = crowd / 2;    // pick-ups lying about
    auto top_up_from = [&](int bullets_now, int items_now) {
        engine::Random& rng = engine::shared_random();
        for (int b = bullets_now; b < bullet_target; ++b) {
            engine::Vec3 p{rng.range(-span, span), rng.range(-span, span), 0};
            if (b % 2) game.addBullet_enemy3(p, 1);
            else game.addBullet_enemy5(p, 1);
        }
        for (int it = items_now; it < item_target; ++it) {
            engine::Vec3 p{rng.range(-span, span), rng.range(-span, span), 0};
            game.addItem(p, it % 7 == 0 ? SpItem::Money1 : SpItem::Exp1);
        }
    };
    auto top_up = [&] { top_up_from(tagged(game.bullet_layer, "bullet"), tagged(game.hun_layer, "item")); };

    top_up();
    for (int i = 0; i < 100; ++i) {  // let the crowd close in and the pairs settle
        top_up();
        scene.frame(0.02f);
    }
    // Counting the shots and pick-ups walks the layers' children, thousands of nodes: that is the
    // bench's own bookkeeping, so it runs before the clock starts; the spawns it asks for are timed.
    int bullets_now = 0, items_now = 0;
    auto count = [&] {
        bullets_now = tagged(game.bullet_layer, "bullet");
        items_now = tagged(game.hun_layer, "item");
    };

    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(steps));
    Figures f;
    double cpu_sum = 0;
    for (int i = 0; i < steps; ++i) {
        count();
        const double cpu0 = cpu_ms();
        auto t0 = std::chrono::steady_clock::now();
        top_up_from(bullets_now, items_now);
        scene.frame(0.02f);  // one fixed step, its contacts, the frame's updates and routines
        auto t1 = std::chrono::steady_clock::now();
        cpu_sum += cpu_ms() - cpu0;
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        const engine::PhysicsStats& ps = scene.physics().stats();
        f.bodies_ms += ps.ms_bodies;
        f.shapes_ms += ps.ms_shapes;
        f.broad_ms += ps.ms_broad;
        f.separate_ms += ps.ms_separate;
        f.events_ms += ps.ms_events;
        f.dispatch_ms += ps.ms_dispatch;
    }
    for (double* phase : {&f.bodies_ms, &f.shapes_ms, &f.broad_ms, &f.separate_ms, &f.events_ms, &f.dispatch_ms})
        *phase /= steps;
    f.cpu_mean_ms = cpu_sum / steps;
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
    std::vector<int> crowds = {500, 1000, 2000, 4000};
    std::string density = "both";
    CLI::App cli{"The whole fixed step of a running battle on map 0"};
    cli.add_option("--steps", steps, "measured steps for each crowd")->check(CLI::Range(10, 1000000));
    cli.add_option("--enemies", crowds, "live enemies to keep on the field, one run each")
        ->check(CLI::PositiveNumber)
        ->delimiter(',');
    cli.add_option("--density", density, "game: the map's own field; constant: the field grown with the crowd")
        ->check(CLI::IsMember({"game", "constant", "both"}));
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e) == 0 ? 0 : 2;  // help exits 0, a bad option 2
    }
    engine::set_log_to_stderr(false);
    std::printf("battle: whole fixed step of a running battle on map 0, %d measured steps each\n", steps);
    std::printf("wall ms: per step; cpu ms: the thread's processor time per step, and us/enemy from it\n");
    std::printf("%-9s %8s %8s %8s %9s %8s | %9s %9s %9s %9s | %9s %9s\n", "density", "enemies", "shots", "pickups",
                "colliders", "touching", "mean ms", "p50 ms", "p95 ms", "max ms", "cpu ms", "us/enemy");
    std::vector<std::pair<std::string, Figures>> all;
    for (const bool constant : {false, true}) {
        if (density != "both" && (density == "constant") != constant) continue;
        double at_reference = 0, at_largest = 0;
        int largest = 0;
        for (int crowd : crowds) {
            Figures f = run(crowd, steps, constant);
            all.emplace_back(constant ? "constant" : "game", f);
            const double per_enemy = 1000.0 * f.cpu_mean_ms / std::max(1, f.enemies);
            std::printf("%-9s %8d %8d %8d %9zu %8zu | %9.3f %9.3f %9.3f %9.3f | %9.3f %9.3f\n",
                        constant ? "constant" : "game", f.enemies, f.bullets, f.items, f.colliders, f.pairs, f.mean_ms,
                        f.p50_ms, f.p95_ms, f.max_ms, f.cpu_mean_ms, per_enemy);
            if (crowd == kReferenceCrowd) at_reference = per_enemy;
            if (crowd >= largest) largest = crowd, at_largest = per_enemy;
        }
        if (at_reference > 0 && largest > kReferenceCrowd)
            std::printf("%-9s us/enemy at %d over %d: %.2fx\n", constant ? "constant" : "game", largest,
                        kReferenceCrowd, at_largest / at_reference);
    }
    std::printf("\ncontact world, mean ms per step (wall): the rest of the step is the game's own\n");
    std::printf("%-9s %8s | %7s %7s %7s %8s %7s %8s | %7s %7s\n", "density", "enemies", "bodies", "shapes", "broad",
                "separate", "events", "dispatch", "physics", "rest");
    for (const auto& [name, f] : all) {
        const double physics =
            f.bodies_ms + f.shapes_ms + f.broad_ms + f.separate_ms + f.events_ms + f.dispatch_ms;
        std::printf("%-9s %8d | %7.3f %7.3f %7.3f %8.3f %7.3f %8.3f | %7.3f %7.3f\n", name.c_str(), f.enemies,
                    f.bodies_ms, f.shapes_ms, f.broad_ms, f.separate_ms, f.events_ms, f.dispatch_ms, physics,
                    f.mean_ms - physics);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory of this process: %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    std::printf("targets: 4000 enemies in at most 4 ms per fixed step; at constant density us/enemy at 4000 "
                "within 1.3x of 1000\n");
    return 0;
}
