#pragma once
// The scene: node tree, templates, clock and the frame loop.
//
// One frame, in order:
//   1. pointer events and button presses (UI), keys to the joystick
//   2. host callbacks queued with post_message, delivered to their named nodes
//   3. fixed steps while game time allows: every fixed_update, then physics, then contact callbacks;
//      the game speed is read before each step, so a step that sets it to 0 is the frame's last
//   4. every update, then routines (frame and game/real-time waits), then tweens
//   5. render (the backend's callback)
//   6. end-of-frame routines
//   7. removal of nodes marked by destroy()
// Components get awake when first active (instantiate runs it before returning) and start
// before their first fixed step or update.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Tween.h"

namespace engine {

class PhysicsWorld;
class UiSystem;
class Camera;
class AudioBackend;
class HostBridge;
class Settings;

struct Time {
    float fixed_delta = 0.02f;  // seconds per fixed step, single precision like every game timer
    float time_scale = 1.0f;    // the game-speed factor; 0 stops fixed steps and game-time waits
    float delta = 0;            // game-time seconds of the current frame
    float unscaled_delta = 0;   // real seconds of the current frame
    double game_time = 0;
    double real_time = 0;
    std::uint64_t frame_count = 0;
    std::uint64_t fixed_step_count = 0;
    int max_steps_per_frame = 8;  // drops time instead of spiralling after a long stall
};

struct TemplateDef {
    std::string name;
    std::function<void(Node& root)> build;
};
using Template = std::shared_ptr<const TemplateDef>;

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Node& root() { return *root_; }
    /// First node with this name, depth first from the root (inactive nodes included).
    Node* find_by_name(std::string_view name) const;
    /// Node by slash-separated path from the root.
    Node* find(std::string_view path) const;
    void find_with_tag(std::string_view tag, std::vector<Node*>& out) const;

    // Templates.
    Template register_template(std::string name, std::function<void(Node&)> build);
    Template get_template(std::string_view name) const;
    Node& instantiate(const Template& t, Node& parent, Vec3 local_position = {}, float local_rotation = 0);

    // Clock.
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    void set_time_scale(float s) { time_.time_scale = s; }
    float time_scale() const { return time_.time_scale; }

    /// Runs one frame of `real_dt` seconds.
    void frame(float real_dt);
    /// Convenience for tests and tools: `n` frames of `dt` seconds each.
    void run_frames(int n, float dt);
    std::function<void()> on_render;
    /// When set, receives the wall seconds of every fixed step (updates, physics and contacts).
    std::function<void(double seconds)> on_fixed_step_timed;

    // Services.
    Input& input() { return input_; }
    TweenManager& tweens() { return tweens_; }
    PhysicsWorld& physics() { return *physics_; }
    UiSystem& ui() { return *ui_; }
    Camera* main_camera() const { return main_camera_; }
    void set_main_camera(Camera* c) { main_camera_ = c; }
    AudioBackend& audio();
    void set_audio(AudioBackend* a) { audio_ = a; }
    HostBridge* host() const { return host_; }
    void set_host(HostBridge* h) { host_ = h; }

    /// Queues a call of `method` on the node named `node_name`, delivered before the next fixed steps.
    void post_message(std::string node_name, std::string method, std::string arg = {});

    // Application requests.
    void set_target_frame_rate(int fps) { target_fps_ = fps; }
    int target_frame_rate() const { return target_fps_; }
    void set_keep_screen_on(bool on) { keep_screen_on_ = on; }
    bool keep_screen_on() const { return keep_screen_on_; }
    void request_quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }

    std::size_t node_count() const { return nodes_alive_; }
    /// The names and tags of this scene's nodes.
    NamePool& names() { return names_; }

    // Called by nodes and components.
    void register_component(Component* c);
    void unregister_component(Component* c);
    /// Components ever attached in this scene: changes whenever a node gains one.
    std::uint64_t components_attached() const { return components_attached_; }
    /// The component attached as the scene's `n`-th (from 0, as components_attached() counts),
    /// while it is still attached; null when it is gone or came before the component list was
    /// last compacted (at a frame's end), and for n not yet reached.
    Component* attached_component(std::uint64_t n) const;
    void mark_destroyed(Node* n) { destroy_queue_.push_back(n); }
    void node_activated(Node& n);    // run pending awake/on_enable for the subtree
    void node_deactivated(Node& n);  // on_disable, routines stop
    void add_routine_owner(Component* c);
    /// Brings a parked component (hidden or disabled when its awake or start was due) back to the
    /// pending awakes or starts; node_activated and Component::set_enabled call it.
    void unpark(Component* c);
    std::uint64_t next_id() { return ++id_counter_; }
    void note_node_created() { ++nodes_alive_; }
    void note_node_removed() { --nodes_alive_; }
    /// Runs start for components that are due (active, enabled, awoken, not started).
    void flush_starts();
    /// Runs awake (and on_enable) for new components on active nodes. instantiate() calls it;
    /// builders that create nodes outside a template call it when their wiring is done.
    void flush_awakes();

private:
    void run_fixed_step();
    void run_fixed_step_untimed();
    // Calls Hook on every started, enabled and shown component that may override it, learning
    // which ones run the empty default (default_bit) so that later loops pass over them.
    template <void (Component::*Hook)()>
    void run_hook(std::uint8_t default_bit);
    void resume_routines(bool end_of_frame, float game_dt, float real_dt);
    void deliver_messages();
    void remove_destroyed();
    void compact_components();
    void park(Component* c);
    void queue_pending(std::vector<Component*>& list, bool& sorted, Component* c);
    static void sort_pending(std::vector<Component*>& list, bool& sorted);

    NamePool names_;  // before the root: made before it and dropped after it
    std::unique_ptr<Node> root_;
    Time time_;
    Input input_;
    TweenManager tweens_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<UiSystem> ui_;
    Camera* main_camera_ = nullptr;
    AudioBackend* audio_ = nullptr;
    HostBridge* host_ = nullptr;
    std::unordered_map<std::string, Template> templates_;
    // Every live component in creation order (null once gone, compacted when holes pile up), with
    // the hooks seen to be empty defaults and whether it started, so that the per-step loops read
    // one array and touch a component only when it may have work.
    static constexpr std::uint8_t kNotStarted = 0x80;  // beside Component::kDefault* bits
    struct ComponentSlot {
        Component* c = nullptr;
        std::uint8_t skip = 0;  // Component::kDefault* bits seen, kNotStarted
    };
    std::vector<ComponentSlot> components_;
    std::size_t component_holes_ = 0;
    // Awakes and starts that may be due, in creation order unless a flag says to sort them first;
    // a component is in at most one of these and the parked list. Parked ones wait for their node
    // to show or for their enabling, so the scans at every spawn and step skip hidden children.
    std::vector<Component*> pending_awake_;  // not woken
    std::vector<Component*> pending_start_;  // woken, not started
    std::vector<Component*> parked_;         // holes are null, counted in parked_holes_
    std::size_t parked_holes_ = 0;
    bool awake_sorted_ = true;
    bool start_sorted_ = true;
    std::vector<Component*> routine_owners_;
    std::vector<Node*> destroy_queue_;
    struct Message {
        std::string node, method, arg;
    };
    std::deque<Message> messages_;
    float accumulator_ = 0;
    bool quit_requested_ = false;
    bool keep_screen_on_ = false;
    int target_fps_ = 60;
    std::uint64_t id_counter_ = 0;
    std::uint64_t components_attached_ = 0;
    std::uint64_t attached_at_compaction_ = 0;  // components_attached_ when components_ was last compacted
    std::size_t nodes_alive_ = 0;
};

}  // namespace engine
