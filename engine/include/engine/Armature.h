#pragma once
// Armature stand-in: named animations as frames plus a procedural pose curve.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Sprite.h"

namespace engine {

enum class PoseCurve { None, Bob, Squash, Swing, Spin, Fade, Pulse, Pop, Shake, Lunge };

struct AnimationClip {
    std::string name;
    std::vector<std::string> frames;  // sprite names; empty keeps the renderer's sprite
    float duration = 1.0f;            // seconds of one play
    int repeat = 0;                   // authored play count: 0 loops forever
    PoseCurve pose = PoseCurve::None;
    float amplitude = 0.1f;
};

struct AnimationSet {
    std::vector<AnimationClip> clips;
    const AnimationClip* find(const std::string& name) const;
};

class Armature : public Component {
public:
    using Listener = std::function<void(const std::string& animation)>;

    std::shared_ptr<const AnimationSet> animations;
    SpriteRenderer* renderer = nullptr;  // found on the node when not set

    void awake() override;
    void update() override;

    /// Plays `name`: play_times < 0 uses the authored repeat, 0 loops, n plays n times.
    /// Unknown names are logged and ignored.
    void play(const std::string& name, int play_times = -1);
    void stop();
    /// The animation last played (kept after it ends or stops); empty before any.
    const std::string& current() const;
    bool is_playing() const { return playing_; }
    bool flip_x() const;
    void set_flip_x(bool flipped);

    /// Adds a completion listener every time it is called; returns an id for removal.
    int add_complete_listener(Listener fn);
    /// Adds the listener only if none with this key is registered; returns whether it was added.
    bool add_complete_listener_once(const void* key, Listener fn);
    void remove_complete_listener(int id);
    void remove_complete_listener(const void* key);

    /// Advances by `dt` seconds (update uses game time).
    void advance(float dt);

private:
    void apply_pose();
    struct Entry {
        int id;
        const void* key;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    int next_listener_ = 1;
    const AnimationClip* clip_ = nullptr;  // its name is current(): thousands of armatures, no copy each
    float t_ = 0;
    int plays_left_ = 0;  // 0: forever
    bool playing_ = false;
};

}  // namespace engine
