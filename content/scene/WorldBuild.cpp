/*
 * Adds components to a node that already exists, fills in their fields and returns references so
 * that a builder can adjust them further. Clips made by clip() are gathered by clips() into one
 * set, which animated() hands to an armature beside the sprite.
 */
#include "scene/WorldBuild.h"

namespace content {

using namespace engine;

AnimationClip clip(std::string name, float duration, int repeat, PoseCurve pose, float amplitude,
                   std::vector<std::string> frames) {
    AnimationClip c;
    c.name = std::move(name);
    c.duration = duration;
    c.repeat = repeat;
    c.pose = pose;
    c.amplitude = amplitude;
    c.frames = std::move(frames);
    return c;
}

// The set turns read-only on return, so several armatures can share it. An armature points at a
// clip inside this vector, which must therefore not change later.
Clips clips(std::vector<AnimationClip> list) {
    auto set = std::make_shared<AnimationSet>();
    set->clips = std::move(list);
    return set;
}

SpriteRenderer& sprite(Node& n, const std::string& name, Vec2 size, int order) {
    auto& s = n.add_component<SpriteRenderer>();
    s.sprite = name;
    s.size = size;
    s.sorting_order = order;
    return s;
}

// The armature's renderer stays unset, so it has to find the sprite on its own node; both go on
// `n`.
Animated animated(Node& n, const std::string& name, Vec2 size, int order, Clips anims) {
    SpriteRenderer& s = sprite(n, name, size, order);
    auto& arm = n.add_component<Armature>();
    arm.animations = std::move(anims);
    return {s, arm};
}

namespace {
// Sets what both shapes share; circle() adds the radius and box() the size.
Collider& collider(Node& n, ShapeType shape, bool trigger, std::uint8_t layer, Vec2 offset) {
    auto& c = n.add_component<Collider>();
    c.shape = shape;
    c.is_trigger = trigger;
    c.layer = layer;
    c.offset = offset;
    return c;
}
}  // namespace

Collider& circle(Node& n, float radius, bool trigger, std::uint8_t layer, Vec2 offset) {
    Collider& c = collider(n, ShapeType::Circle, trigger, layer, offset);
    c.radius = radius;
    return c;
}

Collider& box(Node& n, Vec2 size, bool trigger, std::uint8_t layer, Vec2 offset) {
    Collider& c = collider(n, ShapeType::Box, trigger, layer, offset);
    c.size = size;
    return c;
}

Body& body(Node& n, float mass, float drag, bool is_static) {
    auto& b = n.add_component<Body>();
    b.mass = mass;
    b.linear_drag = drag;
    b.is_static = is_static;
    return b;
}

}  // namespace content
