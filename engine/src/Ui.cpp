/*
 * Lays out the widgets under each canvas and turns pointer, wheel and key input into clicks,
 * scrolling and joystick axes. Layouts are computed from the canvas down on each query, a child's
 * from its parent's, and hit_test keeps the last match of that walk. On pointer down,
 * process_input picks the button, scroll view or joystick that later moves and the release act on.
 * The raw pointers to these are paired with node handles, which are checked before any event is
 * handled.
 */
#include "engine/Ui.h"

#include <algorithm>

#include "engine/Scene.h"

namespace engine {

void Button::click() {
    if (interactable && on_click) {
        auto fn = on_click;  // the handler may rebind or destroy this button
        fn(arg);
    }
}

void ScrollView::scroll_by(float pixels) {
    offset += pixels;
    apply();
}

// Clamps the offset even when there is no content node. With a content length of 500 and a view of
// 200 the range is 300, so an offset of 350 becomes 300; content shorter than the view cannot
// scroll. Without a Widget the view counts as 0 and the range is the whole content length.
void ScrollView::apply() {
    const Widget* w = node().get_component<Widget>();
    float view = w ? (vertical ? w->size.y : w->size.x) : 0;
    float range = std::max(0.0f, content_length - view);
    offset = clampf(offset, 0, range);
    if (!content) return;
    Vec3 p = content->local_position();
    // The signs differ by axis: a growing offset moves vertical content towards positive y and
    // horizontal content towards negative x.
    if (vertical) p.y = offset;
    else p.x = -offset;
    content->set_local_position(p);
}

// ---- Joystick --------------------------------------------------------------------------------

void Joystick::begin_drag(Vec2 canvas_pos) {
    dragging_ = true;
    center_ = canvas_pos;
    axes_ = {};
    place_visuals();
}

// Axes are the displacement in units of the radius, capped at length 1. With a radius of 50, a
// pull of 30 to the right gives 0.6 and a pull of 80 gives 1.
void Joystick::drag_to(Vec2 canvas_pos) {
    if (!dragging_) return;
    Vec2 d = (canvas_pos - center_) / radius;
    if (d.length_sq() > 1) d = d.normalized();
    axes_ = d;
    place_visuals();
}

void Joystick::end_drag() {
    dragging_ = false;
    // Keys still held take over at once, because set_key_axes keeps recording them during a drag.
    axes_ = key_axes_;
    place_visuals();
}

void Joystick::set_key_axes(Vec2 a) {
    key_axes_ = a;
    if (!dragging_) axes_ = a;
}

void Joystick::awake() { scene().ui().add_joystick(this); }

void Joystick::on_destroy() { scene().ui().remove_joystick(this); }

// Leaves all axes at zero. If the pointer is still down, its later moves do nothing, since drag_to
// returns when no drag is on.
void Joystick::on_disable() {
    dragging_ = false;
    axes_ = {};
    key_axes_ = {};
}

void Joystick::place_visuals() {
    // Base and knob are children of the joystick's node; place them in its local space.
    Vec2 origin = UiSystem::layout_of(node()).center;
    // The drag center is in canvas coordinates: a center at x = 100 with the node at x = 80 puts
    // the base at local x = 20.
    Vec2 c = dragging_ ? center_ - origin : rest_position;
    if (base) base->set_local_position({c.x, c.y, 0});
    if (knob) knob->set_local_position({c.x + axes_.x * radius, c.y + axes_.y * radius, 0});
}

// ---- Layout ----------------------------------------------------------------------------------

namespace {

UiLayout child_layout(const Node& n, const UiLayout& parent) {
    UiLayout l;
    l.canvas = parent.canvas;
    const Widget* w = n.get_component<Widget>();
    Vec2 psize = parent.size;
    // A node without a Widget has no size, but still passes its position, scale and rotation on to
    // its children.
    l.size = w ? (w->stretch ? psize : w->size) : Vec2{0, 0};
    Vec2 anchor = w ? w->anchor : Vec2{0, 0};
    // The anchor is a fraction of the parent's size measured from its center: 0.5 across a width
    // of 400 lies 200 to the right.
    Vec2 off = Vec2{anchor.x * psize.x, anchor.y * psize.y} + n.local_position().xy();
    // Scale comes before rotation because it applies along the parent's own axes.
    off = rotate(Vec2{off.x * parent.scale.x, off.y * parent.scale.y}, parent.rotation);
    l.center = parent.center + off;
    l.scale = {parent.scale.x * n.local_scale().x, parent.scale.y * n.local_scale().y};
    l.rotation = parent.rotation + n.local_rotation();
    l.alpha = parent.alpha;
    l.interactable = parent.interactable;
    if (const CanvasGroup* g = n.get_component<CanvasGroup>()) {
        l.alpha *= g->alpha;
        // A group can only switch interaction off for what lies below it; a child cannot switch it
        // back on.
        l.interactable = l.interactable && g->interactable && g->blocks_raycasts;
    }
    return l;
}

// The canvas node's own position, scale and rotation are not used: canvas coordinates have their
// origin at the canvas center.
UiLayout canvas_layout(const Canvas& c) {
    UiLayout l;
    l.canvas = &c;
    l.size = c.size;
    l.center = {0, 0};
    if (const CanvasGroup* g = c.node().get_component<CanvasGroup>()) {
        l.alpha = g->alpha;
        l.interactable = g->interactable && g->blocks_raycasts;
    }
    return l;
}

void collect_canvases(Node& n, std::vector<Canvas*>& out) {
    if (!n.active_in_hierarchy()) return;
    if (Canvas* c = n.get_component<Canvas>()) {
        out.push_back(c);
        return;  // nested canvases are laid out as part of their parent
    }
    for (auto& ch : n.children()) collect_canvases(*ch, out);
}

}  // namespace

// Recurses up to the nearest canvas and builds the layout on the way back. Without a canvas above,
// the topmost node gets a default layout.
UiLayout UiSystem::layout_of(const Node& n) {
    if (const Canvas* c = n.get_component<Canvas>()) return canvas_layout(*c);
    if (!n.parent()) return UiLayout{};
    return child_layout(n, layout_of(*n.parent()));
}

void UiSystem::walk(Scene& scene, const std::function<void(Node&, const UiLayout&)>& visit) const {
    std::vector<Canvas*> canvases;
    collect_canvases(scene.root(), canvases);
    // Stable, so canvases of equal sort_order keep their tree order, which decides which one
    // hit_test finds last.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sort_order < b->sort_order; });
    for (Canvas* c : canvases) walk_canvas(*c, visit);
}

// Visits a parent before its children and siblings in index order. The canvas node itself is
// visited even when inactive; inactive_too concerns only the nodes below it.
void UiSystem::walk_canvas(Canvas& canvas, const std::function<void(Node&, const UiLayout&)>& visit,
                           bool inactive_too) {
    auto rec = [&](auto& self, Node& n, const UiLayout& l) -> void {
        visit(n, l);
        for (std::size_t i = 0; i < n.child_count(); ++i) {
            Node& ch = *n.child_at(i);
            if (!inactive_too && !ch.active_in_hierarchy()) continue;
            self(self, ch, child_layout(ch, l));
        }
    };
    rec(rec, canvas.node(), canvas_layout(canvas));
}

Node* UiSystem::hit_test(Scene& scene, Vec2 p) const {
    Node* top = nullptr;
    walk(scene, [&](Node& n, const UiLayout& l) {
        if (!l.interactable || l.canvas->world_space) return;
        const Widget* w = n.get_component<Widget>();
        bool takes = (w && w->raycast_target) || n.get_component<Button>() || n.get_component<Joystick>();
        if (!takes || !l.rect().contains(p)) return;
        // Scrolled out of a view is clipped away: not there for the pointer either.
        for (const Node* a = n.parent(); a; a = a->parent()) {
            if (a->get_component<Canvas>()) break;
            const ScrollView* s = a->get_component<ScrollView>();
            // The point must lie inside every enabled scroll view between the node and its canvas,
            // not just the nearest.
            if (s && s->enabled() && !layout_of(*a).rect().contains(p)) return;
        }
        // Overwritten by each later match, so a child wins over its parent and a higher sort_order
        // over a lower one.
        top = &n;
    });
    return top;
}

// The first button on the way up decides, so a raycast target inside a button counts as that
// button. If that button is disabled the result is null, and an outer button is not tried.
Button* UiSystem::button_at(Scene& scene, Vec2 p) const {
    for (Node* n = hit_test(scene, p); n; n = n->parent()) {
        if (Button* b = n->get_component<Button>()) return b->is_active_and_enabled() && b->interactable ? b : nullptr;
        if (n->get_component<Canvas>()) break;
    }
    return nullptr;
}

void UiSystem::process_input(Scene& scene) {
    Input& in = scene.input();
    // An empty handle means that the node is gone, so the raw pointer beside it must be dropped
    // before any event uses it.
    if (!joystick_node_) joystick_ = nullptr;
    if (!pressed_node_) pressed_ = nullptr;
    if (!scroll_node_) scroll_ = nullptr;

    for (const PointerEvent& e : in.take_pointer_events()) {
        in.track_pointer(e);
        switch (e.phase) {
            case PointerPhase::Down: {
                Node* hit = hit_test(scene, e.pos);
                pressed_ = nullptr;
                scroll_ = nullptr;
                dragged_ = false;
                bool on_button = false;  // above a button only a scroll view is still looked for
                for (Node* n = hit; n; n = n->parent()) {
                    if (!on_button) {
                        if (Button* b = n->get_component<Button>()) {
                            if (b->is_active_and_enabled() && b->interactable) {
                                pressed_ = b;
                                pressed_node_ = n;
                                b->pressed = true;
                            }
                            // Set for a disabled button too, so the press does not fall through to
                            // a button or joystick further up.
                            on_button = true;
                            continue;
                        }
                        if (Joystick* j = n->get_component<Joystick>(); j && j->is_active_and_enabled()) {
                            joystick_ = j;
                            joystick_node_ = n;
                            j->begin_drag(e.pos);
                            break;
                        }
                    }
                    if (ScrollView* s = n->get_component<ScrollView>(); s && s->is_active_and_enabled()) {
                        scroll_ = s;
                        scroll_node_ = n;
                        break;
                    }
                }
                down_pos_ = e.pos;
                last_pos_ = e.pos;
                break;
            }
            case PointerPhase::Move:
                if (joystick_) joystick_->drag_to(e.pos);
                // Compares squared lengths to avoid a root. If drag_slop were 10, a move of 8
                // would stay a press and one of 12 would become a drag.
                if (scroll_ && pressed_ && !dragged_ && (e.pos - down_pos_).length_sq() > drag_slop * drag_slop) {
                    // The press became a drag: the button lets go and the view catches up.
                    dragged_ = true;
                    pressed_->pressed = false;
                    pressed_ = nullptr;
                    // Includes the travel within the slop: pressed at y = 100, moved to 106 and
                    // then 112, the view scrolls by 12 and not by 6.
                    last_pos_ = down_pos_;
                }
                if (scroll_ && !pressed_)
                    scroll_->scroll_by(scroll_->vertical ? e.pos.y - last_pos_.y : last_pos_.x - e.pos.x);
                last_pos_ = e.pos;
                break;
            case PointerPhase::Up: {
                if (joystick_) joystick_->end_drag();
                joystick_ = nullptr;
                scroll_ = nullptr;
                dragged_ = false;
                if (pressed_) {
                    Button* b = pressed_;
                    // Cleared before the click, since the handler may destroy the button.
                    pressed_ = nullptr;
                    b->pressed = false;
                    // Sliding off the button before release cancels the click, as does the button
                    // being disabled meanwhile.
                    if (button_at(scene, e.pos) == b) b->click();
                }
                break;
            }
        }
    }

    // A wheel turn scrolls the view under the pointer, towards the start for a turn away.
    for (const WheelEvent& w : in.take_wheel_events()) {
        for (Node* n = hit_test(scene, w.pos); n; n = n->parent()) {
            if (ScrollView* s = n->get_component<ScrollView>(); s && s->is_active_and_enabled()) {
                s->scroll_by(-w.notches * s->wheel_step);
                // The innermost active view takes the turn, even if it is already at its end and
                // does not move.
                break;
            }
        }
    }

    // Keys drive every active joystick's axes.
    Vec2 keys = in.key_axes();
    for (Joystick* j : joysticks_)
        if (j->is_active_and_enabled()) j->set_key_axes(keys);
}

// Adding a joystick twice has no effect. The list holds raw pointers, so on_destroy has to remove
// each one before it goes.
void UiSystem::add_joystick(Joystick* j) {
    if (std::find(joysticks_.begin(), joysticks_.end(), j) == joysticks_.end()) joysticks_.push_back(j);
}

void UiSystem::remove_joystick(Joystick* j) { std::erase(joysticks_, j); }

}  // namespace engine
