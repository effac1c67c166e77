#pragma once
// UI widgets on a 1080 x 1920 portrait canvas and the pointer routing between them.
//
// Layout: a widget's centre is its parent's centre + anchor * parent size + local position
// (canvas pixels, y up), scaled by the parents' scales. `stretch` makes a widget as large as its
// parent. Later siblings draw on top of earlier ones; canvases draw by sort order.
#include <functional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Node.h"

namespace engine {

class Scene;

constexpr float kCanvasWidth = 1080;
constexpr float kCanvasHeight = 1920;

/// Root of a UI tree. A world-space canvas (a bar above an enemy) is laid out in canvas pixels
/// and placed in the world by its node's transform, `world_units_per_pixel` world units a pixel.
class Canvas : public Component {
public:
    int sort_order = 0;
    bool world_space = false;
    float world_units_per_pixel = 0.01f;
    Vec2 size{kCanvasWidth, kCanvasHeight};
};

class Widget : public Component {
public:
    Vec2 size{100, 100};
    Vec2 anchor{0, 0};       // -0.5..0.5 of the parent's size
    bool stretch = false;    // take the parent's size
    bool raycast_target = false;  // blocks the pointer for what lies under it
};

enum class FillMethod { None, Horizontal, Vertical, Radial };

class Image : public Widget {
public:
    Image() { raycast_target = true; }
    std::string sprite;
    Color color = Color::white();
    float fill_amount = 1.0f;
    FillMethod fill_method = FillMethod::None;
    bool preserve_aspect = false;
};

enum class TextAlign { Left, Center, Right };

class Text : public Widget {
public:
    std::string text;
    Color color = Color::white();
    int font_size = 48;
    TextAlign align = TextAlign::Center;
    bool wrap = true;
    Color outline = {0, 0, 0, 0};  // alpha 0: no outline
    float line_spacing = 1.15f;
};

/// A pressable widget: on release over it, calls `on_click(arg)` while `interactable`.
class Button : public Component {
public:
    std::function<void(int)> on_click;
    int arg = 0;
    bool interactable = true;
    bool pressed = false;  // held down right now (the renderer presses it in)
    /// Binds a handler with its integer argument, as the editor would.
    void bind(std::function<void(int)> handler, int argument = 0) {
        on_click = std::move(handler);
        arg = argument;
    }
    void click();
};

/// Opacity and input switch for a subtree.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocks_raycasts = true;
};

/// Vertical (or horizontal) scrolling of `content` inside this widget's rect, clipped to it: what
/// lies outside the rect neither draws nor takes the pointer. A drag scrolls it, also one that
/// starts on a button inside it (the button is then not clicked, see UiSystem::drag_slop); a
/// mouse wheel turned over it scrolls `wheel_step` pixels a notch.
class ScrollView : public Component {
public:
    Node* content = nullptr;
    bool vertical = true;
    float content_length = 0;  // pixels; scrolling range is content_length - view length
    float offset = 0;          // 0 = at the start
    float wheel_step = 120;    // pixels a wheel notch
    void scroll_by(float pixels);
    void apply();
};

/// Floating virtual joystick: a touch in its zone places the base there; dragging moves the knob.
/// Keys (arrows and WASD) drive the same axes while no finger is down.
class Joystick : public Component {
public:
    float radius = 150;       // canvas pixels for a full deflection
    Node* base = nullptr;     // drawn where the finger landed
    Node* knob = nullptr;
    Vec2 rest_position{0, -600};
    bool dragging() const { return dragging_; }
    float axis_x() const { return axes_.x; }
    float axis_y() const { return axes_.y; }
    Vec2 axes() const { return axes_; }

    void begin_drag(Vec2 canvas_pos);
    void drag_to(Vec2 canvas_pos);
    void end_drag();
    void set_key_axes(Vec2 axes);
    void awake() override;
    void on_destroy() override;
    void on_disable() override;

private:
    void place_visuals();
    bool dragging_ = false;
    Vec2 center_{};
    Vec2 axes_{};
    Vec2 key_axes_{};
};

struct UiLayout {
    Vec2 center;    // canvas pixels
    Vec2 size;      // pixels, before scale
    Vec2 scale{1, 1};
    float rotation = 0;
    float alpha = 1;
    bool interactable = true;
    const Canvas* canvas = nullptr;
    Rect rect() const {
        return {center.x - size.x * scale.x * 0.5f, center.y - size.y * scale.y * 0.5f, size.x * scale.x,
                size.y * scale.y};
    }
};

class UiSystem {
public:
    /// Canvas pixels a press on a button inside a scroll view may travel and still click it;
    /// past that it drags the view, so a card list scrolls under the finger and a tap selects.
    static constexpr float drag_slop = 24;

    /// Takes the frame's pointer events and keys: presses buttons, drives joysticks and scrolls.
    void process_input(Scene& scene);
    /// Walks every active UI node top-down, canvases by sort order, children in draw order.
    void walk(Scene& scene, const std::function<void(Node&, const UiLayout&)>& visit) const;
    /// Walks one canvas's node and its active descendants as walk() does, for a caller that has
    /// found the canvases on its own walk of the scene; `inactive_too` also walks the inactive
    /// ones, laid out where they would be shown (a screen not open yet).
    static void walk_canvas(Canvas& canvas, const std::function<void(Node&, const UiLayout&)>& visit,
                            bool inactive_too = false);
    /// Layout of one node (walks up its parents).
    static UiLayout layout_of(const Node& n);
    /// The top-most widget under a canvas point that takes the pointer, or null. A widget inside
    /// a scroll view takes it only inside the view's rect.
    Node* hit_test(Scene& scene, Vec2 canvas_pos) const;
    /// The button that a press at this point would click (the hit widget or a parent), or null.
    Button* button_at(Scene& scene, Vec2 canvas_pos) const;
    /// Joysticks register here when they wake, so the keys reach them without a walk of the scene.
    void add_joystick(Joystick* j);
    void remove_joystick(Joystick* j);

private:
    std::vector<Joystick*> joysticks_;  // every woken joystick, in waking order
    Button* pressed_ = nullptr;
    NodeRef pressed_node_;
    Joystick* joystick_ = nullptr;
    NodeRef joystick_node_;
    ScrollView* scroll_ = nullptr;
    NodeRef scroll_node_;
    Vec2 last_pos_{};
    Vec2 down_pos_{};
    bool dragged_ = false;  // the press has left drag_slop: a drag of scroll_, no click
};

}  // namespace engine
