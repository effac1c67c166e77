/*
 * Registers by name a build function for each enemy, boss, enemy shot, puddle, effect, pick-up and
 * damage number set up here. A build function receives a root node and gives it a tag, components,
 * child nodes for what is seen and, where it takes part in collisions, shapes on a chosen layer;
 * controllers are handed pointers to the parts they drive. Looping pictures are started by
 * PlayOnStart, while one-shot effects leave the armature to their controller. Clips are made once
 * at registration and captured by the functions instead of being made again for each object.
 */
#include "scene/BattleTemplates.h"

#include <memory>
#include <string>
#include <vector>

#include "Kestrik/battle/BattleLayers.h"
#include "Kestrik/battle/BulletGame.h"
#include "Kestrik/battle/Efx.h"
#include "Kestrik/battle/EfxDanBomb.h"
#include "Kestrik/enemies/EnemyGame.h"
#include "Kestrik/battle/ShowJsHand.h"
#include "Kestrik/battle/SpJsHand.h"
#include "Kestrik/battle/SpNum.h"
#include "Kestrik/battle/SpItem.h"
#include "engine/Armature.h"
#include "engine/Physics.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Ui.h"
#include "scene/WorldBuild.h"

namespace content {

using namespace engine;

namespace {

// Draw order on the ground plane: lower first.
constexpr int kOrderPuddle = -30;
constexpr int kOrderMark = -25;
constexpr int kOrderPickup = -20;
constexpr int kOrderShadow = -15;
constexpr int kOrderBody = 0;
constexpr int kOrderShot = 10;
constexpr int kOrderBlast = 20;
constexpr int kCanvasBar = 30;
constexpr int kCanvasNumber = 40;







// ---- Enemies and bosses ------------------------------------------------------------------------

struct EnemyLook {
    std::string sprite;
    float size;          // world units, square art
    float mass;
    AnimationClip idle;  // "dj"
    AnimationClip walk;  // "xz"
    AnimationClip attack;  // "gj": a single attack, looped for the charger's dash
};

// Kinds 0 to 9 are enemies and 10 to 12 bosses, whose file numbers start again at 0: kind 11 uses
// bosses/boss_1. The three lambdas fix the clip names and the looping 0, so a row only chooses
// duration, curve and strength.
EnemyLook enemyLook(int kind) {
    const std::string s = kind < 10 ? "enemies/enemy_" + std::to_string(kind) : "bosses/boss_" + std::to_string(kind - 10);
    auto dj = [](float d, PoseCurve p, float a) { return clip("dj", d, 0, p, a); };
    auto xz = [](float d, PoseCurve p, float a) { return clip("xz", d, 0, p, a); };
    auto gj = [](float d, PoseCurve p, float a) { return clip("gj", d, 0, p, a); };
    switch (kind) {
        case 0: return {s, 1.5f, 1, dj(1.2f, PoseCurve::Bob, 0.04f), xz(0.7f, PoseCurve::Swing, 0.25f), gj(0.5f, PoseCurve::Lunge, 0.3f)};
        case 1: return {s, 1.3f, 0.8f, dj(0.8f, PoseCurve::Pulse, 0.04f), xz(0.35f, PoseCurve::Bob, 0.12f), gj(0.4f, PoseCurve::Lunge, 0.35f)};
        case 2: return {s, 1.9f, 2, dj(1.0f, PoseCurve::Squash, 0.05f), xz(0.6f, PoseCurve::Squash, 0.1f), gj(0.25f, PoseCurve::Shake, 0.12f)};
        case 3: return {s, 1.5f, 1, dj(1.1f, PoseCurve::Pulse, 0.05f), xz(0.6f, PoseCurve::Bob, 0.08f), gj(0.6f, PoseCurve::Squash, 0.22f)};
        case 4: return {s, 1.6f, 1.2f, dj(1.6f, PoseCurve::Pulse, 0.03f), xz(0.5f, PoseCurve::Shake, 0.06f), gj(0.5f, PoseCurve::Lunge, 0.3f)};
        case 5: return {s, 1.8f, 1.6f, dj(1.4f, PoseCurve::Pulse, 0.06f), xz(0.9f, PoseCurve::Squash, 0.12f), gj(0.6f, PoseCurve::Pulse, 0.15f)};
        case 6: return {s, 1.3f, 0.8f, dj(1.0f, PoseCurve::Shake, 0.02f), xz(0.4f, PoseCurve::Shake, 0.07f), gj(0.4f, PoseCurve::Lunge, 0.3f)};
        case 7: return {s, 1.6f, 1.2f, dj(1.3f, PoseCurve::Bob, 0.04f), xz(0.75f, PoseCurve::Swing, 0.2f), gj(0.5f, PoseCurve::Lunge, 0.28f)};
        case 8: return {s, 1.5f, 0.9f, dj(1.8f, PoseCurve::Bob, 0.12f), xz(1.0f, PoseCurve::Bob, 0.2f), gj(0.45f, PoseCurve::Pulse, 0.18f)};
        case 9: return {s, 1.5f, 1, dj(0.9f, PoseCurve::Squash, 0.04f), xz(0.3f, PoseCurve::Bob, 0.14f), gj(0.35f, PoseCurve::Lunge, 0.4f)};
        case 10: return {s, 3.6f, 25, dj(1.4f, PoseCurve::Squash, 0.04f), xz(0.9f, PoseCurve::Swing, 0.15f), gj(0.8f, PoseCurve::Lunge, 0.6f)};
        case 11: return {s, 3.6f, 25, dj(1.6f, PoseCurve::Pulse, 0.04f), xz(0.8f, PoseCurve::Squash, 0.1f), gj(0.6f, PoseCurve::Shake, 0.15f)};
        // Serves kind 12, the last boss; any other number would land here too, with a sprite path
        // made from it.
        default: return {s, 4.0f, 30, dj(1.5f, PoseCurve::Bob, 0.06f), xz(1.0f, PoseCurve::Squash, 0.08f), gj(0.7f, PoseCurve::Pulse, 0.12f)};
    }
}

// Sizes and offsets follow look.size, so a kind is rescaled by one number. For kind 0, size 1.5,
// the solid circle has radius 0.45 and lies 0.15 below the middle, and the hit box is 0.93 by 1.2.
void buildEnemy(Node& root, int kind, const Clips& anims, const EnemyLook& look) {
    const float sz = look.size;
    root.set_tag("game_enemy");
    auto& enemy = root.add_component<EnemyGame>();
    enemy.enemy_index = kind;
    // Crowding: a solid circle that the other enemies, the hero's body and the map edges push.
    body(root, look.mass, 8.0f);
    circle(root, sz * 0.3f, false, BattleLayers::Enemy, {0, -sz * 0.1f});

    Node& shadow = root.add_child("shadow");
    shadow.set_local_position({0, -sz * 0.42f});
    sprite(shadow, "hero/hero_shadow", {sz * 0.8f, sz * 0.25f}, kOrderShadow).color = {1, 1, 1, 0.55f};

    // The art faces right; the enemy's facing rule flips it when the hero is on its right, so the
    // picture is mirrored once here and faces the hero whenever the flag says so.
    Node& art = root.add_child("sp_efx");
    art.set_local_scale(Vec2{-1, 1});
    enemy.sp_efx = &animated(art, look.sprite, {sz, sz}, kOrderBody, anims).armature;

    // Hits are taken on a child of their own: its trigger box has a different tag and layer from
    // the solid circle on the root, so being hit and being pushed use separate shapes.
    Node& hit = root.add_child("en_body");
    hit.set_tag("enemy_body");
    box(hit, {sz * 0.62f, sz * 0.8f}, true, BattleLayers::EnemyBody);
    enemy.en_body = &hit;

    // Only plain enemies carry their own bar. For bosses en_canvas and img_hp are not assigned
    // here, so code that uses them has to allow for that.
    if (kind < 10) {
        Node& bar = root.add_child("en_canvas");
        bar.set_local_position({0, sz * 0.55f + 0.1f});
        auto& canvas = bar.add_component<Canvas>();
        canvas.world_space = true;
        canvas.world_units_per_pixel = 0.01f;
        // At 0.01 units a pixel, sz * 80 makes the bar 0.8 of the enemy's width: 120 pixels, or
        // 1.2 units, for size 1.5.
        canvas.size = {sz * 80.0f, 16};
        canvas.sort_order = kCanvasBar;
        Node& bg = bar.add_child("bg");
        auto& bgi = bg.add_component<Image>();
        bgi.sprite = "ui/bar_bg";
        bgi.stretch = true;
        bgi.raycast_target = false;
        Node& fill = bar.add_child("img_hp");
        auto& fi = fill.add_component<Image>();
        fi.sprite = "ui/bar_fill_hp";
        fi.stretch = true;
        fi.fill_method = FillMethod::Horizontal;
        fi.raycast_target = false;
        enemy.en_canvas = &bar;
        enemy.img_hp = &fi;
    }

    if (kind == 12) {
        // Toxic spikes on the beast's back: enemy shots that break on the first hero they touch.
        const Vec2 spots[] = {{-0.9f, 1.2f}, {0.9f, 1.2f}, {-1.4f, 0.1f}, {1.4f, 0.1f}};
        for (int i = 0; i < 4; ++i) {
            Node& spike = root.add_child("spike" + std::to_string(i));
            spike.set_tag("bullet");
            spike.set_local_position({spots[i].x, spots[i].y});
            auto& b = spike.add_component<BulletGame>();
            // The same index as the aimed shot's. The spikes get no body of their own and move
            // with the beast as children of its root.
            b.bullet_index = 103;
            b.bullet_us = false;
            circle(spike, 0.35f, true, BattleLayers::EnemyShot);
            Node& pic = spike.add_child("img");
            // 90 turns the right-facing art upward and 35 leans it outward: 125 degrees on the
            // left, 55 on the right.
            pic.set_local_rotation(90 + (spots[i].x < 0 ? 35.0f : -35.0f));
            sprite(pic, "projectiles/enemy_bullet_1", {0.8f, 0.4f}, kOrderBody + 1);
        }
    }
}

// ---- Enemy projectiles and puddles -------------------------------------------------------------

void buildAimedShot(Node& root) {
    root.set_tag("bullet");
    auto& b = root.add_component<BulletGame>();
    b.bullet_index = 103;
    b.bullet_us = false;
    // Mass 1 and no drag: the launching push of 300 for one step gives 6 units per second.
    body(root, 1.0f, 0.0f);
    circle(root, 0.22f, true, BattleLayers::EnemyShot);
    Node& pic = root.add_child("img");
    pic.set_local_rotation(90);  // the art points right, the shot flies along its up axis
    animated(pic, "projectiles/enemy_bullet_1", {0.7f, 0.35f}, kOrderShot,
             clips({clip("fly", 0.3f, 0, PoseCurve::Pulse, 0.12f)}));
    b.img_bullet = &pic;
}

// kind becomes the bullet index. Size 1.6 gives a picture of 1.6 by 1.0 and a circle of radius
// 0.61, which stays inside the picture across but reaches slightly past it in height.
void buildPuddle(Node& root, int kind, float size, Color tint, const Clips& anims) {
    root.set_tag("bullet");
    auto& b = root.add_component<BulletGame>();
    b.bullet_index = kind;
    b.bullet_us = false;
    body(root, 0, 0, true);  // lets the puddle meet the map edges, which have no body
    circle(root, size * 0.38f, true, BattleLayers::EnemyShot);
    Node& pic = root.add_child("img");
    animated(pic, "fx/puddle", {size, size * 0.625f}, kOrderPuddle, anims).sprite.color = tint;
    b.img_bullet = &pic;
}

// ---- Effects -------------------------------------------------------------------------------------

void buildEfx(Node& root, const std::string& anim, const std::string& art, Vec2 size, int order, const Clips& anims,
              float y_offset = 0) {
    root.set_tag("efx");
    auto& efx = root.add_component<Efx>();
    efx.str_efx = anim;
    Node& pic = root.add_child("sp_efx");
    pic.set_local_position({0, y_offset});
    efx.sp_efx = &animated(pic, art, size, order, anims).armature;
}

// The canvas of 260 by 110 pixels is 3.12 by 1.32 units at 0.012 a pixel, and font size 48 comes
// to about 0.58 units. Wrapping is off so that a long number stays on one line.
void buildNumber(Node& root, int font_size, Color color, Color outline) {
    root.set_tag("num");
    auto& num = root.add_component<SpNum>();
    auto& canvas = root.add_component<Canvas>();
    canvas.world_space = true;
    canvas.world_units_per_pixel = 0.012f;
    canvas.size = {260, 110};
    canvas.sort_order = kCanvasNumber;
    Node& t = root.add_child("txt_num");
    auto& text = t.add_component<Text>();
    text.stretch = true;
    text.font_size = font_size;
    text.color = color;
    text.outline = outline;
    text.wrap = false;
    text.raycast_target = false;
    num.txt_num = &text;
}

// ---- Pick-up ---------------------------------------------------------------------------------------

void buildItem(Node& root, const Clips& glow) {
    root.set_tag("item");
    auto& item = root.add_component<SpItem>();
    circle(root, 0.3f, true, BattleLayers::Pickup);
    // The picture of each type, the Chinese book's last; init makes the one the pick-up shows.
    item.build_picture = [glow](Node& owner, int picture) -> Node& {
        static const char* const pictures[] = {"pickups/exp_1",  "pickups/exp_10", "pickups/money_1",
                                               "pickups/money_10", "pickups/magnet", "pickups/bomb",
                                               "pickups/book_en", "pickups/book_zh"};
        // Runs parallel to pictures, so a new picture needs an entry in both. The index is not
        // checked and must be 0 to 7.
        static const float sizes[] = {0.55f, 0.7f, 0.55f, 0.75f, 0.8f, 0.8f, 0.8f, 0.8f};
        Node& pic = owner.add_child(picture == SpItem::kBookChinese ? std::string("img_item6_ch")
                                                                    : "img_item" + std::to_string(picture));
        pic.set_active(false);
        animated(pic, pictures[picture], {sizes[picture], sizes[picture]}, kOrderPickup, glow);
        return pic;
    };
}

/// Starts the looping look of every armature in a freshly built template (idle bobs, puddles).
class PlayOnStart : public Component {
public:
    // Not owned, so it must point at text that outlives the component, as a literal does.
    const char* anim = "";  // a literal: one cache line a pick-up instead of two with a string
    // Waits for start because pictures may be added after the template's function has run, as the
    // pick-up's is. Armatures already playing are left alone, so a clip chosen earlier is not
    // overridden.
    void start() override {
        std::vector<Armature*> all;
        node().get_components_in_children<Armature>(all, true);
        for (Armature* a : all)
            if (!a->is_playing()) a->play(anim);
    }
};

}  // namespace

// The names are a contract with build_battle_screen, which looks them up by the same text.
// Captures are by value, so the stored functions do not depend on this call's locals.
void register_battle_templates(Scene& scene) {
    // Enemies and bosses.
    for (int kind = 0; kind < 13; ++kind) {
        EnemyLook look = enemyLook(kind);
        Clips anims = clips({look.idle, look.walk, look.attack});
        std::string name = kind < 10 ? "sp_enemy" + std::to_string(kind) : "sp_boss" + std::to_string(kind - 10);
        scene.register_template(name, [kind, anims, look](Node& root) { buildEnemy(root, kind, anims, look); });
    }

    // The charger's warning arrow: its up axis points at the hero, the picture ahead of the enemy.
    Clips arrowAnims = clips({clip("warn", 0.4f, 0, PoseCurve::Pulse, 0.12f)});
    scene.register_template("enemy_toward", [arrowAnims](Node& root) {
        root.set_tag("toward");
        Node& pic = root.add_child("img");
        // 2.4 tall and centred 2 ahead, the arrow covers 0.8 to 3.2 along the root's up axis, so
        // turning the root swings it round the enemy.
        pic.set_local_position({0, 2.0f});
        animated(pic, "fx/toward_arrow", {1.2f, 2.4f}, kOrderMark, arrowAnims).sprite.color = {1, 1, 1, 0.85f};
        root.add_component<PlayOnStart>().anim = "warn";
    });

    scene.register_template("enemy_bullet3", [](Node& root) { buildAimedShot(root); });
    Clips puddleAnims = clips({clip("bubble", 1.2f, 0, PoseCurve::Pulse, 0.06f)});
    // The index is the number in the name plus 100: enemy_bullet5 is 105 and enemy_bullet12 is
    // 112. The two puddles share their clips and differ in size and tint.
    scene.register_template("enemy_bullet5", [puddleAnims](Node& root) {
        buildPuddle(root, 105, 1.6f, Color::white(), puddleAnims);
        root.add_component<PlayOnStart>().anim = "bubble";
    });
    scene.register_template("enemy_bullet12", [puddleAnims](Node& root) {
        buildPuddle(root, 112, 2.4f, Color{0.85f, 1.0f, 0.6f, 1}, puddleAnims);
        root.add_component<PlayOnStart>().anim = "bubble";
    });

    // One-shot effects.
    Clips born = clips({clip("efx_born", 0.6f, 1, PoseCurve::Pulse, 0.25f)});
    scene.register_template("efx_born", [born](Node& root) { buildEfx(root, "efx_born", "fx/birth", {1.8f, 1.125f}, kOrderMark, born, -0.4f); });
    Clips dead = clips({clip("efx_dead", 0.45f, 1, PoseCurve::Pop, 0.15f,
                             {"fx/death_pop_0", "fx/death_pop_1", "fx/death_pop_2"})});
    scene.register_template("efx_dead", [dead](Node& root) { buildEfx(root, "efx_dead", "fx/death_pop_0", {1.6f, 1.6f}, kOrderBlast, dead); });
    Clips hit = clips({clip("role_hit", 0.3f, 1, PoseCurve::Pop, 0.2f)});
    scene.register_template("role_hit", [hit](Node& root) { buildEfx(root, "role_hit", "fx/hit_spark", {1.0f, 1.0f}, kOrderBlast, hit); });

    // The bomb: scaled by the caller (0.6 x its scale), so the base radius is for scale 1.
    Clips bomb = clips({clip("efx_dan_bomb", 0.5f, 1, PoseCurve::Pop, 0.08f,
                             {"fx/explosion_0", "fx/explosion_1", "fx/explosion_2"})});
    scene.register_template("efx_dan_bomb", [bomb](Node& root) {
        root.set_tag("efx");
        auto& b = root.add_component<EfxDanBomb>();
        // The circle reaches almost to the picture's edge, 1.6 against 1.7.
        circle(root, 1.6f, true, BattleLayers::HeroShot);
        Node& pic = root.add_child("efx_bomb");
        b.efx_bomb = &animated(pic, "fx/explosion_0", {3.4f, 3.4f}, kOrderBlast, bomb).armature;
    });

    // Ground hands of the first boss: a warning ring, then the hand.
    Clips mark = clips({clip("warn", 0.5f, 0, PoseCurve::Pulse, 0.15f)});
    // The ring has no collider, so it touches nothing; the hand below is the one with the
    // EnemyShot circle.
    scene.register_template("show_js_hand", [mark](Node& root) {
        root.set_tag("js_hand");
        root.add_component<ShowJsHand>();
        Node& pic = root.add_child("img");
        animated(pic, "fx/hand_warning", {1.6f, 1.6f}, kOrderMark, mark);
        root.add_component<PlayOnStart>().anim = "warn";
    });
    // Two one-shot clips, 0.35 s and 0.9 s long, with no PlayOnStart: SpJsHand gets the armature
    // and has to play them.
    Clips hand = clips({clip("chx", 0.35f, 1, PoseCurve::Pop, 0.05f), clip("dj", 0.9f, 1, PoseCurve::Swing, 0.2f)});
    scene.register_template("sp_js_hand", [hand](Node& root) {
        root.set_tag("js_hand");
        auto& h = root.add_component<SpJsHand>();
        circle(root, 0.7f, true, BattleLayers::EnemyShot);
        Node& pic = root.add_child("sp_efx");
        // Raises the 1.6 high picture to cover -0.3 to 1.3, so the root and its circle stay near
        // the hand's base.
        pic.set_local_position({0, 0.5f});
        h.sp_efx = &animated(pic, "fx/hand", {1.2f, 1.6f}, kOrderBody, hand).armature;
    });

    // The pick-up, one template for the seven kinds.
    Clips glow = clips({clip("glow", 1.0f, 0, PoseCurve::Bob, 0.08f)});
    scene.register_template("sp_item", [glow](Node& root) {
        buildItem(root, glow);
        // PlayOnStart can only start a picture that exists by then, so init has to run before the
        // pick-up's start.
        root.add_component<PlayOnStart>().anim = "glow";
    });

    // Damage numbers: plain ones are made white by their style, big ones keep this gold.
    scene.register_template("sp_game_num", [](Node& root) {
        buildNumber(root, 48, Color::white(), Color::hex(0x1d1a2b, 0.9f));
    });
    scene.register_template("sp_game_big_num", [](Node& root) {
        buildNumber(root, 76, Color::hex(0xffc93c), Color::hex(0x7a1010, 1.0f));
    });
}

}  // namespace content
