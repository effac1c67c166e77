/*
 * Runs a tree of nodes and the components on them, one frame at a time. A new component waits in
 * the pending-awake list, then in the pending-start list, and is parked while its node is hidden
 * or it cannot start yet. frame() fixes the order: wake-ups, input, messages, fixed steps,
 * updates, routines, tweens, rendering, end-of-frame routines, and then removal of destroyed
 * nodes. Callbacks may attach or remove components in the middle of a loop, so lists are walked by
 * index, removed entries become null, and gaps are closed later.
 */
#include "engine/Scene.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Ui.h"

namespace engine {

namespace {
// Scenes run on the same thread share this number, so frame() sets it afresh each time before any
// callback runs.
thread_local std::uint64_t g_routine_frame = 0;

// Nulls the entry instead of erasing it, because a flush or routine loop may be walking this list
// by index and must not have entries shift under it.
void erase_ptr(std::vector<Component*>& v, Component* c) {
    for (auto& p : v)
        if (p == c) p = nullptr;
}
void compact(std::vector<Component*>& v) { std::erase(v, nullptr); }
}  // namespace

std::uint64_t& routine_frame_counter() { return g_routine_frame; }

Scene::Scene()
    : root_(new Node(*this, "")), physics_(std::make_unique<PhysicsWorld>()), ui_(std::make_unique<UiSystem>()) {
    // Set directly so that components under the root count as shown from the start; flush_awakes
    // parks those whose node is not active.
    root_->active_in_hierarchy_ = true;
}

Scene::~Scene() {
    // Tear down the tree: on_destroy for every component that woke, last-built nodes first (as
    // node removal does, components that never woke get no on_destroy).
    std::vector<Node*> order;
    // Parents are collected before their children, so the reversed loop below reaches children
    // before parents and later siblings before earlier ones.
    auto collect = [&](auto& self, Node& n) -> void {
        order.push_back(&n);
        for (auto& c : n.children_) self(self, *c);
    };
    collect(collect, *root_);
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        for (auto& c : (*it)->components_) {
            // Routines go first, while the component they belong to is still whole and before
            // on_destroy runs.
            c->routines_.clear();
            if (c->awoken_) c->on_destroy();
        }
    // Done in the body rather than left to member destruction, so the nodes go while the scene's
    // lists and its physics and UI objects still exist.
    root_.reset();
}

AudioBackend& Scene::audio() { return audio_ ? *audio_ : null_audio(); }

// Depth-first search with its own stack. Children are pushed in reverse so that the first child is
// popped first; with duplicate names the first node in tree order wins. Hidden nodes match too,
// but the root does not.
Node* Scene::find_by_name(std::string_view name) const {
    std::vector<Node*> stack{root_.get()};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (n->name_ == name && n != root_.get()) return n;
        for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it) stack.push_back(it->get());
    }
    return nullptr;
}

Node* Scene::find(std::string_view path) const { return root_->find(path); }

// Appends to out without clearing it, so several tags can be gathered into one list. Hidden nodes
// are included.
void Scene::find_with_tag(std::string_view tag, std::vector<Node*>& out) const {
    auto walk = [&](auto& self, Node& n) -> void {
        if (n.tag_ == tag && !n.destroyed_) out.push_back(&n);
        for (auto& c : n.children_) self(self, *c);
    };
    walk(walk, *root_);
}

Template Scene::register_template(std::string name, std::function<void(Node&)> build) {
    // The name is copied here because it is still needed as the map key, into which the next line
    // moves it. Registering a name again replaces the map entry, while holders of the earlier
    // Template keep the earlier build function.
    auto t = std::make_shared<TemplateDef>(TemplateDef{name, std::move(build)});
    templates_[std::move(name)] = t;
    return t;
}

Template Scene::get_template(std::string_view name) const {
    auto it = templates_.find(std::string(name));
    return it == templates_.end() ? nullptr : it->second;
}

// A null template gives an empty node named "missing-template" instead of a failure. Position and
// rotation are applied after build, so they override what build set, and before the flush, so
// awake() sees the final placement. The flush wakes everything pending in the scene, not just this
// node's components.
Node& Scene::instantiate(const Template& t, Node& parent, Vec3 local_position, float local_rotation) {
    Node& n = parent.add_child(t ? t->name : "missing-template");
    if (t && t->build) t->build(n);
    n.set_local_position(local_position);
    n.set_local_rotation(local_rotation);
    flush_awakes();
    return n;
}

// scene_index_ is both the component's slot in components_ and its rank in creation order. The
// kNotStarted bit keeps run_hook away from the slot until flush_starts clears it.
void Scene::register_component(Component* c) {
    c->scene_index_ = static_cast<std::uint32_t>(components_.size());
    components_.push_back({c, kNotStarted});
    ++components_attached_;
    queue_pending(pending_awake_, awake_sorted_, c);
}

Component* Scene::attached_component(std::uint64_t n) const {
    // Since the last compaction every attach appended one entry and none was taken out (holes
    // stay null), so the last ones attached are the list's tail in order.
    if (n < attached_at_compaction_ || n >= components_attached_) return nullptr;
    // For example, with 200 entries left by a compaction at 300 attached, 10 more give 210 entries
    // and a count of 310; n = 305 then reads slot 210 - 5 = 205. The result is null if that
    // component has been unregistered.
    return components_[components_.size() - static_cast<std::size_t>(components_attached_ - n)].c;
}

// Clears each list entry that still points at the component. Parked is tested first because a
// parked component may or may not have woken; otherwise the awoken_ and started_ flags tell which
// pending list to search.
void Scene::unregister_component(Component* c) {
    if (c->scene_index_ < components_.size() && components_[c->scene_index_].c == c) {
        components_[c->scene_index_] = {};
        ++component_holes_;
    }
    if (c->parked_) {
        parked_[c->park_index_] = nullptr;
        c->parked_ = false;
        ++parked_holes_;
    } else if (!c->awoken_) {
        erase_ptr(pending_awake_, c);
    } else if (!c->started_) {
        erase_ptr(pending_start_, c);
    }
    if (c->in_routine_list_) erase_ptr(routine_owners_, c);
}

// A null at the back leaves no index to compare with, so that also marks the list unsorted. The
// flag only drops to false here; sort_pending sets it back.
void Scene::queue_pending(std::vector<Component*>& list, bool& sorted, Component* c) {
    // Creation order is the order of the calls; a component coming back from the parked list may
    // be older than the last one queued.
    if (!list.empty() && (!list.back() || list.back()->scene_index_ > c->scene_index_)) sorted = false;
    list.push_back(c);
}

// The stored index lets unpark and unregister_component clear the entry without a search.
void Scene::park(Component* c) {
    c->parked_ = true;
    c->park_index_ = static_cast<std::uint32_t>(parked_.size());
    parked_.push_back(c);
}

// awoken_ decides where the component resumes: one that has woken still owes its start, any other
// still owes its awake.
void Scene::unpark(Component* c) {
    if (!c->parked_) return;
    parked_[c->park_index_] = nullptr;
    c->parked_ = false;
    ++parked_holes_;
    if (c->awoken_) queue_pending(pending_start_, start_sorted_, c);
    else queue_pending(pending_awake_, awake_sorted_, c);
}

void Scene::sort_pending(std::vector<Component*>& list, bool& sorted) {
    if (sorted) return;
    // Nulls must go first, since the comparison reads scene_index_ through each pointer. With
    // indices 5, 9 and then a returning 7, the list becomes 5, 7, 9.
    compact(list);
    std::sort(list.begin(), list.end(),
              [](const Component* a, const Component* b) { return a->scene_index_ < b->scene_index_; });
    sorted = true;
}

// Wakes pending components in creation order. The size is read again on each pass, so components
// attached by an awake() are woken in the same flush.
void Scene::flush_awakes() {
    sort_pending(pending_awake_, awake_sorted_);
    for (std::size_t i = 0; i < pending_awake_.size(); ++i) {
        Component* c = pending_awake_[i];
        if (!c) continue;
        // Cleared before any callback, so that a nested flush, such as one from instantiate inside
        // awake(), does not wake this component twice.
        pending_awake_[i] = nullptr;
        if (!c->node_->active_in_hierarchy()) {
            park(c);
            continue;
        }
        // The flag and the place in the start list are set before awake() runs, so if the
        // component is unregistered during the call, it is found in the right list.
        c->awoken_ = true;
        queue_pending(pending_start_, start_sorted_, c);
        c->awake();
        // Tested after awake(), which may have disabled the component or hidden its node.
        // enabled_called_ prevents a second on_enable when node_activated already made the call.
        if (c->enabled_ && !c->enabled_called_ && c->node_->active_in_hierarchy()) {
            c->enabled_called_ = true;
            c->on_enable();
        }
    }
    compact(pending_awake_);
}

// Starts what is due and active; a disabled or hidden component is parked and returns to this list
// through unpark. Components woken by a start() are appended and start in the same pass.
void Scene::flush_starts() {
    sort_pending(pending_start_, start_sorted_);
    for (std::size_t i = 0; i < pending_start_.size(); ++i) {
        Component* c = pending_start_[i];
        if (!c) continue;
        pending_start_[i] = nullptr;
        if (!c->is_active_and_enabled()) {
            park(c);
            continue;
        }
        c->started_ = true;
        components_[c->scene_index_].skip &= static_cast<std::uint8_t>(~kNotStarted);
        c->start();
    }
    compact(pending_start_);
}

// Expects the active flags of the subtree to be up to date already. The last walk calls on_enable
// for components that woke earlier; those woken by the flush have enabled_called_ set and are
// passed over.
void Scene::node_activated(Node& n) {
    // Parked components under the node come back first, so that they wake (and start) in creation
    // order with everything else that is due.
    auto unpark_shown = [&](auto& self, Node& node) -> void {
        if (!node.active_in_hierarchy_) return;
        for (auto& c : node.components_)
            if (c->parked_) unpark(c.get());
        for (auto& ch : node.children_) self(self, *ch);
    };
    unpark_shown(unpark_shown, n);
    flush_awakes();
    auto walk = [&](auto& self, Node& node) -> void {
        if (!node.active_in_hierarchy_) return;
        for (std::size_t i = 0; i < node.components_.size(); ++i) {
            Component* c = node.components_[i].get();
            if (c->awoken_ && c->enabled_ && !c->enabled_called_) {
                c->enabled_called_ = true;
                c->on_enable();
            }
        }
        for (std::size_t i = 0; i < node.children_.size(); ++i) self(self, *node.children_[i]);
    };
    walk(walk, n);
}

// Stops the routines of the whole subtree and pairs each earlier on_enable with one on_disable.
// The flag is cleared before the callback, so a nested deactivation does not repeat it.
void Scene::node_deactivated(Node& n) {
    auto walk = [&](auto& self, Node& node) -> void {
        for (std::size_t i = 0; i < node.components_.size(); ++i) {
            Component* c = node.components_[i].get();
            c->stop_all_routines();
            if (c->enabled_called_) {
                c->enabled_called_ = false;
                c->on_disable();
            }
        }
        for (std::size_t i = 0; i < node.children_.size(); ++i) self(self, *node.children_[i]);
    };
    walk(walk, n);
}

// The flag replaces a search for duplicates; resume_routines clears it when the owner has no
// routines left.
void Scene::add_routine_owner(Component* c) {
    if (c->in_routine_list_) return;
    c->in_routine_list_ = true;
    routine_owners_.push_back(c);
}

// The node is looked up by name on delivery, so it may be created after the message is posted.
void Scene::post_message(std::string node_name, std::string method, std::string arg) {
    messages_.push_back({std::move(node_name), std::move(method), std::move(arg)});
}

void Scene::deliver_messages() {
    std::size_t n = messages_.size();  // messages posted while delivering wait for the next frame
    for (std::size_t i = 0; i < n; ++i) {
        // Taken out of the queue before it is sent, because the handler may post and so change
        // messages_.
        Message m = std::move(messages_.front());
        messages_.pop_front();
        if (Node* target = find_by_name(m.node)) {
            target->send_message(m.method, m.arg);
        } else {
            log_warn("message ", m.method, " for missing node ", m.node, " dropped");
        }
    }
}

void Scene::run_fixed_step() {
    if (on_fixed_step_timed) {
        const auto t0 = std::chrono::steady_clock::now();
        run_fixed_step_untimed();
        on_fixed_step_timed(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    } else {
        run_fixed_step_untimed();
    }
}

// After a call, the bits in hook_defaults_ are merged into the slot's skip bits, so a component
// whose default_bit is set costs one test on later passes. The merge needs the slot to still hold
// c: if c was unregistered during the call, the slot is null and c must not be read.
template <void (Component::*Hook)()>
void Scene::run_hook(std::uint8_t default_bit) {
    flush_starts();
    // Components attached during the loop wait for the next one (they have not started).
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        ComponentSlot& slot = components_[i];
        if (slot.skip & (default_bit | kNotStarted)) continue;
        Component* c = slot.c;
        if (!c || !c->enabled_ || !c->node_->active_in_hierarchy_ || c->node_->destroyed_) continue;
        (c->*Hook)();
        // Read the slot again: a spawn during the call may have moved the list.
        if (components_[i].c == c) components_[i].skip |= c->hook_defaults_;
    }
}

// Hooks run before the physics step, so what they change counts in the same step, and contacts are
// reported after it. During a step fixed_step_count is the number of steps completed.
void Scene::run_fixed_step_untimed() {
    run_hook<&Component::fixed_update>(Component::kDefaultFixedUpdate);
    physics_->step(time_.fixed_delta);
    physics_->dispatch_contacts();
    ++time_.fixed_step_count;
}

// Runs twice a frame: after the updates for timed and next-frame waits, and after rendering for
// end-of-frame waits.
void Scene::resume_routines(bool end_of_frame, float game_dt, float real_dt) {
    const std::uint64_t frame = time_.frame_count;
    for (std::size_t oi = 0; oi < routine_owners_.size(); ++oi) {
        Component* c = routine_owners_[oi];
        if (!c) continue;
        if (c->routines_.empty()) {
            c->in_routine_list_ = false;
            routine_owners_[oi] = nullptr;
            continue;
        }
        if (!c->node_->active_in_hierarchy() || c->node_->destroyed()) continue;
        for (std::size_t i = 0; i < c->routines_.size(); ++i) {
            RoutineSlot& slot = c->routines_[i];
            if (slot.running || slot.stopped) continue;
            auto h = slot.routine.handle();
            auto& p = h.promise();
            bool due = false;
            if (end_of_frame) {
                // A routine that suspended during this frame is not due before the next one, so a
                // next-frame wait cannot resume twice in a frame and a timed wait does not count
                // the frame it began in.
                due = p.kind == WaitKind::EndOfFrame;
            } else if (p.suspended_frame < frame) {
                switch (p.kind) {
                    case WaitKind::NextFrame: due = true; break;
                    case WaitKind::EndOfFrame: break;
                    case WaitKind::GameSeconds:
                        // A wait of 0.05 with steps of 0.02 goes 0.03, 0.01, -0.01 and resumes on
                        // the third frame. At time scale 0 game_dt is 0, so this wait stands still
                        // while RealSeconds runs on.
                        p.remaining -= game_dt;
                        due = p.remaining <= 0;
                        break;
                    case WaitKind::RealSeconds:
                        p.remaining -= real_dt;
                        due = p.remaining <= 0;
                        break;
                }
            }
            if (!due) continue;
            // The id is kept because slot may dangle once resume() has changed the vector; the
            // loop below finds the routine again by it.
            RoutineId id = slot.id;
            slot.running = true;
            h.resume();
            // The owner may have started routines (vector grown) or been deactivated meanwhile.
            for (std::size_t k = 0; k < c->routines_.size(); ++k) {
                if (c->routines_[k].id != id) continue;
                c->routines_[k].running = false;
                bool drop = c->routines_[k].stopped || h.done();
                // Copied before the slot is erased, since the promise lives in the coroutine's own
                // frame.
                auto err = h.promise().error;
                if (drop) {
                    c->routines_.erase_at(k);
                    // Steps back so that the slot moved into the gap is not missed. At i = 0 the
                    // unsigned index wraps, and the loop's ++i brings it back to 0.
                    if (k <= i) --i;
                }
                if (err) std::rethrow_exception(err);
                break;
            }
        }
    }
    compact(routine_owners_);
}

// Repeats until the queue stays empty, because on_disable and on_destroy may queue more nodes.
void Scene::remove_destroyed() {
    while (!destroy_queue_.empty()) {
        // Weak life tokens tell which queued nodes went away with an ancestor.
        std::vector<std::weak_ptr<void>> lives;
        std::vector<Node*> nodes = std::move(destroy_queue_);
        destroy_queue_.clear();
        // Tokens are taken for all nodes before any is removed, since a node already freed could
        // not be asked for one.
        for (Node* n : nodes) lives.push_back(n->life());
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (lives[i].expired()) continue;  // removed with an ancestor already
            Node* n = nodes[i];
            // Children are torn down before their parent, and the whole subtree still exists while
            // the callbacks run; it is freed only by the erase from the parent's children below.
            auto teardown = [&](auto& self, Node& node) -> void {
                for (auto& ch : node.children_) self(self, *ch);
                for (std::size_t k = 0; k < node.components_.size(); ++k) {
                    Component* c = node.components_[k].get();
                    c->stop_all_routines();
                    if (c->enabled_called_) {
                        c->enabled_called_ = false;
                        c->on_disable();
                    }
                    if (c->awoken_) c->on_destroy();
                }
            };
            teardown(teardown, *n);
            if (lives[i].expired()) continue;
            Node* parent = n->parent_;
            if (!parent) continue;
            auto& sib = parent->children_;
            auto it = std::find_if(sib.begin(), sib.end(), [&](auto& c) { return c.get() == n; });
            if (it != sib.end()) sib.erase(it);
        }
    }
}

// Called at the end of a frame, when no hook loop is holding slot indices. Order is kept, so
// sorted pending lists stay sorted after the renumbering.
void Scene::compact_components() {
    if (parked_holes_ > 64 && parked_holes_ * 2 > parked_.size()) {
        std::size_t w = 0;
        for (Component* c : parked_) {
            if (!c) continue;
            c->park_index_ = static_cast<std::uint32_t>(w);
            parked_[w++] = c;
        }
        parked_.resize(w);
        parked_holes_ = 0;
    }
    // Holes cost the loops a skip each; closing them renumbers every component after the first,
    // so it waits until they are a quarter of the list.
    if (component_holes_ <= 256 || component_holes_ * 4 <= components_.size()) return;
    std::uint32_t w = 0;
    for (std::size_t r = 0; r < components_.size(); ++r) {
        if (!components_[r].c) continue;
        components_[r].c->scene_index_ = w;
        components_[w++] = components_[r];
    }
    components_.resize(w);
    attached_at_compaction_ = components_attached_;
    component_holes_ = 0;
}

void Scene::frame(float real_dt) {
    time_.unscaled_delta = real_dt;
    time_.delta = real_dt * time_.time_scale;
    ++time_.frame_count;
    g_routine_frame = time_.frame_count;
    time_.real_time += real_dt;
    time_.game_time += time_.delta;

    // Wakes what was attached between frames before it can get input. Messages follow input, so
    // those posted by input handlers arrive in the same frame, and the second flush wakes what
    // both attached.
    flush_awakes();
    ui_->process_input(*this);
    deliver_messages();
    flush_awakes();

    if (time_.time_scale > 0) {
        // With a fixed_delta of 0.02, a delta of 0.05 runs two steps and carries 0.01 into the
        // next frame.
        accumulator_ += time_.delta;
        int steps = 0;
        // A small tolerance keeps n frames of exactly one step's length at n steps. The speed is
        // read again before every step: a step that stops the game (a box opening) is the last.
        while (time_.time_scale > 0 && accumulator_ + 1e-6f >= time_.fixed_delta &&
               steps < time_.max_steps_per_frame) {
            run_fixed_step();
            accumulator_ -= time_.fixed_delta;
            ++steps;
        }
        // The steps this frame still owed belong to the stopped game: they are dropped, not made
        // up when it resumes. What is left below one step carries over as between any two frames.
        if (time_.time_scale <= 0)
            while (accumulator_ + 1e-6f >= time_.fixed_delta) accumulator_ -= time_.fixed_delta;
        // The tolerance can let a step run slightly early and leave a tiny negative rest.
        if (accumulator_ < 0) accumulator_ = 0;
        // When the step limit is reached with more than a step still owed, the backlog is dropped
        // so that a slow frame does not burden the next ones.
        if (steps == time_.max_steps_per_frame && accumulator_ > time_.fixed_delta) accumulator_ = 0;
    }

    run_hook<&Component::update>(Component::kDefaultUpdate);
    resume_routines(false, time_.delta, real_dt);
    tweens_.advance(time_.delta, real_dt);

    if (on_render) on_render();

    resume_routines(true, time_.delta, real_dt);
    // Nodes are freed only after all hooks and routines of the frame have run, so pointers held by
    // those loops stay valid until here.
    remove_destroyed();
    compact_components();
    input_.end_frame();
}

void Scene::run_frames(int n, float dt) {
    for (int i = 0; i < n; ++i) frame(dt);
}

}  // namespace engine
