#include "scene/BrandorTemplates.h"

#include "Brandor/Img/ImgHaoshi.h"
#include "engine/Armature.h"
#include "engine/Sprite.h"
#include "engine/Ui.h"
#include "scene/UiBuild.h"
#include "scene/WorldBuild.h"

namespace content {

using namespace engine;

// ---- UiArmatureImage ----------------------------------------------------------------------------

void UiArmatureImage::awake() {
    if (!armature) armature = node().get_component<Armature>();
    if (!image) image = node().get_component<Image>();
    renderer_ = node().get_component<SpriteRenderer>();
    group_ = node().get_component<CanvasGroup>();
    base_position_ = node().local_position();
    base_scale_ = node().local_scale();
    base_alpha_ = group_ ? group_->alpha : (image ? image->color.a : 1.0f);
    if (renderer_ && image) last_frame_ = image->sprite;
    sync();
}

void UiArmatureImage::update() { sync(); }

void UiArmatureImage::sync() {
    if (!renderer_) return;
    const SpriteRenderer& r = *renderer_;
    node().set_local_position(
        {base_position_.x + r.pose_offset.x, base_position_.y + r.pose_offset.y, base_position_.z});
    node().set_local_scale(Vec2{base_scale_.x * r.pose_scale.x, base_scale_.y * r.pose_scale.y});
    node().set_local_rotation(r.pose_rotation);
    if (group_) group_->alpha = base_alpha_ * r.pose_alpha;
    else if (image) image->color.a = base_alpha_ * r.pose_alpha;
    if (image && !r.sprite.empty() && r.sprite != last_frame_) {
        image->sprite = r.sprite;
        last_frame_ = r.sprite;
        if (on_frame) on_frame(r.sprite);
    }
}

// ---- Builders -----------------------------------------------------------------------------------

namespace {

/// An image that an armature animates: the image, a sprite renderer for the armature to pose
/// (not drawn under a canvas), the armature and the view that mirrors it.
struct AnimatedImage {
    Image* image;
    Armature* armature;
    UiArmatureImage* view;
};

AnimatedImage animated_image(Node& parent, const std::string& name, const std::string& sprite_name, Vec2 pos,
                             Vec2 size, Clips animations) {
    Image& img = ui_image(parent, name, sprite_name, pos, size);
    Node& n = img.node();
    auto& r = n.add_component<SpriteRenderer>();
    r.sprite = sprite_name;
    r.size = size;
    auto& arm = n.add_component<Armature>();
    arm.animations = std::move(animations);
    arm.renderer = &r;
    auto& view = n.add_component<UiArmatureImage>();
    view.armature = &arm;
    view.image = &img;
    return {&img, &arm, &view};
}

}  // namespace

SmithParts build_smith(Node& parent, Vec2 pos, float size) {
    SmithParts parts;
    // Where the hammer meets the anvil in the 512-pixel strike frame: (391, 288) from its top left.
    const Vec2 strike{pos.x + size * (391.0f / 512 - 0.5f), pos.y + size * (0.5f - 288.0f / 512)};

    // The anvil's glow flares under the strike and settles back to an ember.
    AnimatedImage glow = animated_image(parent, "anvil_glow", "forge/anvil_glow", {strike.x, strike.y - size * 0.03f},
                                        {size * 0.62f, size * 0.42f},
                                        clips({clip("flare", 0.35f, 1, PoseCurve::Pulse, 0.45f)}));
    glow.image->color.a = 0.85f;
    parts.glow = glow.armature;

    // The smith: "datie" is two blows (raise, strike, raise, strike); "dj" breathes.
    const std::string idle = "forge/smith_idle", raise = "forge/smith_raise";
    AnimatedImage smith = animated_image(
        parent, "efx_datie", idle, pos, {size, size},
        clips({clip("dj", 1.8f, 0, PoseCurve::Bob, size * 0.008f, {idle}),
               clip("datie", 0.9f, 1, PoseCurve::None, 0, {raise, kSmithStrikeFrame, raise, kSmithStrikeFrame})}));
    parts.smith = smith.armature;
    parts.view = smith.view;

    // Sparks: a ring of embers that bursts outwards and fades; hidden until the first blow.
    Node& sparks = ui_node(parent, "sparks", strike, {size * 0.5f, size * 0.5f});
    sparks.add_component<CanvasGroup>().blocks_raycasts = false;
    constexpr int kSparks = 7;
    for (int i = 0; i < kSparks; ++i) {
        // A fan over the anvil: sparks fly up and to the sides, not into the floor.
        const float deg = -20.0f + 220.0f * static_cast<float>(i) / (kSparks - 1);
        const Vec2 d = direction_of(deg);
        const float r = size * (i % 2 == 0 ? 0.07f : 0.1f);
        const float s = size * (i % 2 == 0 ? 0.09f : 0.065f);
        ui_image(sparks, "spark" + std::to_string(i), "forge/spark", {d.x * r, d.y * r}, {s, s});
    }
    auto& spark_r = sparks.add_component<SpriteRenderer>();
    spark_r.sprite = "forge/spark";
    spark_r.pose_alpha = 0;  // unseen until the first blow
    auto& spark_arm = sparks.add_component<Armature>();
    spark_arm.animations = clips({clip("burst", 0.3f, 1, PoseCurve::Pop, 0.45f)});
    spark_arm.renderer = &spark_r;
    auto& spark_view = sparks.add_component<UiArmatureImage>();
    spark_view.armature = &spark_arm;
    parts.sparks = &spark_arm;
    return parts;
}

Armature& build_levelup_burst(Node& parent, Vec2 pos, float size) {
    AnimatedImage burst = animated_image(parent, "efx_skill_up", "forge/levelup_burst", pos, {size, size},
                                         clips({clip("skill_up", 0.9f, 1, PoseCurve::Pop, 0.12f)}));
    return *burst.armature;
}

Template register_haoshi_template(Scene& scene) {
    return scene.register_template("img_haoshi", [](Node& root) {
        auto& img = root.add_component<Image>();
        img.sprite = "forge/haoshi";
        img.size = {96, 96};
        img.raycast_target = false;
        root.add_component<Brandor::ImgHaoshi>();
    });
}

}  // namespace content
