/*
 * Keeps a camera on its followed node and within its confiner's bounds, and converts between world
 * and viewport coordinates.
 */
#include "engine/Camera.h"

#include <algorithm>

#include "engine/Scene.h"

namespace engine {

// The first camera to wake becomes the main one; later ones leave it in place.
void Camera::awake() {
    if (!scene().main_camera()) scene().set_main_camera(this);
}

void Camera::on_destroy() {
    if (scene().main_camera() == this) scene().set_main_camera(nullptr);
}

void Camera::update() {
    if (follow) snap();
}

void Camera::snap() {
    Node* target = follow.get();
    Vec2 c = target ? target->position().xy() : node().position().xy();
    c = confine(c);
    Vec3 p = node().position();
    // Only x and y follow; the camera keeps its own depth.
    node().set_position({c.x, c.y, p.z});
}

Vec2 Camera::confine(Vec2 c) const {
    if (confiner.size() < 3) return c;
    Vec2 lo = confiner[0], hi = confiner[0];
    for (Vec2 v : confiner) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
    }
    // The view stays inside the polygon's bounds; a bound smaller than the view centres it.
    Vec2 h = view_half_extents();
    // With bounds 0 to 20 and half extent 5, 18 becomes 15. Bounds 0 to 8 are narrower than the
    // view, so the result is 4.
    auto axis = [](float v, float a, float b, float half) {
        if (b - a <= 2 * half) return (a + b) * 0.5f;
        return clampf(v, a + half, b - half);
    };
    return {axis(c.x, lo.x, hi.x, h.x), axis(c.y, lo.y, hi.y, h.y)};
}

// Viewport 0 to 1 spans the view, with 0.5 at the camera's centre; world_to_viewport is the
// inverse.
Vec2 Camera::viewport_to_world(Vec2 vp) const {
    Vec2 c = node().position().xy();
    Vec2 h = view_half_extents();
    return {c.x + (vp.x * 2 - 1) * h.x, c.y + (vp.y * 2 - 1) * h.y};
}

Vec2 Camera::world_to_viewport(Vec2 w) const {
    Vec2 c = node().position().xy();
    Vec2 h = view_half_extents();
    return {((w.x - c.x) / h.x + 1) * 0.5f, ((w.y - c.y) / h.y + 1) * 0.5f};
}

}  // namespace engine
