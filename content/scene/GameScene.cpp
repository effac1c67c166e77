#include "scene/GameScene.h"

#include "Common/JoystickMover.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/Sprite.h"
#include "engine/Ui.h"
#include "scene/UiBuild.h"

namespace content {

using namespace engine;

namespace {

/// Flips the stored sound flag and the switch's picture.
class SoundSwitch : public Component {
public:
    Settings* settings = nullptr;
    Image* icon = nullptr;
    SoundSource* music = nullptr;
    void refresh() {
        bool on = !settings || settings->get_int("is_sound", 1) == 1;
        if (icon) icon->sprite = on ? "ui/icon_sound_on" : "ui/icon_sound_off";
        if (music) {
            if (on && !music->is_playing()) music->play();
            if (!on) music->stop();
        }
    }
    void start() override { refresh(); }
    void toggle() {
        if (settings) settings->set_int("is_sound", settings->get_int("is_sound", 1) == 1 ? 0 : 1);
        refresh();
    }
};

}  // namespace

void build_game(Scene& scene, const GameSetup& setup) {
    // World: a tiled patch of ground and the test sprite the joystick moves.
    Node& world = scene.root().add_child("world");
    for (int y = -2; y <= 2; ++y)
        for (int x = -2; x <= 2; ++x) {
            auto& tile = world.add_child("tile").add_component<SpriteRenderer>();
            tile.sprite = "maps/map0_tile";
            tile.size = {8, 8};
            tile.sorting_order = -100;
            tile.node().set_local_position({x * 8.0f, y * 8.0f});
        }
    Node& hero = world.add_child("hero");
    auto& hs = hero.add_component<SpriteRenderer>();
    hs.sprite = "hero/hero";
    hs.size = {2.4f, 2.4f};
    auto& mover = hero.add_component<JoystickMover>();
    auto& cam = world.add_child("camera").add_component<Camera>();
    cam.follow = &hero;
    cam.confiner = {{-20, -20}, {20, -20}, {20, 20}, {-20, 20}};

    // Screen: title in both languages, a sound switch and the joystick zone.
    Node& canvas = scene.root().add_child("ui");
    canvas.add_component<Canvas>();
    Node& cover = ui_screen(canvas, "cover");
    Node& zone = cover.add_child("joystick");
    zone.add_component<Widget>().stretch = true;
    auto& stick = zone.add_component<Joystick>();
    auto& base = ui_image(zone, "base", "ui/joystick_base", {0, -600}, {300, 300}, Color{1, 1, 1, 0.6f});
    auto& knob = ui_image(zone, "knob", "ui/joystick_knob", {0, -600}, {140, 140});
    stick.base = &base.node();
    stick.knob = &knob.node();
    mover.joystick = &stick;

    ui_image(cover, "title_plate", "cover/title_plate", {0, 620}, {900, 300});
    auto& title = ui_text(cover, "title", "末日守卫", {0, 650}, {860, 140}, 110, Color::hex(0xffe9a8));
    title.outline = Color::hex(0x1d1a2b);
    auto& sub = ui_text(cover, "subtitle", "Kestrik — Survive the Waves", {0, 540}, {860, 80}, 52);
    sub.outline = Color::hex(0x1d1a2b);
    ui_text(cover, "hint", "拖动摇杆移动 · Drag to move", {0, -860}, {1000, 70}, 44, Color{1, 1, 1, 0.85f});

    auto& music_node = canvas.add_child("bgm");
    auto& music = music_node.add_component<SoundSource>();
    music.clip = "bgm";
    music.loop = true;
    music.volume = 0.6f;

    auto& sound_btn = ui_button(cover, "sound", "ui/button_round", "", {410, 830}, {150, 150});
    auto& icon = ui_image(sound_btn.node(), "icon", "ui/icon_sound_on", {0, 0}, {96, 96});
    auto& sw = sound_btn.node().add_component<SoundSwitch>();
    sw.settings = setup.settings;
    sw.icon = &icon;
    sw.music = &music;
    sound_btn.bind([&sw](int) { sw.toggle(); });
    scene.flush_awakes();
}

}  // namespace content
