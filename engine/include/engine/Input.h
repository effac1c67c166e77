#pragma once
// Input as the backend reports it: pointer events in canvas pixels and held keys.
#include <string>
#include <utility>
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class PointerPhase { Down, Move, Up };
struct PointerEvent {
    PointerPhase phase;
    Vec2 pos;  // canvas pixels, origin at the canvas centre, y up
    int id = 0;
};

/// A turn of the mouse wheel over a canvas point: `notches` > 0 away from the user (scrolls up).
struct WheelEvent {
    Vec2 pos;  // canvas pixels, as PointerEvent
    float notches = 0;
};

/// Escape is also a phone's back key.
enum class Key { Up, Down, Left, Right, W, A, S, D, Escape, Space, Enter, F11, Count };

class Input {
public:
    void push_pointer(PointerEvent e) { pointer_queue_.push_back(e); }
    void set_key(Key k, bool down);
    bool key_held(Key k) const { return held_[static_cast<int>(k)]; }
    /// True on the frame the key went down.
    bool key_pressed(Key k) const { return pressed_[static_cast<int>(k)]; }
    /// Joystick axes from the arrow keys and WASD, each -1..1.
    Vec2 key_axes() const;
    std::vector<PointerEvent> take_pointer_events() { return std::exchange(pointer_queue_, {}); }
    void push_wheel(WheelEvent e) { wheel_queue_.push_back(e); }
    std::vector<WheelEvent> take_wheel_events() { return std::exchange(wheel_queue_, {}); }
    /// The window lost the focus or was minimised (on a phone: the app went to the background).
    /// Held keys are let go: their key-up goes to another window.
    void set_focus_lost();
    /// True on the frame the focus was lost.
    bool focus_lost() const { return focus_lost_; }
    void end_frame();
    bool pointer_down() const { return pointer_down_; }
    Vec2 pointer_pos() const { return pointer_pos_; }
    void track_pointer(const PointerEvent& e);

private:
    std::vector<PointerEvent> pointer_queue_;
    std::vector<WheelEvent> wheel_queue_;
    bool held_[static_cast<int>(Key::Count)] = {};
    bool pressed_[static_cast<int>(Key::Count)] = {};
    bool focus_lost_ = false;
    bool pointer_down_ = false;
    Vec2 pointer_pos_{};
};

}  // namespace engine
