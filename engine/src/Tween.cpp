/*
 * Moves node positions and canvas group alphas over time. A Tween handle and the manager's list
 * share one TweenState, so the handle's calls only change fields that the next advance acts on.
 * The tween functions fill a state and add it to the manager of the node's scene; advance then
 * captures the start value, writes eased steps, runs the completion action and drops ended states.
 */
#include "engine/Tween.h"

#include <algorithm>

#include "engine/Scene.h"
#include "engine/Ui.h"

namespace engine {

// OutQuad leaves the switch for the shared return at the end. At t = 0.5 InQuad gives 0.25 and
// OutQuad gives 0.75.
float apply_ease(Ease e, float t) {
    t = clampf(t, 0, 1);
    switch (e) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::InSine: return 1 - std::cos(t * kPi * 0.5f);
        case Ease::OutQuad: break;
    }
    return 1 - (1 - t) * (1 - t);
}

Tween& Tween::set_ease(Ease e) {
    if (s_) s_->ease = e;
    return *this;
}
Tween& Tween::set_real_time(bool on) {
    if (s_) s_->real_time = on;
    return *this;
}
Tween& Tween::on_complete(std::function<void()> fn) {
    if (s_) s_->on_complete = std::move(fn);
    return *this;
}
void Tween::pause() {
    if (s_) s_->paused = true;
}
void Tween::play() {
    if (s_) s_->paused = false;
}
// The state stays listed until the next advance. The property keeps its last written value and the
// completion action does not run.
void Tween::kill() {
    if (s_) s_->killed = true;
}
// Refused once the start value has been captured, because a new end would make the value jump in
// mid-course.
bool Tween::retarget(Vec3 to) {
    if (!s_ || s_->started || s_->finished || s_->killed || !s_->target) return false;
    s_->to = to;
    return true;
}
bool Tween::is_active() const { return s_ && !s_->finished && !s_->killed && s_->target; }
bool Tween::is_playing() const { return is_active() && !s_->paused; }

Tween TweenManager::add(std::shared_ptr<TweenState> s) {
    tweens_.push_back(s);
    return Tween(std::move(s));
}

namespace {
// Single-number properties travel in the x component, LocalY included, so write takes v.x for
// them.
Vec3 read(TweenState& s, Node& n) {
    switch (s.property) {
        case TweenProperty::Position: return n.position();
        case TweenProperty::LocalPosition: return n.local_position();
        case TweenProperty::LocalX: return {n.local_position().x, 0, 0};
        case TweenProperty::LocalY: return {n.local_position().y, 0, 0};
        case TweenProperty::GroupAlpha: return {s.group ? s.group->alpha : 0, 0, 0};
    }
    return {};
}
void write(TweenState& s, Node& n, Vec3 v) {
    switch (s.property) {
        case TweenProperty::Position: n.set_position(v); break;
        case TweenProperty::LocalPosition: n.set_local_position(v); break;
        case TweenProperty::LocalX: {
            Vec3 p = n.local_position();
            p.x = v.x;
            n.set_local_position(p);
            break;
        }
        case TweenProperty::LocalY: {
            Vec3 p = n.local_position();
            p.y = v.x;
            n.set_local_position(p);
            break;
        }
        case TweenProperty::GroupAlpha:
            if (s.group) s.group->alpha = v.x;
            break;
    }
}
}  // namespace

void TweenManager::advance(float game_dt, float real_dt) {
    // Index loop: on-complete actions may start new tweens.
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        // A shared_ptr copy, not a reference: the action below may add a tween and make the vector
        // reallocate.
        auto s = tweens_[i];
        Node* n = s->target.get();
        if (s->killed || s->finished || !n) {
            // A target that is gone counts as a kill, so the sweep at the end removes the state.
            s->killed = s->killed || !n;
            continue;
        }
        if (s->paused) continue;
        if (!s->started) {
            // Read at the first unpaused step, not at creation, so the motion starts from wherever
            // the node is by then.
            s->from = read(*s, *n);
            s->started = true;
        }
        s->elapsed += s->real_time ? real_dt : game_dt;
        // A duration of zero or less finishes in its first step and avoids the division.
        float t = s->duration > 0 ? s->elapsed / s->duration : 1.0f;
        if (t >= 1) {
            // Writes the exact end value, since the last step usually overshoots the duration.
            write(*s, *n, s->to);
            s->finished = true;
            if (s->on_complete) {
                auto fn = s->on_complete;  // the action may drop the last handle
                fn();
            }
            continue;
        }
        float k = apply_ease(s->ease, t);
        write(*s, *n, s->from + (s->to - s->from) * k);
    }
    // Erased only after the loop, so that indexes stay valid while actions run.
    std::erase_if(tweens_, [](auto& s) { return s->finished || s->killed; });
}

void TweenManager::kill_target(const Node* n) {
    for (auto& s : tweens_)
        if (s->target.get() == n) s->killed = true;
}

namespace {
Tween make(Node& n, TweenProperty p, Vec3 to, float duration, CanvasGroup* g = nullptr) {
    auto s = std::make_shared<TweenState>();
    s->target = &n;
    s->group = g;
    s->property = p;
    s->to = to;
    s->duration = duration;
    return n.scene().tweens().add(std::move(s));
}
}  // namespace

Tween tween_move(Node& n, Vec3 world_to, float duration) { return make(n, TweenProperty::Position, world_to, duration); }
Tween tween_local_move(Node& n, Vec3 local_to, float duration) {
    return make(n, TweenProperty::LocalPosition, local_to, duration);
}
Tween tween_local_x(Node& n, float to, float duration) { return make(n, TweenProperty::LocalX, {to, 0, 0}, duration); }
Tween tween_local_y(Node& n, float to, float duration) { return make(n, TweenProperty::LocalY, {to, 0, 0}, duration); }
Tween tween_fade(CanvasGroup& g, float to, float duration) {
    return make(g.node(), TweenProperty::GroupAlpha, {to, 0, 0}, duration, &g);
}

}  // namespace engine
