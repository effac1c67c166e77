#pragma once
// Small helpers the world-object builders share: sprites, colliders, bodies and animation sets.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Armature.h"
#include "engine/Physics.h"
#include "engine/Sprite.h"

namespace content {

using Clips = std::shared_ptr<const engine::AnimationSet>;

engine::AnimationClip clip(std::string name, float duration, int repeat, engine::PoseCurve pose, float amplitude,
                           std::vector<std::string> frames = {});
Clips clips(std::vector<engine::AnimationClip> list);

engine::SpriteRenderer& sprite(engine::Node& n, const std::string& name, engine::Vec2 size, int order);

/// An animated picture: the sprite on a node and the armature that plays its clips.
struct Animated {
    engine::SpriteRenderer& sprite;
    engine::Armature& armature;
};
/// Puts sprite `name` on `n` (as sprite() does) with an armature playing from `anims`; nothing
/// plays until asked.
Animated animated(engine::Node& n, const std::string& name, engine::Vec2 size, int order, Clips anims);
engine::Collider& circle(engine::Node& n, float radius, bool trigger, std::uint8_t layer, engine::Vec2 offset = {});
engine::Collider& box(engine::Node& n, engine::Vec2 size, bool trigger, std::uint8_t layer, engine::Vec2 offset = {});
engine::Body& body(engine::Node& n, float mass, float drag, bool is_static = false);

}  // namespace content
