#include "scene/PartnerTemplate.h"

#include "Kestrik/battle/BattleLayers.h"
#include "Kestrik/partner/SpDog.h"
#include "engine/Armature.h"
#include "engine/Physics.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "scene/WorldBuild.h"

namespace content {

using namespace engine;

namespace {

// World units: a little smaller than the hero (2.2), so the two never read as one figure.
constexpr float kDogSize = 2.0f;
constexpr float kBiteRadius = 0.55f;  // the jaws' reach around the dog's middle
constexpr float kFeetY = -0.72f;

}  // namespace

void register_partner_template(Scene& scene) {
    // The run's two leg frames alternate twice per hop cycle; the bite opens the jaws at once and
    // shuts them for the last third.
    Clips acts = clips({
        clip("dj", 1.3f, 0, PoseCurve::Squash, 0.04f, {"partner/dog"}),
        clip("xz", 0.3f, 0, PoseCurve::Bob, 0.14f, {"partner/dog_run_0", "partner/dog_run_1"}),
        clip("gj", 0.45f, 1, PoseCurve::Lunge, 0.45f, {"partner/dog_bite", "partner/dog_bite", "partner/dog"}),
    });
    Clips impact = clips({clip("bite", 0.3f, 1, PoseCurve::Pop, 0.12f)});
    scene.register_template("sp_dog", [acts, impact](Node& root) {
        root.set_tag("partner");
        auto& dog = root.add_component<SpDog>();
        // Static: the dog moves itself and nothing pushes it; the body lets its trigger meet bodies.
        body(root, 1, 0, true);
        circle(root, kBiteRadius, true, BattleLayers::Hero, {0, -0.1f});

        Node& shadow = root.add_child("shadow");
        shadow.set_local_position({0, kFeetY});
        sprite(shadow, "hero/hero_shadow", {kDogSize * 0.75f, kDogSize * 0.24f}, -15).color = {1, 1, 1, 0.55f};

        Node& art = root.add_child("sp_efx");
        // Above the enemies' bodies (order 0): a dog biting into a crowd stays in sight.
        dog.sp_efx = &animated(art, "partner/dog", {kDogSize, kDogSize}, 1, acts).armature;

        Node& bite = root.add_child("efx_bite");
        dog.efx_bite = &animated(bite, "partner/bite_impact", {1.1f, 1.1f}, 20, impact).armature;
        bite.set_active(false);
    });
}

}  // namespace content
