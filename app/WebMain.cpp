#include "WebMain.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Kestrik/battle/UI_Game.h"
#include "Kestrik/core/AppGame.h"
#include "Kestrik/hero/SpRole.h"
#include "engine/Json.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Ui.h"

namespace web {

namespace {

// The one loop of the page: emscripten's callback takes no closure, so it lives here.
struct Loop {
    std::function<bool()> step;
    engine::Scene* scene = nullptr;
    std::vector<double> frame_ms;  // intervals between frames, while a benchmark window is open
    std::vector<double> work_ms;   // the app's own time in each of those frames
    double last_ms = 0;
    bool measuring = false;
    bool first = true;
    bool keep_hero_alive = false;  // under the benchmark's crowd
};
Loop loop;
std::string reply;  // the last answer handed to the page, alive until the next call

void one_frame() {
    const double t0 = emscripten_get_now();
    if (loop.keep_hero_alive) {  // health no blow of a frame can use up (a level-up resets it)
        AppGame::game_del_hp = 0;
        AppGame::base_hp_add = std::max(AppGame::base_hp_add, 1000000);
    }
    const bool go_on = loop.step();
    if (loop.measuring) {
        loop.frame_ms.push_back(t0 - loop.last_ms);
        loop.work_ms.push_back(emscripten_get_now() - t0);
    }
    loop.last_ms = t0;
    if (loop.first) {
        loop.first = false;
        EM_ASM({ if (Module.onAppStarted) Module.onAppStarted(); });
    }
    if (!go_on) {
        emscripten_cancel_main_loop();
        EM_ASM({ if (Module.onAppStopped) Module.onAppStopped(); });
    }
}

// Active screens of the UI canvas, bottom to top (its holders of sounds, with no children, are none).
std::vector<std::string> active_screens(const engine::Scene& scene) {
    std::vector<std::string> out;
    if (const engine::Node* ui = scene.find("ui"))
        for (const auto& child : ui->children())
            if (child->active_self() && child->child_count() > 0) out.push_back(child->name());
    return out;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

}  // namespace

void run_main_loop(std::function<bool()> step, engine::Scene& scene) {
    loop.step = std::move(step);
    loop.scene = &scene;
    loop.last_ms = emscripten_get_now();
    // 0: the browser's animation frames; true: leave main here without unwinding it.
    emscripten_set_main_loop(one_frame, 0, true);
    __builtin_unreachable();
}

}  // namespace web

extern "C" {

/// The app's state as JSON: the screens shown (bottom to top) and the top one, game time and
/// frame count, whether a battle is on, its clock (seconds left), its living enemies, the hero's
/// health and place.
EMSCRIPTEN_KEEPALIVE const char* kestrik_status() {
    using web::loop;
    engine::Json j = engine::Json::object();
    if (loop.scene) {
        const std::vector<std::string> screens = web::active_screens(*loop.scene);
        j["screens"] = screens;
        j["screen"] = screens.empty() ? std::string() : screens.back();
        j["game_time"] = loop.scene->time().game_time;
        j["frame"] = loop.scene->time().frame_count;
    }
    const UI_Game* game = UI_Game::Instance();
    j["battle"] = game && game->node().active_in_hierarchy();
    j["battle_clock"] = game ? game->GameTime : 0;
    j["enemies"] = game && game->sp_layer ? UI_Game::countTagged(game->sp_layer, "game_enemy") : 0;
    j["hp"] = AppGame::base_hp_add - AppGame::game_del_hp;
    j["hp_max"] = AppGame::base_hp_add;
    if (game && game->sp_role) {
        const engine::Vec3 p = game->sp_role->node().position();
        j["hero"] = {p.x, p.y};
    }
    web::reply = j.dump();
    return web::reply.c_str();
}

/// Where the node at a slash path sits, as fractions of the canvas from its top-left corner
/// (x, y of the centre, w, h), whether it is shown, whether a tap on its centre would press its
/// button, and its text;
/// {} when there is no such node.
EMSCRIPTEN_KEEPALIVE const char* kestrik_node_rect(const char* path) {
    engine::Json j = engine::Json::object();
    engine::Node* n = web::loop.scene ? web::loop.scene->find(path) : nullptr;
    if (n) {
        const engine::UiLayout l = engine::UiSystem::layout_of(*n);
        const engine::Rect r = l.rect();
        // The canvas is 1080 x 1920 with its origin at the centre, y up.
        j["x"] = (l.center.x + 540.0f) / 1080.0f;
        j["y"] = (960.0f - l.center.y) / 1920.0f;
        j["w"] = r.w / 1080.0f;
        j["h"] = r.h / 1920.0f;
        j["shown"] = n->active_in_hierarchy();
        engine::Button* b = n->get_component<engine::Button>();
        // What a tap needs: a button that takes it, and nothing over it (a fade, a box).
        j["pressable"] = b && b->is_active_and_enabled() && b->interactable && l.interactable &&
                         web::loop.scene->ui().button_at(*web::loop.scene, l.center) == b;
        if (const engine::Text* t = n->get_component<engine::Text>()) j["text"] = t->text;
    }
    web::reply = j.dump();
    return web::reply.c_str();
}

/// Frame-time figures: 1 opens a window (drops what was kept), 0 closes it and answers the count,
/// median and 95th percentile of the frame intervals in it and of the app's own work in each
/// frame, in milliseconds.
EMSCRIPTEN_KEEPALIVE const char* kestrik_bench(int open) {
    using web::loop;
    engine::Json j = engine::Json::object();
    if (open) {
        loop.frame_ms.clear();
        loop.work_ms.clear();
        loop.measuring = true;
    } else {
        loop.measuring = false;
        j["frames"] = loop.frame_ms.size();
        j["median_ms"] = web::percentile(loop.frame_ms, 0.5);
        j["p95_ms"] = web::percentile(loop.frame_ms, 0.95);
        j["work_median_ms"] = web::percentile(loop.work_ms, 0.5);
        j["work_p95_ms"] = web::percentile(loop.work_ms, 0.95);
    }
    web::reply = j.dump();
    return web::reply.c_str();
}

/// For the frame-time benchmark: `count` more enemies of the first kind at the battle's spawn
/// points, and from now on the hero's health kept out of the crowd's reach before every frame, so
/// that it cannot end the battle. False when no battle is on.
EMSCRIPTEN_KEEPALIVE int kestrik_bench_crowd(int count) {
    UI_Game* game = UI_Game::Instance();
    if (!game || !game->node().active_in_hierarchy()) return 0;
    for (int i = 0; i < count; ++i) game->addGameEnemy(0, game->randomSpawnPoint());
    web::loop.keep_hero_alive = true;
    return 1;
}

}  // extern "C"
