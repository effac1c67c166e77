// Contact events: each collider's receivers (the components that override a contact callback),
// the events a step records, and their delivery to both sides.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "WorldInternals.h"

// Small helpers that must not stay calls in the per-event loop.
#if defined(__GNUC__) || defined(__clang__)
#define PHYSICS_ALWAYS_INLINE __attribute__((always_inline))
#else
#define PHYSICS_ALWAYS_INLINE
#endif

namespace engine {

using namespace physics;

namespace {

// The contact callbacks a component may handle: all of them until its empty defaults have been
// seen to run (Component notes that), so a component is never skipped before that is known.
std::uint8_t contact_callbacks(const Component& c) {
    return static_cast<std::uint8_t>(kAllCallbacks & ~c.contact_defaults());
}

inline std::uint8_t callback_bit(Callback cb) {
    return cb == Callback::Enter ? kEnterBit : cb == Callback::Stay ? kStayBit : kCollisionBit;
}

inline void invoke(Component* c, Node& other, Callback cb) {
    switch (cb) {
        case Callback::Enter: c->on_trigger_enter(other); break;
        case Callback::Stay: c->on_trigger_stay(other); break;
        case Callback::Collision: c->on_collision_stay(other); break;
    }
}

// Every component of the node from `from` on, by index: a handler may add components.
void call(Node& n, Node& other, Callback cb, std::size_t from = 0) {
    for (std::size_t i = from; i < n.components().size(); ++i) invoke(n.components()[i].get(), other, cb);
}

}  // namespace

void PhysicsWorld::Impl::build_receivers(std::uint32_t si, Node& n, Node* body_node) {
    Slot& slot = slots[si];
    Receivers& rc = receivers[si];
    slot.seen_components = static_cast<std::uint32_t>(n.components().size());
    slot.seen_body_components = body_node ? static_cast<std::uint32_t>(body_node->components().size()) : 0;
    slot.seen_trigger = slot.c->is_trigger;
    const std::uint8_t takes = slot.seen_trigger ? kEnterBit | kStayBit : kAllCallbacks;
    rc.n = 0;
    rc.walk = false;
    const auto add = [&](Node& node, bool on_body) {
        for (std::size_t i = 0; i < node.components().size(); ++i) {
            Component* c = node.components()[i].get();
            const std::uint8_t mask = contact_callbacks(*c) & takes;
            if (!mask) continue;
            if (rc.n == Receivers::kInline) {
                rc.walk = true;
                return;
            }
            rc.r[rc.n++] = {c, static_cast<std::uint32_t>(i), mask, on_body};
        }
    };
    add(n, false);
    if (body_node && !rc.walk) add(*body_node, true);
    slot.callbacks = rc.callbacks();
}

// The collider's node, then its body's node, get the callback (see engine/Physics.h).
void PhysicsWorld::Impl::notify(const Item& self, Node& other, Callback cb) {
    const Receivers& rc = receivers[self.slot];
    if (rc.walk || side_changed(self)) {
        call(*self.node, other, cb);
        if (self.body_node) call(*self.body_node, other, cb);
        return;
    }
    const std::uint8_t bit = callback_bit(cb);
    const std::uint32_t n = rc.n;
    Receiver list[Receivers::kInline];  // a handler may register colliders, moving the table
    std::memcpy(list, rc.r, sizeof list);  // all of them: a fixed size copies inline
    for (std::uint32_t i = 0; i < n; ++i) {
        if (!(list[i].mask & bit)) continue;
        invoke(list[i].c, other, cb);
        if (!after_receiver(self, list[i], other, cb)) return;
    }
}

bool PhysicsWorld::Impl::after_receiver(const Item& self, const Receiver& r, Node& other, Callback cb) {
    const std::uint8_t bit = callback_bit(cb);
    const bool changed = side_changed(self);
    if (!changed && (r.c->contact_defaults() & bit)) {
        // That was an empty default: leave this receiver out of the callback from now on, and
        // out of the list once it takes none (as the next rebuild of the list would).
        Receivers& live = receivers[self.slot];
        for (std::uint32_t j = 0; j < live.n; ++j) {
            if (live.r[j].c != r.c) continue;
            live.r[j].mask &= static_cast<std::uint8_t>(~bit);
            if (!live.r[j].mask) {
                std::copy(live.r + j + 1, live.r + live.n, live.r + j);
                --live.n;
            }
            slots[self.slot].callbacks = live.callbacks();
            break;
        }
    }
    if (!changed) return true;
    // A handler added components to this side: go on over its nodes as they are now.
    if (!r.on_body) {
        call(*self.node, other, cb, r.index + 1);
        if (self.body_node) call(*self.body_node, other, cb);
    } else {
        call(*self.body_node, other, cb, r.index + 1);
    }
    return false;
}

// A trigger pair began if its key was not touching last step.
void PhysicsWorld::Impl::collect_events(PhysicsStats& st) {
    cur_keys.reset(trig_pairs.size());
    live_events.clear();
    const auto trig_n = static_cast<std::uint32_t>(trig_pairs.size());
    with_keys_ahead<32>(
        trig_n, [&](std::size_t i) { return trig_pairs[i].key; },
        [&](std::uint64_t mix) {
            prev_keys.prefetch_slot(mix);
            cur_keys.prefetch_slot(mix);
        },
        [&](std::size_t i, std::uint64_t key, std::uint64_t mix) {
            auto& tp = trig_pairs[i];
            const bool began = !prev_keys.contains(key, mix);
            cur_keys.insert(key, mix);
            st.trigger_begins += began ? 1 : 0;
            tp.kind = began ? EventKind::TriggerBegin : EventKind::TriggerStay;
            if (tp.callbacks & (began ? kEnterBit | kStayBit : kStayBit))
                live_events.push_back({static_cast<std::uint32_t>(i), tp.a, tp.b, tp.kind});
        });
    std::swap(prev_keys, cur_keys);
    for (const std::uint32_t i : live_solids) {
        const auto [a, b] = solid_sides(i);
        live_events.push_back({trig_n + i, a, b, EventKind::CollisionStay});
    }
    events_pending = true;
    st.trigger_pairs = trig_pairs.size();
    st.solid_pairs = solid_pairs.size();
}

void PhysicsWorld::dispatch_contacts() {
    Impl& w = *impl_;
    if (!w.events_pending) return;
    w.events_pending = false;
    // Nodes outlive the step's events: destruction waits for the end of the frame, and a
    // collider removed in between (its slot generation moved on) drops its events.
    auto clock = StepClock::now();
    const std::uint64_t removals_at_step = w.removals_at_step;
    const auto trig_n = static_cast<std::uint32_t>(w.trig_pairs.size());
    // Event e between k indices a and b (the earlier registered collider first).
    const auto event = [&](std::uint32_t a, std::uint32_t b, Impl::EventKind kind) PHYSICS_ALWAYS_INLINE {
        const Impl::Item& ia = w.items[a];  // the items stay as they are until the next step
        const Impl::Item& ib = w.items[b];
        // Slot generations only move when a collider is removed.
        if (w.removals != removals_at_step &&
            (w.slots[ia.slot].gen != ia.gen || w.slots[ib.slot].gen != ib.gen))
            return;
        // Sides without a receiver for the callback (most colliders) are skipped; a side whose
        // nodes gained components during the delivery is delivered by walking its nodes.
        const auto deliver = [&](const Impl::Item& self, Node& other, Callback cb,
                                 std::uint8_t bit) PHYSICS_ALWAYS_INLINE {
            const bool changed = w.side_changed(self);
            if (!(self.callbacks & bit) && !changed) return;
            const Impl::Receivers& rc = w.receivers[self.slot];
            if (rc.n == 1 && !rc.walk && !changed) {  // most sides: one receiver
                const Impl::Receiver r = rc.r[0];  // a handler may register colliders, moving the table
                if (!(r.mask & bit)) return;
                invoke(r.c, other, cb);
                if (!w.side_changed(self) && !(r.c->contact_defaults() & bit)) return;
                w.after_receiver(self, r, other, cb);
                return;
            }
            w.notify(self, other, cb);
        };
        switch (kind) {
            case Impl::EventKind::TriggerBegin:
                deliver(ia, *ib.node, Callback::Enter, kEnterBit);
                deliver(ib, *ia.node, Callback::Enter, kEnterBit);
                [[fallthrough]];
            case Impl::EventKind::TriggerStay:
                deliver(ia, *ib.node, Callback::Stay, kStayBit);
                deliver(ib, *ia.node, Callback::Stay, kStayBit);
                break;
            case Impl::EventKind::CollisionStay:
                deliver(ia, *ib.node, Callback::Collision, kCollisionBit);
                deliver(ib, *ia.node, Callback::Collision, kCollisionBit);
                break;
        }
    };
    // Events without a receiver do nothing, so only the live ones are visited, until a handler
    // adds components: from then on every remaining event is delivered by walking the nodes.
    const auto total = static_cast<std::uint32_t>(trig_n + w.solid_pairs.size());
    std::uint32_t from = 0;
    if (!w.has_changed_components()) {
        from = total;
        const std::size_t live_n = w.live_events.size();
        const Impl::LiveEvent* const live = w.live_events.data();
        for (std::size_t i = 0; i < live_n; ++i) {
            if (i + kAhead < live_n) {  // the two sides' records and receiver lists of later events
                prefetch(&w.items[live[i + kAhead].a]);
                prefetch(&w.items[live[i + kAhead].b]);
            }
            if (i + kAhead / 2 < live_n) {
                prefetch(&w.receivers[w.items[live[i + kAhead / 2].a].slot]);
                prefetch(&w.receivers[w.items[live[i + kAhead / 2].b].slot]);
            }
            if (i + kAhead / 4 < live_n) {  // and the component the side's first receiver is
                for (const std::uint32_t k : {live[i + kAhead / 4].a, live[i + kAhead / 4].b})
                    if (const auto& rc = w.receivers[w.items[k].slot]; w.items[k].callbacks && rc.n)
                        prefetch(rc.r[0].c);
            }
            const Impl::LiveEvent& le = live[i];
            event(le.a, le.b, le.kind);
            if (w.has_changed_components()) {
                from = le.e + 1;
                break;
            }
        }
    }
    // From here a side is delivered when it takes the callback or its nodes gained components
    // (Impl::side_changed). Asking that of every side reads two nodes per event, while the
    // components handlers attach go almost always to nodes of their own (numbers, drops): the
    // nodes that gained one are looked up from the scene's latest components instead, and an
    // event neither of whose sides can act is passed over. What cannot be told that way (a body's
    // node gained one, or a component is already gone) sends the rest through every event.
    std::uint64_t looked_up = w.attached_at_step;
    bool every_event = false;
    const auto look_up_gains = [&] {
        for (const std::uint64_t now = w.scene->components_attached(); looked_up < now; ++looked_up) {
            const Component* added = w.scene->attached_component(looked_up);
            if (!added) {
                every_event = true;
                return;
            }
            for (const auto& held : added->node().components()) {
                if (dynamic_cast<const Body*>(held.get())) {
                    every_event = true;  // its colliders below it are not known from here
                    return;
                }
                const auto* col = dynamic_cast<const Collider*>(held.get());
                // (a collider registered during the delivery has a slot past k_of_slot, or one
                // that no collider of this step holds)
                if (!col || col->proxy >= w.k_of_slot.size() || w.slots[col->proxy].c != col) continue;
                const std::uint32_t k = w.k_of_slot[col->proxy];
                if (k < w.items.size() && w.items[k].slot == col->proxy) w.side_flags[k] |= Impl::kMaybeChanged;
            }
        }
    };
    const std::uint8_t* const flags = w.side_flags.data();
    // Whether either side of k indices a and b may have something to deliver for `takes`.
    const auto may_act = [&](std::uint32_t a, std::uint32_t b, std::uint8_t takes) PHYSICS_ALWAYS_INLINE {
        if (every_event) return true;
        if (w.scene->components_attached() != looked_up) look_up_gains();
        return every_event || ((flags[a] | flags[b]) & (takes | Impl::kMaybeChanged)) != 0;
    };
    for (std::uint32_t e = from; e < total; ++e) {
        if (e < trig_n) {
            const Impl::TrigPair& tp = w.trig_pairs[e];
            if (may_act(tp.a, tp.b, tp.kind == Impl::EventKind::TriggerBegin ? kEnterBit | kStayBit : kStayBit))
                event(tp.a, tp.b, tp.kind);
            continue;
        }
        const Impl::Pair& sp = w.solid_pairs[e - trig_n];
        if (!may_act(sp.a, sp.b, kCollisionBit)) continue;
        const auto [a, b] = w.solid_sides(e - trig_n);
        event(a, b, Impl::EventKind::CollisionStay);
    }
    stats_.ms_dispatch = ms_since(clock);
}

}  // namespace engine
