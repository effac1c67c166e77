/*
 * Keeps the scene tree and the components hanging on it. Nodes own their children and components
 * through unique pointers, while parent and scene links are plain pointers. Transforms are stored
 * locally, and world values are worked out on demand by walking the parents. The effective active
 * state, in contrast, is cached per node, so changes to it are pushed down the subtree before the
 * scene is told. Destruction is only flagged here and handed to the scene, and NodeRef lets
 * outside code hold a node without keeping it alive.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cassert>

#include "engine/Scene.h"

namespace engine {

// ---- Component -------------------------------------------------------------------------------

Component::~Component() = default;

Scene& Component::scene() const { return node_->scene(); }

void Component::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Unparking comes before the awoken check below, so it also reaches a component that has not
    // awoken yet.
    if (on && parked_ && node_ && node_->active_in_hierarchy()) node_->scene().unpark(this);
    if (!node_ || !node_->active_in_hierarchy() || !awoken_) return;
    // enabled_called_ keeps on_enable and on_disable strictly paired. It changes before the
    // callback, so a handler that toggles the component again sees the new state.
    if (on && !enabled_called_) {
        enabled_called_ = true;
        on_enable();
    } else if (!on && enabled_called_) {
        enabled_called_ = false;
        on_disable();
    }
}

bool Component::is_active_and_enabled() const {
    return enabled_ && node_ && node_->active_in_hierarchy() && !node_->destroyed();
}

RoutineId Component::start_routine(Routine routine) {
    if (!routine.valid()) return {};
    RoutineId id{node_->scene().next_id()};
    routines_.push_back(RoutineSlot{id, std::move(routine), false, false});
    node_->scene().add_routine_owner(this);
    // Run up to the first suspension at once, as the caller expects.
    std::size_t idx = routines_.size() - 1;
    // While running is set, stop_routine only marks the slot; erasing it would drop the routine in
    // the middle of its own resume.
    routines_[idx].running = true;
    auto h = routines_[idx].routine.handle();
    h.resume();
    // The vector may have grown during the resume; find the slot again.
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        if (routines_[i].id == id) {
            routines_[i].running = false;
            // Taken before the erase, because the handle may not be used once its routine is gone.
            auto err = h.promise().error;
            if (routines_[i].stopped || h.done()) routines_.erase_at(i);
            if (err) std::rethrow_exception(err);
            break;
        }
    }
    return id;
}

void Component::stop_routine(RoutineId id) {
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        if (routines_[i].id == id) {
            if (routines_[i].running) {
                routines_[i].stopped = true;  // dropped when it suspends
            } else {
                routines_.erase_at(i);
            }
            return;
        }
    }
}

void Component::stop_all_routines() {
    // The index advances only past running slots, since an erase brings another slot to the same
    // position.
    for (std::size_t i = 0; i < routines_.size();) {
        if (routines_[i].running) {
            routines_[i].stopped = true;
            ++i;
        } else {
            routines_.erase_at(i);
        }
    }
}

// ---- NodeRef ---------------------------------------------------------------------------------

NodeRef::NodeRef(Node* n) : node_(n) {
    if (n) life_ = n->life();
}

Node* NodeRef::get() const {
    // The life token is tested first: once it has expired, node_ dangles and even destroyed() may
    // not be read.
    if (!node_ || life_.expired()) return nullptr;
    return node_->destroyed() ? nullptr : node_;
}

// ---- Node ------------------------------------------------------------------------------------

Node::Node(Scene& scene, std::string_view name)
    : scene_(&scene), name_(scene.names().get(name)) {
    scene.note_node_created();
}

Node::~Node() {
    // Children first, then our components; the scene has already run on_destroy.
    children_.clear();
    // The scene holds raw component pointers, so they are withdrawn while the components still
    // exist.
    for (auto& c : components_) scene_->unregister_component(c.get());
    components_.clear();
    scene_->note_node_removed();
}

Node* Node::child(std::string_view name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

// Empty parts are skipped, so "a//b" and "/a/b/" both reach b below a, and an empty path gives
// this node. A missing part makes cur null and ends the walk.
Node* Node::find(std::string_view path) const {
    const Node* cur = this;
    while (!path.empty() && cur) {
        auto slash = path.find('/');
        auto part = path.substr(0, slash);
        if (!part.empty()) cur = cur->child(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Node*>(cur);
}

const std::shared_ptr<void>& Node::life() const {
    // Made on first request, so nodes that are never referenced pay no allocation.
    if (!life_) life_ = std::make_shared<char>(0);
    return life_;
}

void Node::set_name(std::string_view n) { name_ = scene_->names().get(n); }

void Node::set_tag(std::string_view t) { tag_ = scene_->names().get(t); }

Node& Node::add_child(std::string_view name) {
    auto n = std::unique_ptr<Node>(new Node(*scene_, name));
    Node& ref = *n;
    n->parent_ = this;
    n->active_in_hierarchy_ = active_in_hierarchy_;
    children_.push_back(std::move(n));
    return ref;
}

// The local transform is kept, so the world position generally changes. A root cannot be moved.
void Node::set_parent(Node& new_parent) {
    if (parent_ == &new_parent || !parent_) return;
    for (const Node* p = &new_parent; p; p = p->parent_) assert(p != this && "cycle");
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [&](auto& c) { return c.get() == this; });
    // Holds the node while it is in neither list; erasing the entry with the pointer still in it
    // would delete this.
    std::unique_ptr<Node> self = std::move(*it);
    sib.erase(it);
    parent_ = &new_parent;
    new_parent.children_.push_back(std::move(self));
    bool was = active_in_hierarchy_;
    refresh_active(new_parent.active_in_hierarchy_);
    if (was != active_in_hierarchy_) {
        if (active_in_hierarchy_) scene_->node_activated(*this);
        else scene_->node_deactivated(*this);
    }
}

void Node::set_sibling_index(std::size_t index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [&](auto& c) { return c.get() == this; });
    std::unique_ptr<Node> self = std::move(*it);
    sib.erase(it);
    // The index counts after removal, so it is the final place: moving A to 2 in A B C D gives B C
    // A D. Larger values mean last.
    index = std::min(index, sib.size());
    sib.insert(sib.begin() + static_cast<long>(index), std::move(self));
}

std::size_t Node::sibling_index() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    for (std::size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this) return i;
    return 0;
}

// The root's name is left out, so the result can be passed to find on the root.
std::string Node::path() const {
    if (!parent_) return {};
    std::string p = parent_->path();
    return p.empty() ? name_.str() : p + "/" + name_.str();
}

// Updates flags only; callers compare the state before and after and notify the scene once, for
// the top node.
void Node::refresh_active(bool parent_active) {
    active_in_hierarchy_ = parent_active && active_self_;
    for (auto& c : children_) c->refresh_active(active_in_hierarchy_);
}

void Node::set_active(bool on) {
    if (active_self_ == on) return;
    active_self_ = on;
    bool parent_active = parent_ ? parent_->active_in_hierarchy_ : true;
    bool was = active_in_hierarchy_;
    refresh_active(parent_active);
    if (was == active_in_hierarchy_) return;
    if (active_in_hierarchy_) scene_->node_activated(*this);
    else scene_->node_deactivated(*this);
}

// World transform: parent's world affine applied to the local position, rotation and scale.
Vec3 Node::position() const {
    // One walk up the parents for x, y and z together. Unrotated levels (most of them: layers,
    // screens, holders) skip the sine and cosine; rotating by 0 would give the same values.
    Vec2 p = local_pos_.xy();
    float z = local_pos_.z;
    // Each parent scales, then turns, then shifts. Local (1, 0) under a parent at (5, 0) with
    // scale 2 and rotation 90 becomes (2, 0), (0, 2), then (5, 2). Depth is only added up.
    for (const Node* n = parent_; n; n = n->parent_) {
        p = {p.x * n->local_scale_.x, p.y * n->local_scale_.y};
        if (n->local_rot_ != 0) p = rotate(p, n->local_rot_);
        p += n->local_pos_.xy();
        z += n->local_pos_.z;
    }
    return {p.x, p.y, z};
}

Vec2 Node::transform_point(Vec2 local) const {
    Vec2 p = local;
    // Starts at this node, not its parent as position does, so its own scale and rotation count
    // too.
    for (const Node* n = this; n; n = n->parent_) {
        p = {p.x * n->local_scale_.x, p.y * n->local_scale_.y};
        if (n->local_rot_ != 0) p = rotate(p, n->local_rot_);
        p += n->local_pos_.xy();
    }
    return p;
}

Vec2 Node::inverse_transform_point(Vec2 world) const {
    // The recursion undoes the outermost node first, then each level reverses shift, turn and
    // scale. An axis scaled to zero has no inverse and yields 0.
    Vec2 p = parent_ ? parent_->inverse_transform_point(world) : world;
    p = p - local_pos_.xy();
    if (local_rot_ != 0) p = rotate(p, -local_rot_);
    return {local_scale_.x != 0 ? p.x / local_scale_.x : 0, local_scale_.y != 0 ? p.y / local_scale_.y : 0};
}

void Node::set_position(Vec3 p) {
    if (!parent_) {
        local_pos_ = p;
        return;
    }
    Vec2 l = parent_->inverse_transform_point(p.xy());
    local_pos_ = {l.x, l.y, p.z - parent_->position().z};
}

float Node::rotation() const { return parent_ ? parent_->rotation() + local_rot_ : local_rot_; }

void Node::set_rotation(float deg) { local_rot_ = parent_ ? deg - parent_->rotation() : deg; }

// Multiplies scales per axis and ignores rotation, so it is only approximate for turned nodes
// under unevenly scaled parents.
Vec2 Node::lossy_scale() const {
    if (!parent_) return local_scale_;
    Vec2 ps = parent_->lossy_scale();
    return {ps.x * local_scale_.x, ps.y * local_scale_.y};
}

void Node::attach(std::unique_ptr<Component> c) {
    // Set before registration, so the scene receives a component that already knows its node.
    c->node_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    scene_->register_component(raw);
}

void Node::destroy() {
    if (destroyed_) return;
    // The whole subtree is flagged at once, so NodeRefs to it read null immediately, but the scene
    // is given only the top node.
    mark_destroyed();
    scene_->mark_destroyed(this);
}

void Node::mark_destroyed() {
    destroyed_ = true;
    for (auto& c : children_) c->mark_destroyed();
}

// Components added by a handler receive this message too, as the size is read again each round.
void Node::send_message(const std::string& method, const std::string& arg) {
    // Index loop: a handler may add components.
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->on_message(method, arg);
}

}  // namespace engine
