/*
 * Collects key and pointer events into state that the game reads during a frame, with end_frame()
 * clearing the one-frame flags.
 */
#include "engine/Input.h"

namespace engine {

void Input::set_key(Key k, bool down) {
    int i = static_cast<int>(k);
    // Only a change from up to down counts as a press, so key repeat adds none. The flag outlives
    // a release within the same frame.
    if (down && !held_[i]) pressed_[i] = true;
    held_[i] = down;
}

// Opposite keys cancel to 0, and two neighbouring directions give about 0.707 on each axis.
Vec2 Input::key_axes() const {
    float x = 0, y = 0;
    if (key_held(Key::Left) || key_held(Key::A)) x -= 1;
    if (key_held(Key::Right) || key_held(Key::D)) x += 1;
    if (key_held(Key::Down) || key_held(Key::S)) y -= 1;
    if (key_held(Key::Up) || key_held(Key::W)) y += 1;
    Vec2 v{x, y};
    // Diagonals keep unit length like a stick pushed to its rim.
    return v.length_sq() > 1 ? v.normalized() : v;
}

void Input::set_focus_lost() {
    focus_lost_ = true;
    for (bool& h : held_) h = false;
}

void Input::end_frame() {
    for (bool& p : pressed_) p = false;
    focus_lost_ = false;
}

void Input::track_pointer(const PointerEvent& e) {
    pointer_pos_ = e.pos;
    if (e.phase == PointerPhase::Down) pointer_down_ = true;
    if (e.phase == PointerPhase::Up) pointer_down_ = false;
}

}  // namespace engine
