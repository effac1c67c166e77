#include "scene/SkillTemplates.h"

#include <memory>
#include <string>
#include <vector>

#include "Kestrik/battle/BattleLayers.h"
#include "Kestrik/battle/BulletGame.h"
#include "Kestrik/skills/EfxAtk2.h"
#include "Kestrik/skills/EfxAtk5.h"
#include "Kestrik/skills/SpAtk6.h"
#include "Kestrik/skills/SpBulletAtk1.h"
#include "engine/Armature.h"
#include "engine/Physics.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "scene/WorldBuild.h"

namespace content {

using namespace engine;

namespace {

// Draw order on the ground plane, matching the battle actors': marks under bodies, shots above.
constexpr int kOrderMark = -25;
constexpr int kOrderShot = 10;
constexpr int kOrderFalling = 15;
constexpr int kOrderStrike = 20;




/// A body that only carries the launching push: no drag, so a shot keeps its speed.
/// Speed = force / mass x 0.02 s (a dart pushed with 400 at mass 1 flies 8 units a second).
void flying_body(Node& n, float mass) { body(n, mass, 0); }

/// A projectile of the shared bullet component; its picture is the spinning child for kinds 10, 11.
void bullet(Node& root, int kind, float mass, float radius, const std::string& art, Vec2 size, float art_rotation = 0) {
    root.set_tag("bullet");
    auto& b = root.add_component<BulletGame>();
    b.bullet_index = kind;
    b.bullet_us = true;
    flying_body(root, mass);
    circle(root, radius, true, BattleLayers::HeroShot);
    Node& img = root.add_child("img");
    img.set_local_rotation(art_rotation);
    sprite(img, art, size, kOrderShot);
    b.img_bullet = &img;
}

}  // namespace

void register_skill_templates(Scene& scene) {
    // Darts: a spinning star, 8 units a second.
    scene.register_template("sp_bullet_atk0", [](Node& root) {
        bullet(root, 10, 1.0f, 0.3f, "projectiles/dart", {0.75f, 0.75f});
    });

    // Laser bolt: the art points right along the flight; the emitter doubles its scale. Mass 1:
    // bolts fly 16 and splinters 20 units a second.
    scene.register_template("sp_bullet_atk1", [](Node& root) {
        root.set_tag("bullet");
        auto& bolt = root.add_component<SpBulletAtk1>();
        flying_body(root, 1.0f);
        auto& c = root.add_component<Collider>();
        c.shape = ShapeType::Box;
        c.size = {0.75f, 0.2f};
        c.is_trigger = true;
        c.layer = BattleLayers::HeroShot;
        Node& full = root.add_child("img_bolt");
        sprite(full, "projectiles/laser_bolt", {0.8f, 0.24f}, kOrderShot);
        Node& thin = root.add_child("img_splinter");
        sprite(thin, "projectiles/laser_splinter", {0.5f, 0.2f}, kOrderShot);
        thin.set_active(false);
        bolt.img_bolt = &full;
        bolt.img_splinter = &thin;
    });

    // The drone's bullet: a heavy round hit with a big number, 12 units a second.
    scene.register_template("sp_bullet_atk6", [](Node& root) {
        bullet(root, 5, 2.0f, 0.22f, "projectiles/drone_bullet", {0.45f, 0.45f});
    });

    // The shield's burst: eight spinning sparks, 10 units a second, through every enemy.
    scene.register_template("sp_bullet_atk8", [](Node& root) {
        bullet(root, 11, 2.0f, 0.3f, "projectiles/shield_burst_bullet", {0.6f, 0.6f});
    });

    // Falling shell: the shell drops onto its ground marker; the marker is scaled by the blast
    // size so it shows where the explosion (radius 0.96 at blast scale 1) will reach.
    Clips mark_pulse = clips({clip("warn", 0.4f, 0, PoseCurve::Pulse, 0.12f)});
    scene.register_template("efx_atk2", [mark_pulse](Node& root) {
        root.set_tag("efx");
        auto& shell = root.add_component<EfxAtk2>();
        Node& mark = root.add_child("sp_dan1");
        Animated marker = animated(mark, "projectiles/ground_mark", {1.9f, 1.9f}, kOrderMark, mark_pulse);
        marker.sprite.color = {1, 1, 1, 0.85f};
        marker.armature.play("warn");
        Node& fall = root.add_child("sp_dan0");
        Node& art = fall.add_child("img");
        art.set_local_position({0, 0.45f});  // the shell's nose touches the ground on landing
        sprite(art, "projectiles/shell", {0.5f, 0.875f}, kOrderFalling);  // nose down
        shell.sp_dan0 = &fall;
        shell.sp_dan1 = &mark;
    });

    // Strike: a bolt of lightning whose foot is on the enemy; it flashes once and goes.
    Clips flash = clips({clip("efx_atk5", 0.35f, 1, PoseCurve::Fade, 1.0f)});
    scene.register_template("efx_atk5", [flash](Node& root) {
        root.set_tag("efx");
        auto& strike = root.add_component<EfxAtk5>();
        Node& pic = root.add_child("sp_efx");
        pic.set_local_position({0, 1.45f});
        strike.sp_efx = &animated(pic, "projectiles/strike", {1.2f, 3.1f}, kOrderStrike, flash).armature;
        strike.str_efx = "efx_atk5";
    });

    // The drone: it moves itself (no push), bouncing off the screen-edge walls.
    Clips hover = clips({clip("hover", 0.6f, 0, PoseCurve::Bob, 0.08f)});
    scene.register_template("sp_atk6", [hover](Node& root) {
        root.set_tag("bullet");
        root.add_component<SpAtk6>();
        flying_body(root, 1.0f);
        circle(root, 0.45f, true, BattleLayers::HeroShot);
        Node& pic = root.add_child("img");
        animated(pic, "projectiles/drone", {1.3f, 0.91f}, kOrderShot + 5, hover).armature.play("hover");
    });
}

}  // namespace content
