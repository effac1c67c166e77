#pragma once
// Orthographic follow camera with a confining polygon.
#include <vector>

#include "engine/Math.h"
#include "engine/Node.h"

namespace engine {

class Camera : public Component {
public:
    float ortho_size = 13;            // half the view height in world units
    float aspect = kAspect;           // width / height of the view
    NodeRef follow;
    std::vector<Vec2> confiner;       // world polygon the view stays inside (empty: none)
    static constexpr float kAspect = 1080.0f / 1920.0f;

    void awake() override;
    void on_destroy() override;
    void update() override;
    /// Moves to the follow target now, confined.
    void snap();
    Vec2 view_half_extents() const { return {ortho_size * aspect, ortho_size}; }
    /// Viewport (0..1, origin lower left) to world.
    Vec2 viewport_to_world(Vec2 vp) const;
    Vec2 world_to_viewport(Vec2 w) const;
    /// Clamps a camera centre so the view stays inside the confiner's bounds.
    Vec2 confine(Vec2 center) const;
};

}  // namespace engine
