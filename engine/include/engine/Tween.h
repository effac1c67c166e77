#pragma once
// Tweens: move a node (world position, local x or local y) or fade a group to a value over time.
#include <functional>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/Node.h"

namespace engine {

class CanvasGroup;

enum class Ease { OutQuad, InSine, InQuad, Linear };
float apply_ease(Ease e, float t);

enum class TweenProperty { Position, LocalPosition, LocalX, LocalY, GroupAlpha };

struct TweenState {
    NodeRef target;
    CanvasGroup* group = nullptr;  // GroupAlpha only; the group lives on `target`
    TweenProperty property = TweenProperty::Position;
    Vec3 from{}, to{};
    float duration = 0;
    float elapsed = 0;
    Ease ease = Ease::OutQuad;
    bool real_time = false;
    bool paused = false;
    bool started = false;  // `from` is captured on the first advance
    bool finished = false;
    bool killed = false;
    std::function<void()> on_complete;
};

/// Handle to a running tween. Safe to keep after the tween ends or its target dies.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenState> s) : s_(std::move(s)) {}
    Tween& set_ease(Ease e);
    Tween& set_real_time(bool on = true);
    Tween& on_complete(std::function<void()> fn);
    void pause();
    void play();
    void kill();
    /// Sends a tween that has not started (made since the tweens last advanced) to `to` instead,
    /// where it stands in the list; false, changing nothing, once it started, ended or was killed.
    /// A caller that replaces a tween many times a step keeps one state instead of many.
    bool retarget(Vec3 to);
    /// Running and not paused.
    bool is_playing() const;
    bool is_active() const;  // not finished and not killed
    explicit operator bool() const { return static_cast<bool>(s_); }

private:
    std::shared_ptr<TweenState> s_;
};

class TweenManager {
public:
    Tween add(std::shared_ptr<TweenState> s);
    /// Advances game-time tweens by `game_dt` and real-time ones by `real_dt`.
    void advance(float game_dt, float real_dt);
    void kill_target(const Node* n);
    std::size_t count() const { return tweens_.size(); }

private:
    std::vector<std::shared_ptr<TweenState>> tweens_;
};

// Factory functions; the tween starts from the current value on the next advance.
Tween tween_move(Node& n, Vec3 world_to, float duration);
Tween tween_local_move(Node& n, Vec3 local_to, float duration);
Tween tween_local_x(Node& n, float to, float duration);
Tween tween_local_y(Node& n, float to, float duration);
Tween tween_fade(CanvasGroup& g, float to, float duration);

}  // namespace engine
