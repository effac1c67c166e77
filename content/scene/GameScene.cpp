#include "scene/GameScene.h"

#include <stdexcept>

#include "Brandor/App.h"
#include "Brandor/Manager/CsvManager.h"
#include "Common/PlayerOptions.h"
#include "Common/Prefs.h"
#include "Kestrik/core/AppGame.h"
#include "Kestrik/data/CsvManager.h"
#include "Kestrik/battle/UI_Game.h"
#include "Kestrik/data/ResManager.h"
#include "Kestrik/skills/SkillManager.h"
#include "Kestrik/screens/UI_LevelUp.h"
#include "engine/Audio.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/Ui.h"
#include "scene/BattleBoxes.h"
#include "scene/BattleScreen.h"
#include "scene/BrandorScreens.h"
#include "scene/HomeScreens.h"
#include "scene/LevelUpScreen.h"
#include "scene/MapScreens.h"
#include "scene/ResTables.h"
#include "scene/SettingsScreen.h"
#include "scene/StartScreens.h"
#include "scene/VideoStandInScreen.h"

namespace content {

using namespace engine;

namespace {

SoundSource& sound(Node& parent, const std::string& clip, bool loop = false, float volume = 1.0f) {
    auto& s = parent.add_child(clip).add_component<SoundSource>();
    s.clip = clip;
    s.loop = loop;
    s.volume = volume;
    return s;
}

}  // namespace

void build_game(Scene& scene, const GameSetup& setup) {
    if (!setup.settings) throw std::runtime_error("build_game needs the stored settings");
    Prefs::bind(setup.settings);
    PlayerOptions::check();  // a bad stored option is logged and reset before anything reads it
    // The command line's language is for this run only; without one the stored choice holds.
    const bool english = setup.english.value_or(PlayerOptions::english());

    // The survival game's root with its managers. The tables are checked now so that a broken
    // one stops the start with its file, line and column before any screen shows.
    Node& root = scene.root().add_child("AppGame");
    auto& app = root.add_component<AppGame>();
    app.date_source = setup.date_source;
    // The root sets the language switch to Chinese when it wakes, and the builders below write
    // each text in the switch's language as they make it: the root wakes first, then the command
    // line's choice is set, before any builder runs.
    scene.flush_awakes();
    AppGame::language_english = english;
    auto& csv = root.add_component<CsvManager>();
    csv.load_assets(setup.content_dir / "tables" / "kestrik");
    build_res_manager(root);
    auto& skills = root.add_component<SkillManager>();

    Node& forge_root = scene.root().add_child("Brandor");
    auto& forge = forge_root.add_component<Brandor::App>();
    auto& forge_csv = forge_root.add_component<Brandor::CsvManager>();
    forge_csv.load_assets(setup.content_dir / "tables" / "brandor");
    build_brandor_res_manager(forge_root, english);

    Node& sounds = scene.root().add_child("sounds");
    app.as_bg = &sound(sounds, "bgm", true, 0.55f);
    app.as_bg->bus = AudioBus::Music;
    for (int i = 0; i < 4; ++i) app.as_atk.push_back(&sound(sounds, "atk" + std::to_string(i), false, 0.5f));
    app.as_get_exp = &sound(sounds, "pickup", false, 0.5f);
    app.as_get_money = &sound(sounds, "coin", false, 0.6f);
    app.as_dead = &sound(sounds, "death", false, 0.5f);
    forge.as_equip = &sound(sounds, "equip");
    SoundSource& anvil = sound(sounds, "anvil", false, 0.8f);

    // Screens, bottom to top: the battle and its head-up display, the hub and home, the start
    // screens, the boxes over the battle, the level-up choice, then the fade over everything.
    Node& world = scene.root().add_child("world");
    Node& canvas = scene.root().add_child("ui");
    canvas.add_component<Canvas>();
    UI_Game& game = build_battle_screen(scene, world, canvas);
    app.ui_game = &game;
    build_home_screens(scene, canvas, app, forge);
    build_brandor_screens(scene, canvas, forge, app, &anvil, english);
    const MapScreens maps = build_map_screens(canvas);
    wire_home_screens(app, maps.map, maps.video);
    build_start_screens(canvas, app);
    build_battle_boxes(canvas, app, maps.map);
    game.ui_levelup = &build_levelup_screen(scene, canvas);
    game.ui_levelup->sp_role = game.sp_role;
    build_transition(canvas, app);
    wire_map_select(scene, app, forge, maps);
    build_settings_boxes(scene, app, forge);
    // The reward-video stand-in goes over everything, the fade included.
    build_video_standin(canvas);

    scene.flush_awakes();
    csv.check_assets();
    forge_csv.check_assets();

    if (setup.battle >= 0) {
        // A quick battle brings a weapon even on a fresh install: the one asked for, else darts.
        skills.quick_battle_weapon = setup.weapon >= 0 ? setup.weapon : 0;
        // ... and a starter set while the forge has nothing worn: attack, hit points, defence.
        app.quick_battle_stats = AppGame::HeroStats{40, 400, 10};
        start_battle_now(scene, setup.battle);
    }
}

}  // namespace content
