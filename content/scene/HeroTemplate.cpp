#include "scene/HeroTemplate.h"

#include <memory>
#include <string>
#include <vector>

#include "Kestrik/battle/BattleLayers.h"
#include "Kestrik/battle/BulletGame.h"
#include "Kestrik/battle/Efx.h"
#include "Kestrik/battle/RoleGetWide.h"
#include "Kestrik/skills/SpAtk7.h"
#include "Kestrik/skills/SpFire.h"
#include "Kestrik/hero/SpRole.h"
#include "engine/Armature.h"
#include "engine/Physics.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "scene/WorldBuild.h"

namespace content {

using namespace engine;

namespace {

// Sizes in world units (the view is 26 units tall).
constexpr float kHeroSize = 2.2f;
constexpr float kBodyRadius = 0.5f;      // what enemies crowd against and walls stop
constexpr float kHitRadius = 0.6f;       // what enemy shots and puddles hit
constexpr float kPickupRadius = 0.9f;    // where a pick-up that flew in is collected
constexpr float kFeetY = -0.45f;         // the body's collider sits low, around the feet
// Skill holders.
constexpr int kFlameCount = 2;
constexpr float kFlameStart = 0.4f;      // a flame starts just off the hero's middle
constexpr float kFlameLength = 3.2f;     // at 100 percent
constexpr float kFlameWidth = 1.25f;
constexpr int kOrbitCount = 8;           // the most orbiting bullets a skill level asks for, and spare
constexpr float kOrbitRadius = 2.4f;
constexpr float kAuraSize = 6.0f;        // at 100 percent

std::shared_ptr<const AnimationSet> hero_acts() {
    static const auto set = std::make_shared<const AnimationSet>(AnimationSet{{
        // Idle: a slow breath. Moving: a quick hop per step.
        {"game_dj", {}, 1.4f, 0, PoseCurve::Squash, 0.035f},
        {"game_xz", {}, 0.36f, 0, PoseCurve::Bob, 0.16f},
    }});
    return set;
}

std::shared_ptr<const AnimationSet> heal_acts() {
    static const auto set = std::make_shared<const AnimationSet>(AnimationSet{{
        {"jiaxue", {}, 0.8f, 1, PoseCurve::Pop, 0.12f},
    }});
    return set;
}

std::shared_ptr<const AnimationSet> aura_acts() {
    static const auto set = std::make_shared<const AnimationSet>(AnimationSet{{
        {"dj", {}, 1.0f, 0, PoseCurve::Pulse, 0.06f},
        {"gj", {}, 0.3f, 1, PoseCurve::Pop, 0.25f},
    }});
    return set;
}

std::shared_ptr<const AnimationSet> shield_acts() {
    static const auto set = std::make_shared<const AnimationSet>(AnimationSet{{
        {"dj", {}, 0.9f, 0, PoseCurve::Pulse, 0.05f},
    }});
    return set;
}

std::shared_ptr<const AnimationSet> flame_acts() {
    static const auto set = std::make_shared<const AnimationSet>(AnimationSet{{
        {"burn", {}, 0.25f, 0, PoseCurve::Shake, 0.05f},
    }});
    return set;
}

std::shared_ptr<const AnimationSet> hit_acts() {
    static const auto set = std::make_shared<const AnimationSet>(AnimationSet{{
        {"role_hit", {}, 0.25f, 1, PoseCurve::Pop, 0.2f},
    }});
    return set;
}



}  // namespace

SpRole& build_hero(Scene& scene, Node& sp_layer) {
    Node& hero = sp_layer.add_child("sp_role");
    hero.set_tag("game_role");

    // Solid body: enemies crowd against it and the map's edges hold it in. Heavier than an enemy
    // so that a crowd slows the hero down instead of carrying it off.
    auto& body = hero.add_component<Body>();
    body.mass = 6;
    body.linear_drag = 20;
    circle(hero, kBodyRadius, false, BattleLayers::Hero, {0, kFeetY});

    Node& shadow = hero.add_child("shadow");
    shadow.set_local_position({0, -kHeroSize * 0.45f, 0});
    sprite(shadow, "hero/hero_shadow", {1.5f, 0.55f}, -5);

    Node& efx = hero.add_child("efx");
    auto& body_arm = animated(efx, "hero/hero", {kHeroSize, kHeroSize}, 0, hero_acts()).armature;

    Node& role_body = hero.add_child("role_body");
    role_body.set_tag("role_body");
    circle(role_body, kHitRadius, true, BattleLayers::Hero, {0, -0.15f});

    Node& get_wide = hero.add_child("get_wide");
    circle(get_wide, kPickupRadius, true, BattleLayers::PickupRange, {0, 0});
    get_wide.add_component<RoleGetWide>();

    Node& wudi = hero.add_child("img_wudi");
    animated(wudi, "hero/shield", {kHeroSize * 1.35f, kHeroSize * 1.35f}, 2, shield_acts()).armature.play("dj");
    wudi.set_active(false);

    Node& heal = hero.add_child("jiaxue_efx");
    auto& heal_arm =
        animated(heal, "hero/heal_efx", {kHeroSize * 1.3f, kHeroSize * 1.3f}, 3, heal_acts()).armature;
    heal.set_active(false);

    // Skill holders: they move with the hero; the skills fill and show them. Their colliders have
    // no body of their own, so they belong to the hero's and move with it.
    Node& fire_layer = hero.add_child("fire_layer");
    std::vector<Node*> flames;
    for (int i = 0; i < kFlameCount; ++i) {
        // Flame 0 points ahead, flame 1 behind; the skill stretches each along its length.
        Node& flame = fire_layer.add_child("sp_fire" + std::to_string(i));
        flame.set_local_rotation(i == 0 ? 0.0f : 180.0f);
        flame.add_component<SpFire>();
        auto& c = flame.add_component<Collider>();
        c.shape = ShapeType::Box;
        c.size = {kFlameLength, kFlameWidth * 0.8f};
        c.offset = {kFlameStart + kFlameLength / 2, 0};
        c.is_trigger = true;
        c.layer = BattleLayers::HeroShot;
        Node& pic = flame.add_child("img");
        pic.set_local_position({kFlameStart + kFlameLength / 2, 0});
        animated(pic, "projectiles/flame", {kFlameLength, kFlameWidth}, 1, flame_acts()).armature.play("burn");
        flame.set_active(false);
        flames.push_back(&flame);
    }
    fire_layer.set_active(false);

    Node& atk4_layer = hero.add_child("atk4_layer");
    std::vector<Node*> orbit;
    for (int i = 0; i < kOrbitCount; ++i) {
        // Bullets of the kind that passes the map's edges: they never leave the hero.
        Node& b = atk4_layer.add_child("sp_bullet_atk4_" + std::to_string(i));
        const Vec2 at = direction_of(360.0f * static_cast<float>(i) / kOrbitCount) * kOrbitRadius;
        b.set_local_position({at.x, at.y});
        auto& bullet = b.add_component<BulletGame>();
        bullet.bullet_index = 1;
        bullet.bullet_us = true;
        circle(b, 0.45f, true, BattleLayers::HeroShot, {0, 0});
        Node& pic = b.add_child("img");
        sprite(pic, "projectiles/orbit_bullet", {1.0f, 1.0f}, 2);
        bullet.img_bullet = &pic;
        b.set_active(false);
        orbit.push_back(&b);
    }
    atk4_layer.set_active(false);

    Node& atk7_layer = hero.add_child("atk7_layer");
    Node& area = atk7_layer.add_child("sp_area");
    sprite(area, "projectiles/aura", {kAuraSize, kAuraSize}, -4);
    circle(area, kAuraSize * 0.45f, true, BattleLayers::HeroShot, {0, 0});
    area.add_component<SpAtk7>();
    atk7_layer.set_active(false);
    Node& buff5 = hero.add_child("efx_buff5");
    auto& buff5_arm =
        animated(buff5, "projectiles/strike", {kHeroSize * 1.6f, kHeroSize * 1.6f}, -3, aura_acts()).armature;
    buff5.set_active(false);

    auto& role = hero.add_component<SpRole>();
    role.sp_efx = &body_arm;
    role.jiaxue_efx = &heal_arm;
    role.img_wudi = &wudi;
    role.fire_layer = &fire_layer;
    role.efx_buff5 = &buff5_arm;
    role.atk4_layer = &atk4_layer;
    role.atk7_layer = &atk7_layer;
    role.sp_area = &area;
    role.sp_fire = flames;
    role.sp_bullet_atk4 = orbit;

    scene.flush_awakes();
    return role;
}

void register_hero_template(Scene& scene) {
    if (scene.get_template("role_hit")) return;
    scene.register_template("role_hit", [](Node& root) {
        root.set_tag("efx");
        auto& arm = animated(root, "fx/hit_spark", {1.6f, 1.6f}, 4, hit_acts()).armature;
        auto& efx = root.add_component<Efx>();
        efx.sp_efx = &arm;
        efx.str_efx = "role_hit";
    });
}

}  // namespace content
