/*
 * Plays named animation clips by moving one clock through the current clip and turning its phase
 * into a pose on a SpriteRenderer. play() picks the clip and resets the clock, update() feeds
 * frame time to advance(), and advance() counts plays, writes the pose and then tells the
 * listeners when the last play ends. The renderer is looked up again wherever it is needed and
 * still unset, so it may be added after awake().
 */
#include "engine/Armature.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Scene.h"

namespace engine {

const AnimationClip* AnimationSet::find(const std::string& name) const {
    for (auto& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

void Armature::awake() {
    if (!renderer) renderer = node().get_component<SpriteRenderer>();
}

void Armature::update() { advance(scene().time().delta); }

// A negative play_times takes the clip's own repeat count, and 0 loops forever. An unknown name
// only logs, leaving the current clip running.
void Armature::play(const std::string& name, int play_times) {
    const AnimationClip* c = animations ? animations->find(name) : nullptr;
    if (!c) {
        log_warn("armature on ", node().name(), ": no animation ", name);
        return;
    }
    clip_ = c;
    t_ = 0;
    plays_left_ = play_times < 0 ? c->repeat : play_times;
    playing_ = true;
    // Shows the first pose at once instead of waiting for the next update.
    apply_pose();
}

// Freezes the last pose: clip and time are kept, current() still names the clip, and no complete
// listener is called.
void Armature::stop() { playing_ = false; }

const std::string& Armature::current() const {
    static const std::string none;
    return clip_ ? clip_->name : none;
}

bool Armature::flip_x() const { return renderer && renderer->flip_x; }

void Armature::set_flip_x(bool flipped) {
    if (!renderer) renderer = node().get_component<SpriteRenderer>();
    if (renderer) renderer->flip_x = flipped;
}

int Armature::add_complete_listener(Listener fn) {
    int id = next_listener_++;
    listeners_.push_back({id, nullptr, std::move(fn)});
    return id;
}

// "Once" limits registration, not calls: a second add with the same key is refused, while the
// listener itself fires on each completion until removed.
bool Armature::add_complete_listener_once(const void* key, Listener fn) {
    for (auto& e : listeners_)
        if (e.key == key) return false;
    listeners_.push_back({next_listener_++, key, std::move(fn)});
    return true;
}

void Armature::remove_complete_listener(int id) {
    std::erase_if(listeners_, [&](const Entry& e) { return e.id == id; });
}

void Armature::remove_complete_listener(const void* key) {
    std::erase_if(listeners_, [&](const Entry& e) { return e.key == key; });
}

void Armature::advance(float dt) {
    if (!playing_ || !clip_) return;
    t_ += dt;
    // The floor keeps a zero-length clip from looping here without end.
    float d = std::max(clip_->duration, 1e-4f);
    bool completed = false;
    // A long frame can cover several plays. With duration 0.5, two plays left and t_ at 1.2, the
    // first pass leaves 0.7 and the second ends the clip at 0.5.
    while (t_ >= d && playing_) {
        if (plays_left_ == 0) {  // loops forever
            t_ -= d;
            continue;
        }
        if (--plays_left_ == 0) {
            t_ = d;
            playing_ = false;
            completed = true;
        } else {
            t_ -= d;
        }
    }
    apply_pose();
    if (completed) {
        // Copied because a listener may call play() and change clip_ while the others are still to
        // be told.
        std::string name = clip_->name;
        auto copy = listeners_;  // listeners may subscribe or unsubscribe while called
        for (auto& e : copy) e.fn(name);
    }
}

void Armature::apply_pose() {
    if (!renderer) renderer = node().get_component<SpriteRenderer>();
    if (!renderer || !clip_) return;
    float d = std::max(clip_->duration, 1e-4f);
    float u = clampf(t_ / d, 0, 1);  // phase of one play
    float a = clip_->amplitude;
    float s = std::sin(u * 2 * kPi);
    SpriteRenderer& r = *renderer;
    // Each pose starts from neutral, so nothing of an earlier clip's curve remains.
    r.pose_offset = {};
    r.pose_scale = {1, 1};
    r.pose_rotation = 0;
    r.pose_alpha = 1;
    switch (clip_->pose) {
        case PoseCurve::None: break;
        case PoseCurve::Bob: r.pose_offset.y = std::abs(s) * a; break;
        case PoseCurve::Squash: r.pose_scale = {1 + s * a, 1 - s * a}; break;
        case PoseCurve::Swing: r.pose_rotation = s * a * 30; break;
        case PoseCurve::Spin: r.pose_rotation = -u * 360; break;
        case PoseCurve::Fade: r.pose_alpha = 1 - u; break;
        case PoseCurve::Pulse: r.pose_scale = {1 + std::abs(s) * a, 1 + std::abs(s) * a}; break;
        case PoseCurve::Pop: {
            // With amplitude 0.25, halfway through, the scale is 1.5 and alpha 0.75.
            float k = 1 + u * a * 4;
            r.pose_scale = {k, k};
            r.pose_alpha = 1 - u * u;
            break;
        }
        case PoseCurve::Shake: r.pose_offset.x = std::sin(u * 12 * kPi) * a; break;
        case PoseCurve::Lunge: r.pose_offset.x = std::sin(u * kPi) * a; break;
    }
    if (!clip_->frames.empty()) {
        // At u = 1 the product equals the frame count, so the min holds the last frame: four
        // frames give index 2 at u = 0.5 and 3 at the end.
        std::size_t i = std::min(clip_->frames.size() - 1, static_cast<std::size_t>(u * clip_->frames.size()));
        r.sprite = clip_->frames[i];
    }
}

}  // namespace engine
