#pragma once
// Scene graph: nodes with a transform, named children, a tag, an active flag and components.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/NamePool.h"
#include "engine/Routine.h"

namespace engine {

class Node;
class Scene;

/// Behaviour attached to a node. The scene calls the hooks; see Scene for their order.
/// Components start on a cache line, and the base takes 40 bytes of it, so the first fields of a
/// component (what the frame reads of thousands of them) share the line with its flags.
class alignas(64) Component {
public:
    virtual ~Component();
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Node& node() const { return *node_; }
    Scene& scene() const;
    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    /// Enabled and on a node that is active in the hierarchy and not marked for destruction.
    bool is_active_and_enabled() const;

    // Lifecycle hooks.
    virtual void awake() {}
    virtual void start() {}
    // The empty defaults of the two per-step hooks note that they ran, so the scene stops calling
    // them (an override therefore does not call these either).
    virtual void fixed_update() { hook_defaults_ |= kDefaultFixedUpdate; }
    virtual void update() { hook_defaults_ |= kDefaultUpdate; }
    virtual void on_enable() {}
    virtual void on_disable() {}
    virtual void on_destroy() {}
    // Contacts: `other` is the node of the other collider. The empty defaults note that they ran,
    // so the contact system stops calling a component for a callback it does not handle; an
    // override therefore does not call these.
    virtual void on_trigger_enter(Node& /*other*/) { contact_defaults_ |= kContactEnter; }
    virtual void on_trigger_stay(Node& /*other*/) { contact_defaults_ |= kContactStay; }
    virtual void on_collision_stay(Node& /*other*/) { contact_defaults_ |= kContactCollision; }
    static constexpr std::uint8_t kContactEnter = 1, kContactStay = 2, kContactCollision = 4;
    /// The contact callbacks seen to be the empty defaults on this component.
    std::uint8_t contact_defaults() const { return contact_defaults_; }
    static constexpr std::uint8_t kDefaultFixedUpdate = 1, kDefaultUpdate = 2;
    /// The per-step hooks seen to be the empty defaults on this component.
    std::uint8_t hook_defaults() const { return hook_defaults_; }
    /// A host callback or message delivered by method name to this component's node.
    virtual void on_message(const std::string& /*method*/, const std::string& /*arg*/) {}

    /// Starts a routine owned by this component. It runs up to its first suspension now.
    RoutineId start_routine(Routine routine);
    void stop_routine(RoutineId id);
    void stop_all_routines();
    std::size_t routine_count() const { return routines_.size(); }

private:
    friend class Node;
    friend class Scene;
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabled_called_ = false;  // on_enable delivered and not yet matched by on_disable
    bool in_routine_list_ = false;
    std::uint8_t contact_defaults_ = 0;
    bool parked_ = false;  // waiting in the scene's parked list for its node to show
    std::uint8_t hook_defaults_ = 0;
    std::uint32_t scene_index_ = 0;  // place in the scene's component list: creation order
    std::uint32_t park_index_ = 0;   // place in the parked list while parked_
    RoutineList routines_;
};

/// Weak reference to a node: reads as null once the node is gone (or marked for destruction).
class NodeRef {
public:
    NodeRef() = default;
    NodeRef(Node* n);  // NOLINT: implicit by design, like a pointer
    Node* get() const;
    Node* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const NodeRef& o) const { return get() == o.get(); }

private:
    Node* node_ = nullptr;
    std::weak_ptr<void> life_;
};

class alignas(64) Node {
public:
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& name() const { return name_.str(); }
    void set_name(std::string_view n);
    const std::string& tag() const { return tag_.str(); }
    void set_tag(std::string_view t);
    bool compare_tag(std::string_view t) const { return tag_ == t; }

    Scene& scene() const { return *scene_; }
    Node* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    std::size_t child_count() const { return children_.size(); }
    Node* child_at(std::size_t i) const { return children_[i].get(); }
    /// Direct child by name, or null.
    Node* child(std::string_view name) const;
    /// Descendant by a slash-separated path of names ("hud/coins/text"), or null.
    Node* find(std::string_view path) const;
    /// Creates an empty child node.
    Node& add_child(std::string_view name);
    /// Moves this node under a new parent, keeping its local transform.
    void set_parent(Node& new_parent);
    void set_sibling_index(std::size_t index);
    std::size_t sibling_index() const;
    /// Slash-separated path from the scene root.
    std::string path() const;

    // Activity.
    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    void set_active(bool on);

    // Local transform.
    Vec3 local_position() const { return local_pos_; }
    void set_local_position(Vec3 p) { local_pos_ = p; }
    float local_rotation() const { return local_rot_; }  // degrees, counter-clockwise
    void set_local_rotation(float deg) { local_rot_ = deg; }
    Vec2 local_scale() const { return local_scale_; }
    void set_local_scale(Vec2 s) { local_scale_ = s; }
    void set_local_scale(float s) { local_scale_ = {s, s}; }

    // World transform, composed through the parents.
    Vec3 position() const;
    void set_position(Vec3 p);
    float rotation() const;
    void set_rotation(float deg);
    Vec2 lossy_scale() const;
    /// Maps a point from this node's local space to world space.
    Vec2 transform_point(Vec2 local) const;
    Vec2 inverse_transform_point(Vec2 world) const;

    // Components.
    template <class T, class... Args>
    T& add_component(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    template <class T>
    T* get_component() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const {
        if (!include_inactive && !active_in_hierarchy_) return nullptr;
        if (auto* t = get_component<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->get_component_in_children<T>(include_inactive)) return t;
        return nullptr;
    }
    template <class T>
    void get_components_in_children(std::vector<T*>& out, bool include_inactive = false) const {
        if (!include_inactive && !active_in_hierarchy_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& ch : children_) ch->get_components_in_children<T>(out, include_inactive);
    }
    template <class T>
    T* get_component_in_parent() const {
        for (const Node* n = this; n; n = n->parent_)
            if (auto* t = n->get_component<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Marks this node (and its subtree) for removal at the end of the frame.
    void destroy();
    bool destroyed() const { return destroyed_; }

    /// Delivers a message to every component of this node.
    void send_message(const std::string& method, const std::string& arg = {});

    /// The token NodeRefs watch, gone with the node. Made on first use: most nodes get none.
    const std::shared_ptr<void>& life() const;

private:
    friend class Scene;
    Node(Scene& scene, std::string_view name);
    void attach(std::unique_ptr<Component> c);
    void refresh_active(bool parent_active);
    void mark_destroyed();

    // What every frame reads of thousands of nodes (transform, parent, flags, components) comes
    // first, in one cache line; names and the rest fill the second. Names and tags are the
    // scene's pooled strings, so a node is two lines where it would be three.
    Node* parent_ = nullptr;
    Vec3 local_pos_{};
    float local_rot_ = 0;
    Vec2 local_scale_{1, 1};
    bool active_self_ = true;
    bool active_in_hierarchy_ = false;  // set when attached under an active parent
    bool destroyed_ = false;
    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_;
    std::vector<std::unique_ptr<Node>> children_;
    PooledName name_;
    PooledName tag_;
    mutable std::shared_ptr<void> life_;
};

}  // namespace engine
