#pragma once
// The forge's animated pieces on the UI canvas: the smith at the anvil, the level-up burst, the
// strike sparks and the flying counter icon.
//
// The smith's armature plays "dj" (idle, a slow breath) and "datie" (raise, strike, raise,
// strike); the burst's plays "skill_up". Armatures pose a sprite renderer, which a canvas does
// not draw, so each animated UI image carries a UiArmatureImage that mirrors the pose onto it.
#include <functional>
#include <string>

#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace engine {
class Armature;
class CanvasGroup;
class Image;
class SpriteRenderer;
}  // namespace engine

namespace content {

/// Mirrors the armature of its node onto the node's UI image: the frame onto the image's sprite,
/// the pose offset, scale and turn onto the node's transform (around where the builder put it),
/// the fade onto the image's opacity (or the node's canvas group when it has one).
/// Builder wires: armature and image (found on the node when unset), on_frame.
class UiArmatureImage : public engine::Component {
public:
    engine::Armature* armature = nullptr;
    engine::Image* image = nullptr;
    /// Called with the sprite name whenever the shown frame changes (a strike lands, ...).
    std::function<void(const std::string& frame)> on_frame;

    void awake() override;
    void update() override;
    /// Copies the armature's current pose now; update does it every frame.
    void sync();

private:
    engine::SpriteRenderer* renderer_ = nullptr;
    engine::CanvasGroup* group_ = nullptr;
    engine::Vec3 base_position_{};
    engine::Vec2 base_scale_{1, 1};
    float base_alpha_ = 1;
    std::string last_frame_;
};

/// The smith, his sparks and the glow of the anvil, built under one parent.
struct SmithParts {
    engine::Armature* smith = nullptr;   // "dj", "datie"
    UiArmatureImage* view = nullptr;     // its on_frame sees each strike land
    engine::Armature* sparks = nullptr;  // "burst", played on each strike
    engine::Armature* glow = nullptr;    // "flare", played on each strike
};

/// Sprite of the smith's frame in which the hammer meets the anvil.
inline constexpr const char* kSmithStrikeFrame = "forge/smith_strike";

/// Builds the smith at `pos` (its square frame `size` canvas pixels wide) under `parent`, with
/// the anvil's glow behind him and the sparks where the hammer lands.
SmithParts build_smith(engine::Node& parent, engine::Vec2 pos, float size);

/// The level-up burst ("skill_up", played once) at `pos`, `size` pixels wide.
engine::Armature& build_levelup_burst(engine::Node& parent, engine::Vec2 pos, float size);

/// Registers the flying counter icon "img_haoshi": a glowing ember with its ImgHaoshi.
engine::Template register_haoshi_template(engine::Scene& scene);

}  // namespace content
