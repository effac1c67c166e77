/*
 * Shifts the node on each fixed step by axis times speed times step length, leaving z alone.
 */
#include "Common/JoystickMover.h"

#include "engine/Scene.h"
#include "engine/Sprite.h"

void JoystickMover::fixed_update() {
    if (!joystick) return;
    engine::Vec2 a = joystick->axes();
    engine::Vec3 p = node().position();
    float dt = scene().time().fixed_delta;
    node().set_position({p.x + a.x * speed * dt, p.y + a.y * speed * dt, p.z});
    // With a.x at 0 the sprite keeps its last facing.
    if (auto* s = node().get_component<engine::SpriteRenderer>(); s && a.x != 0) s->flip_x = a.x < 0;
}
