#pragma once
// World sprites drawn under the camera.
#include <string>

#include "engine/Math.h"
#include "engine/Node.h"

namespace engine {

class SpriteRenderer : public Component {
public:
    std::string sprite;
    Vec2 size{1, 1};      // world units
    Color color = Color::white();
    bool flip_x = false;  // flipped = facing left for right-facing art
    bool flip_y = false;
    int sorting_order = 0;  // higher draws later; equal orders draw lower (smaller y) in front
    // Pose set by an armature: offset and rotation in local units/degrees, scale and alpha factors.
    Vec2 pose_offset{};
    Vec2 pose_scale{1, 1};
    float pose_rotation = 0;
    float pose_alpha = 1;
};

}  // namespace engine
