/*
 * Builds the whole battle ahead of time and leaves it switched off. Physics layers and templates
 * come first, then the map and its edges, the layers, the camera with its walls and spawn markers,
 * the template pointers, the hero and the head-up display; the stages store what they made in
 * UI_Game, the shared record of the battle's parts. The order matters: templates must be
 * registered before they are looked up, the hero needs its layer, and the wiring check comes after
 * the pointers are set. Opening a battle is separate: start_battle_now adds a one-shot component
 * that calls AppGame::startGame on its first update.
 */
#include "scene/BattleScreen.h"

#include <stdexcept>
#include <string>

#include "Kestrik/core/AppGame.h"
#include "Kestrik/battle/BattleLayers.h"
#include "Kestrik/battle/DrawPoint.h"
#include "Kestrik/battle/UI_Game.h"
#include "Kestrik/battle/BulletWide.h"
#include "Kestrik/battle/ImgMap.h"
#include "Kestrik/screens/Logo.h"
#include "Kestrik/hero/SpRole.h"
#include "Kestrik/screens/UI_Cover.h"
#include "Kestrik/skills/SkillEmitters.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Ui.h"
#include "scene/BattleTemplates.h"
#include "scene/HeroTemplate.h"
#include "scene/PartnerTemplate.h"
#include "scene/SkillTemplates.h"
#include "scene/UiBuild.h"

namespace content {

using namespace engine;

namespace {

constexpr float kTile = 8.0f;              // world units per 512 px map tile
constexpr float kEdgeThickness = 4.0f;     // the "side" boxes lie just outside the arena
constexpr float kTopInset = 4.5f;          // the top edge holds the hero below the head-up display
constexpr float kSpawnInset = 3.0f;        // enemies are born this far inside the map, within the edges
constexpr float kWallThickness = 1.0f;     // the screen-edge walls

const Color kOutline = Color::hex(0x1d1a2b, 0.95f);
const Color kGold = Color::hex(0xffd54a);

/// One picture per map: maps/map0_<stem>, maps/map1_<stem>, maps/map2_<stem>.
std::vector<std::string> per_map(const std::string& stem) {
    return {"maps/map0_" + stem, "maps/map1_" + stem, "maps/map2_" + stem};
}

// Used for ground tiles and props alike. The piece carries its picture for each of the three maps
// in res_map, indexed by map number, and starts with map 0's; ImgMap holds the renderer so that
// the picture can be swapped without rebuilding the map.
void map_piece(Node& parent, const std::string& name, const std::string& stem, Vec2 pos, Vec2 size, int order) {
    Node& n = parent.add_child(name);
    n.set_local_position({pos.x, pos.y});
    auto& s = n.add_component<SpriteRenderer>();
    s.size = size;
    s.sorting_order = order;
    auto& m = n.add_component<ImgMap>();
    m.res_map = per_map(stem);
    m.img_bg = &s;
    s.sprite = m.res_map[0];
}

// A solid box with no body, tagged "side". It shares the Wall layer with the screen-edge walls, so
// the tag and the trigger flag are what tell the two apart.
void edge(Node& parent, const std::string& name, Vec2 center, Vec2 size) {
    Node& n = parent.add_child(name);
    n.set_tag("side");
    n.set_local_position({center.x, center.y});
    auto& c = n.add_component<Collider>();
    c.shape = ShapeType::Box;
    c.size = size;
    c.is_trigger = false;
    c.layer = BattleLayers::Wall;
}

// Type 0 is an upright wall and type 1 a level one, as the callers size them. No position is set
// here: the four walls start together at the battle node's origin and have to be moved into place
// through the pointers kept in bullet_move_wide.
Node& screen_wall(Node& parent, int index, int type, Vec2 size) {
    Node& n = parent.add_child("bullet_wide" + std::to_string(index));
    n.set_tag("bullet_wide");
    auto& c = n.add_component<Collider>();
    c.shape = ShapeType::Box;
    c.size = size;
    c.is_trigger = true;  // bouncing shots reflect; nothing else is held back by the view's edge
    c.layer = BattleLayers::Wall;
    auto& w = n.add_component<BulletWide>();
    w.wide_index = index;
    w.wide_type = type;
    return n;
}

Node& marker(Node& parent, int index, Vec2 pos) {
    Node& n = parent.add_child("add_point" + std::to_string(index));
    n.set_local_position({pos.x, pos.y});
    n.add_component<DrawPoint>();
    return n;
}

Text& outlined(Text& t) {
    t.outline = kOutline;
    return t;
}

/// Opens the battle once the root has started the game (first frame), then goes.
class BattleStarter : public Component {
public:
    int map = 0;
    void update() override {
        // The node's destruction may not take effect at once, so the flag is set before the work
        // and a further update does nothing.
        if (done_) return;
        done_ = true;
        AppGame* app = AppGame::Instance();
        if (!app) {
            log("start_battle_now: no AppGame in the scene; the battle cannot open");
        } else {
            if (app->ui_cover) app->ui_cover->node().set_active(false);
            if (app->ui_logo) app->ui_logo->node().set_active(false);
            app->startGame(map);
        }
        node().destroy();
    }

private:
    bool done_ = false;
};

}  // namespace

UI_Game& build_battle_screen(Scene& scene, Node& world_root, Node& canvas) {
    BattleLayers::apply(scene.physics());
    scene.physics().set_cell_size(2.5f);

    register_battle_templates(scene);
    register_hero_template(scene);
    register_skill_templates(scene);
    register_partner_template(scene);

    Node& battle = world_root.add_child("battle");
    auto& game = battle.add_component<UI_Game>();

    // ---- Map: tiles, props and the edges that hold everything in --------------------------------
    Node& bg = battle.add_child("game_bg");
    game.game_bg = &bg;
    // 2 x 32 / 8 gives 8 tiles a side, 64 in all. The cast drops any remainder, so an arena half
    // that is not a multiple of 4 would leave a strip of the map bare.
    const int tiles = static_cast<int>(2 * kArenaHalf / kTile);
    static const char* const variants[] = {"tile", "tile", "tile_b", "tile", "tile_c", "tile", "tile_b", "tile"};
    for (int y = 0; y < tiles; ++y)
        for (int x = 0; x < tiles; ++x) {
            Vec2 p{-kArenaHalf + kTile * (x + 0.5f), -kArenaHalf + kTile * (y + 0.5f)};
            // A fixed scatter of the three ground variants, so the floor does not read as a grid.
            const char* stem = variants[static_cast<std::size_t>((x * 5 + y * 3 + x * y) % 8)];
            // Tiles are drawn 0.02 larger than their spacing, so neighbours overlap slightly and
            // no seam shows between them; -1000 keeps them under the props at -900.
            map_piece(bg, "tile", stem, p, {kTile + 0.02f, kTile + 0.02f}, -1000);
        }
    struct Prop {
        const char* stem;
        Vec2 pos;
        float size;
    };
    static const Prop props[] = {
        {"prop_a", {-20, 18}, 4.0f}, {"prop_b", {14, 22}, 3.5f},  {"prop_c", {24, -6}, 3.0f},
        {"prop_a", {-9, -21}, 4.0f}, {"prop_b", {-25, -8}, 3.5f}, {"prop_c", {6, 9}, 2.5f},
        {"prop_a", {21, -24}, 4.0f}, {"prop_c", {-14, 4}, 2.5f},
    };
    for (const Prop& p : props) map_piece(bg, "prop", p.stem, p.pos, {p.size, p.size}, -900);

    // The edges hold the hero a little inside the map so that, with the camera stopped at the
    // map's border, the hero never walks under the head-up display at the top of the screen.
    const float h = kArenaHalf, t = kEdgeThickness;
    // Each strip is 72 long, the map's 64 plus a thickness at both ends, so the strips cross at
    // the corners and leave no gap.
    const float len = 2 * (h + t);
    const float side_in = 1.2f, top_in = kTopInset, bottom_in = 1.5f;
    // The half thickness puts the inner face, not the centre, at the inset: the left box is
    // centred at -32.8 and its face is at -30.8. The other faces are at 30.8 on the right, 27.5 at
    // the top and -30.5 at the bottom.
    edge(bg, "side_left", {-h + side_in - t / 2, 0}, {t, len});
    edge(bg, "side_right", {h - side_in + t / 2, 0}, {t, len});
    edge(bg, "side_top", {0, h - top_in + t / 2}, {len, t});
    edge(bg, "side_bottom", {0, -h + bottom_in - t / 2}, {len, t});
    const std::vector<Vec2> polygon = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};

    // ---- Layers ---------------------------------------------------------------------------------
    game.sp_layer = &battle.add_child("sp_layer");
    game.bullet_layer = &battle.add_child("bullet_layer");
    game.hun_layer = &battle.add_child("hun_layer");
    game.num_layer = &battle.add_child("num_layer");

    // ---- Camera, screen-edge walls and spawn markers ---------------------------------------------
    auto& cam = battle.add_child("camera").add_component<Camera>();
    cam.ortho_size = 13;
    cam.confiner = polygon;
    game.main_camera = &cam;

    // The view is measured after ortho_size is set, so the walls suit the battle's zoom. The extra
    // 2 carries each wall 1 unit past the view at both ends, which closes the corners.
    const Vec2 view = cam.view_half_extents() * 2.0f;
    game.bullet_move_wide[0] = &screen_wall(battle, 0, 0, {kWallThickness, view.y + 2});
    game.bullet_move_wide[1] = &screen_wall(battle, 1, 0, {kWallThickness, view.y + 2});
    game.bullet_move_wide[2] = &screen_wall(battle, 2, 1, {view.x + 2, kWallThickness});
    game.bullet_move_wide[3] = &screen_wall(battle, 3, 1, {view.x + 2, kWallThickness});

    // Enemies are born inside the edges that hold the hero (the top one sits lower, see above).
    const float s = kArenaHalf - kSpawnInset;
    // Together the markers give a rectangle: marker 0 has its left side (-29), marker 1 its right
    // and top (29 and 24.5), marker 2 its bottom (-29). The top is 32 - 4.5 - 3, which keeps it 3
    // units below the lowered top edge at 27.5.
    game.add_point[0] = &marker(battle, 0, {-s, 0});
    game.add_point[1] = &marker(battle, 1, {s, kArenaHalf - kTopInset - kSpawnInset});
    game.add_point[2] = &marker(battle, 2, {0, -s});

    // ---- Templates ------------------------------------------------------------------------------
    game.role_hit = scene.get_template("role_hit");
    game.efx_born = scene.get_template("efx_born");
    game.efx_dan_bomb = scene.get_template("efx_dan_bomb");
    game.efx_dead = scene.get_template("efx_dead");
    game.enemy_toward = scene.get_template("enemy_toward");
    game.enemy_bullet3 = scene.get_template("enemy_bullet3");
    game.enemy_bullet5 = scene.get_template("enemy_bullet5");
    game.enemy_bullet12 = scene.get_template("enemy_bullet12");
    game.sp_item = scene.get_template("sp_item");
    // The array sizes decide which names are asked for. The registered ones are sp_enemy0 to
    // sp_enemy9 and sp_boss0 to sp_boss2, so growing an array needs a new template as well.
    for (std::size_t i = 0; i < game.sp_enemy.size(); ++i)
        game.sp_enemy[i] = scene.get_template("sp_enemy" + std::to_string(i));
    for (std::size_t i = 0; i < game.sp_boss.size(); ++i)
        game.sp_boss[i] = scene.get_template("sp_boss" + std::to_string(i));
    game.sp_game_num = scene.get_template("sp_game_num");
    game.sp_game_big_num = scene.get_template("sp_game_big_num");
    game.show_js_hand = scene.get_template("show_js_hand");
    game.sp_js_hand = scene.get_template("sp_js_hand");
    // Skill projectiles and effects belong to the emitters, beside the controller.
    auto& emitters = battle.add_component<SkillEmitters>();
    emitters.sp_layer = game.sp_layer;
    emitters.bullet_layer = game.bullet_layer;
    emitters.sp_bullet_atk0 = scene.get_template("sp_bullet_atk0");
    emitters.sp_bullet_atk1 = scene.get_template("sp_bullet_atk1");
    emitters.sp_bullet_atk6 = scene.get_template("sp_bullet_atk6");
    emitters.sp_bullet_atk8 = scene.get_template("sp_bullet_atk8");
    emitters.efx_atk2 = scene.get_template("efx_atk2");
    emitters.efx_atk5 = scene.get_template("efx_atk5");
    emitters.sp_atk6 = scene.get_template("sp_atk6");
    game.skill_emitters = &emitters;
    game.sp_dog = scene.get_template("sp_dog");

    // ---- The hero -------------------------------------------------------------------------------
    SpRole& role = build_hero(scene, *game.sp_layer);
    game.sp_role = &role;
    role.battle = &game;
    role.skill_emitters = &emitters;
    cam.follow = &role.node();

    // ---- Head-up display ------------------------------------------------------------------------
    Node& hud = ui_screen(canvas, "battle_hud");
    game.hud_root = &hud;

    // The stick's zone covers the screen under every other widget: a finger anywhere else steers.
    Node& zone = hud.add_child("joystick");
    zone.add_component<Widget>().stretch = true;
    auto& stick = zone.add_component<Joystick>();
    stick.radius = 150;
    // Must match the place where base and knob are built below, or the stick would jump when it
    // returns to rest.
    stick.rest_position = {0, -640};
    auto& base = ui_image(zone, "base", "ui/joystick_base", {0, -640}, {320, 320}, Color{1, 1, 1, 0.55f});
    auto& knob = ui_image(zone, "knob", "ui/joystick_knob", {0, -640}, {150, 150}, Color{1, 1, 1, 0.9f});
    stick.base = &base.node();
    stick.knob = &knob.node();
    role.joysk = &stick;

    // Top bar: coins on the left, hit points in the middle, pause on the right.
    Node& top = ui_node(hud, "top", {0, 870}, {1080, 180});
    ui_image(top, "bar", "hud/hud_top_bar", {0, 0}, {1080, 180});
    Node& coins = ui_node(top, "coins", {-330, 0}, {320, 120});
    ui_image(coins, "plate", "hud/coin_plate", {0, 0}, {320, 120});
    ui_image(coins, "icon", "ui/icon_coin", {-110, 0}, {84, 84});
    game.txt_get_hun = &outlined(ui_text(coins, "text", "0", {40, 0}, {200, 90}, 56, kGold, TextAlign::Left));
    Node& hp = ui_node(top, "hp", {40, 0}, {320, 120});
    ui_image(hp, "plate", "hud/coin_plate", {0, 0}, {320, 120}, Color::hex(0xffb3b3));
    ui_image(hp, "icon", "ui/bar_fill_hp", {-110, 0}, {70, 70});
    game.txt_role_hp =
        &outlined(ui_text(hp, "text", "0", {40, 0}, {200, 90}, 56, Color::hex(0xff6b6b), TextAlign::Left));
    auto& pause = ui_button(top, "pause", "ui/button_round", "", {420, 0}, {140, 140});
    ui_image(pause.node(), "icon", "ui/icon_pause", {0, 0}, {84, 84});
    // The controller sits in another tree than this button, so it must outlive the head-up
    // display.
    pause.bind([&game](int) { game.btnPause(); });

    // Countdown under the bar.
    Node& time = ui_node(hud, "time", {0, 730}, {320, 110});
    ui_image(time, "plate", "hud/timer_plate", {0, 0}, {320, 110});
    game.txt_time = &outlined(ui_text(time, "text", "10:00", {0, 0}, {300, 100}, 72));
    game.img_time = &time;

    // Level badge and experience bar.
    Node& level = ui_node(hud, "level", {0, 630}, {1040, 100});
    ui_image(level, "bar_bg", "ui/bar_bg", {50, 0}, {920, 44});
    auto& fill = ui_image(level, "exp_fill", "ui/bar_fill_exp", {50, 0}, {910, 36});
    fill.fill_method = FillMethod::Horizontal;
    fill.fill_amount = 0;
    game.img_exp = &fill;
    ui_image(level, "badge", "hud/level_badge", {-450, 0}, {130, 130});
    game.txt_level = &outlined(ui_text(level, "text", "Lv.1", {-450, 0}, {130, 60}, 40));

    // Boss bar, shown while a boss lives.
    Node& boss = ui_node(hud, "boss", {0, 530}, {940, 90});
    ui_image(boss, "frame", "hud/boss_bar_frame", {0, 0}, {940, 90});
    auto& boss_fill = ui_image(boss, "fill", "ui/bar_fill_boss", {0, 0}, {880, 46});
    boss_fill.fill_method = FillMethod::Horizontal;
    // game_boss_hp is the fill inside the bar, img_boss_hp the node of the whole bar, which is
    // what gets hidden.
    game.game_boss_hp = &boss_fill;
    game.img_boss_hp = &boss;
    boss.set_active(false);

    // Big-wave banner, slid in from the right by showBigBo.
    Node& big = ui_node(hud, "big_bo", {800, 250}, {820, 220});
    ui_image(big, "banner", "hud/big_wave_banner", {0, 0}, {820, 220});
    outlined(ui_text(big, "text", AppGame::language_english ? "A big wave!" : "尸潮来袭!", {0, 0}, {760, 120}, 76,
                     Color::hex(0xfff1c4)));
    game.img_big_bo = &big;
    big.set_active(false);

    hud.set_active(false);

    if (AppGame* app = AppGame::Instance()) {
        app->ui_game = &game;
        app->cv_camera = &cam;
        app->cConfiner = polygon;
    }

    // Checked only now, when the pointers above are assigned. Pending awakes are run while the
    // battle node is still active, and only then is it switched off.
    game.check_wiring();
    scene.flush_awakes();
    battle.set_active(false);
    return game;
}

void start_battle_now(Scene& scene, int map) {
    // The range matches the three pictures that per_map lists. The check comes before any node is
    // added, so a bad number changes nothing in the scene.
    if (map < 0 || map > 2) throw std::invalid_argument("start_battle_now: map " + std::to_string(map) + " is not 0, 1 or 2");
    auto& starter = scene.root().add_child("battle_starter").add_component<BattleStarter>();
    starter.map = map;
    scene.flush_awakes();
}

}  // namespace content
