// The world's API and its step: registration of colliders and bodies, the settings, the step's
// phases in order, and circle queries.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "WorldInternals.h"

namespace engine {

using namespace physics;

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
// The scene runs every on_destroy before the world goes, so no component points here by then.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::set_cell_size(float s) {
    if (!(s > 1e-4f)) return;
    impl_->cell = s;
    impl_->inv_cell = 1.0f / s;
}
float PhysicsWorld::cell_size() const { return impl_->cell; }
void PhysicsWorld::set_solver_iterations(int n) { impl_->iterations = std::max(0, n); }
void PhysicsWorld::set_contact_iterations(int n) { impl_->contact_iterations = std::max(0, n); }

void PhysicsWorld::set_layers_collide(std::uint8_t a, std::uint8_t b, bool collide) {
    if (a >= kMaxLayers || b >= kMaxLayers) return;
    auto& m = impl_->layer_mask;
    if (collide) {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    } else {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    }
}

bool PhysicsWorld::layers_collide(std::uint8_t a, std::uint8_t b) const {
    if (a >= kMaxLayers || b >= kMaxLayers) return false;
    return (impl_->layer_mask[a] >> b) & 1u;
}

void PhysicsWorld::add_collider(Collider* c) {
    if (c->proxy != kNone) return;
    Impl& w = *impl_;
    if (!w.scene) w.scene = &c->scene();
    std::uint32_t idx;
    if (!w.free_slots.empty()) {
        idx = w.free_slots.back();
        w.free_slots.pop_back();
    } else {
        idx = static_cast<std::uint32_t>(w.slots.size());
        w.slots.emplace_back();
        w.receivers.emplace_back();
    }
    auto& s = w.slots[idx];
    s.c = c;
    s.node = &c->node();
    s.serial = ++w.next_serial;
    s.rot = 0;
    s.cs = 1;
    s.sn = 0;
    s.body_slot = kNone;
    s.body_node = nullptr;
    s.seen_components = kNone;
    s.seen_body_components = 0;
    s.callbacks = 0;
    w.receivers[idx] = {};
    c->proxy = idx;
}

void PhysicsWorld::remove_collider(Collider* c) {
    const std::uint32_t idx = c->proxy;
    if (idx == kNone || idx >= impl_->slots.size() || impl_->slots[idx].c != c) return;
    auto& s = impl_->slots[idx];
    s.c = nullptr;
    ++s.gen;
    ++impl_->removals;
    impl_->free_slots.push_back(idx);
    c->proxy = kNone;
}

void PhysicsWorld::body_changed(Collider* c) {
    const std::uint32_t idx = c->proxy;
    if (idx == kNone || idx >= impl_->slots.size() || impl_->slots[idx].c != c) return;
    auto& s = impl_->slots[idx];
    const Body* b = c->body();
    s.body_slot = b ? b->proxy : kNone;
    s.body_node = b ? &b->node() : nullptr;
    s.seen_components = kNone;
}

void PhysicsWorld::reset_pairs(Collider* c) {
    const std::uint32_t idx = c->proxy;
    if (idx == kNone || idx >= impl_->slots.size() || impl_->slots[idx].c != c) return;
    impl_->slots[idx].serial = ++impl_->next_serial;
}

void PhysicsWorld::add_body(Body* b) {
    if (b->proxy != kNone) return;
    impl_->settle_shapes();  // before a body slot is reused
    std::uint32_t idx;
    if (!impl_->free_bodies.empty()) {
        idx = impl_->free_bodies.back();
        impl_->free_bodies.pop_back();
    } else {
        idx = static_cast<std::uint32_t>(impl_->bodies.size());
        impl_->bodies.emplace_back();
    }
    const std::uint32_t generation = impl_->bodies[idx].generation + 1;
    impl_->bodies[idx] = Impl::BodySlot{};
    impl_->bodies[idx].generation = generation;
    impl_->bodies[idx].b = b;
    impl_->bodies[idx].node = &b->node();
    ++impl_->body_nodes[&b->node()];
    b->proxy = idx;
}

void PhysicsWorld::remove_body(Body* b) {
    const std::uint32_t idx = b->proxy;
    if (idx == kNone || idx >= impl_->bodies.size() || impl_->bodies[idx].b != b) return;
    impl_->settle_shapes();
    if (const auto it = impl_->body_nodes.find(impl_->bodies[idx].node); it != impl_->body_nodes.end() && !--it->second)
        impl_->body_nodes.erase(it);
    impl_->bodies[idx].b = nullptr;
    impl_->bodies[idx].node = nullptr;
    ++impl_->bodies[idx].generation;
    ++impl_->body_removals;
    impl_->free_bodies.push_back(idx);
    b->proxy = kNone;
}

void PhysicsWorld::step(float dt) {
    Impl& w = *impl_;
    const float dispatch_ms = stats_.ms_dispatch;
    stats_ = {};
    stats_.ms_dispatch = dispatch_ms;
    w.events_pending = false;  // events not dispatched by now are dropped
    w.shapes_behind = false;   // this step computes them anew
    auto clock = StepClock::now();

    // 1. Bodies: drag, then velocity, held back by last step's contacts.
    const bool nested = w.integrate_bodies(dt);
    w.block_moves();
    w.stage_blocked_moves(nested);
    stats_.ms_bodies = ms_since(clock);

    // 2. World shapes of the colliders taking part.
    w.update_shapes(stats_);
    stats_.ms_shapes = ms_since(clock);

    // 3. Broad phase and exact tests.
    w.broad_phase(stats_);
    stats_.ms_broad = ms_since(clock);

    // 4. Solid separation, written back to the body nodes.
    w.separate();
    w.move_body_nodes();
    stats_.ms_separate = ms_since(clock);

    // 5. Events: trigger begins and stays, solid stays.
    w.collect_events(stats_);
    stats_.ms_events = ms_since(clock);
}

// ---- the step's own phases ------------------------------------------------------------------

// Drag, then velocity: each prepared body's world move goes to disp, its inverse mass to inv_mass.
bool PhysicsWorld::Impl::integrate_bodies(float dt) {
    transforms.invalidate();
    const Node* last_parent = nullptr;  // siblings share a parent: its map is looked up once
    std::uint32_t last_inv = kNone;
    bool last_ok = false;
    const std::size_t nbodies = bodies.size();
    // One entry past the bodies stands for "no body": it never moves and is never pushed.
    disp.assign(nbodies + 1, Vec2{});
    inv_mass.assign(nbodies + 1, 0.0f);
    parent_invs.clear();
    // Whether a body sits below another body's node (siblings share a parent: asked once).
    bool nested = false, nest_above = false;
    const Node* nest_parent = nullptr;
    for (std::size_t bi = 0; bi < nbodies; ++bi) {
        if (bi + kAhead < nbodies) {
            prefetch(bodies[bi + kAhead].b);
            prefetch(bodies[bi + kAhead].node);
        }
        auto& bs = bodies[bi];
        bs.prepared = false;
        Body* b = bs.b;
        if (!b) continue;
        Node& n = *bs.node;
        if (n.parent() != nest_parent) {
            nest_parent = n.parent();
            nest_above = body_above(nest_parent);
        }
        nested |= nest_above;
        if (b->is_static || !b->enabled()) continue;
        if (!n.active_in_hierarchy() || n.destroyed()) continue;
        if (b->linear_drag > 0) b->velocity *= 1.0f / (1.0f + b->linear_drag * dt);
        const Vec2 move = b->velocity * dt;
        // The parent's inverse map turns world moves into local ones without touching trig again.
        if (const Node* p = n.parent()) {
            if (p != last_parent) {
                last_parent = p;
                const Affine pm = transforms.world(*p);
                const float det = pm.a * pm.d - pm.b * pm.c;
                last_ok = !(std::fabs(det) < 1e-20f);
                if (last_ok) {
                    const float id = 1.0f / det;
                    const Affine inv{pm.d * id, -pm.b * id, -pm.c * id, pm.a * id, {}};
                    const bool identity = inv.a == 1 && inv.b == 0 && inv.c == 0 && inv.d == 1;
                    last_inv = identity ? kNone : static_cast<std::uint32_t>(parent_invs.size());
                    if (!identity) parent_invs.push_back(inv);
                }
            }
            if (!last_ok) continue;  // a collapsed parent: nothing sensible to move
            bs.parent_inv = last_inv;
        } else {
            bs.parent_inv = kNone;
        }
        inv_mass[bi] = b->mass > 0 ? 1.0f / b->mass : 0;
        bs.prepared = true;
        disp[bi] = move;
    }
    return nested;
}

void PhysicsWorld::Impl::move_node(std::size_t bi, Vec2 first, Vec2 then) {
    const auto& bs = bodies[bi];
    const auto local = [&](Vec2 d) { return bs.parent_inv == kNone ? d : parent_invs[bs.parent_inv].apply_dir(d); };
    Node& n = *bs.node;
    Vec3 lp = n.local_position();
    if (first.x != 0 || first.y != 0) {
        const Vec2 l = local(first);
        lp = {lp.x + l.x, lp.y + l.y, lp.z};
    }
    if (then.x != 0 || then.y != 0) {
        const Vec2 l = local(then);
        lp = {lp.x + l.x, lp.y + l.y, lp.z};
    }
    n.set_local_position(lp);
}

// The blocked moves reach the nodes together with separation's, at the end of the step: the
// shapes are made from where the nodes stand, shifted by the move of their body. A body below
// another body moves with it, which that shift does not follow: then the nodes move now.
void PhysicsWorld::Impl::stage_blocked_moves(bool nested) {
    const std::size_t nbodies = bodies.size();
    blocked.swap(disp);
    disp.assign(nbodies + 1, Vec2{});
    if (nested) {
        for (std::size_t bi = 0; bi < nbodies; ++bi) {
            if (bi + kAhead < nbodies && bodies[bi + kAhead].prepared) prefetch(bodies[bi + kAhead].node);
            const Vec2 move = blocked[bi];
            if (!bodies[bi].prepared || (move.x == 0 && move.y == 0)) continue;
            move_node(bi, move, {});
        }
        blocked.assign(nbodies + 1, Vec2{});
    }
}

// The world shapes of the colliders taking part, their proxies, items and discs, and their
// receiver lists where those changed.
void PhysicsWorld::Impl::update_shapes(PhysicsStats& st) {
    transforms.invalidate();  // body nodes moved
    const std::size_t nslots = slots.size();
    // Written in place, then cut to the colliders taking part.
    proxies.resize(nslots);
    items.resize(nslots);
    side_flags.resize(nslots);
    k_of_slot.resize(nslots);
    shapes.resize(nslots);
    discs.resize(nslots);
    std::uint32_t k = 0;
    const Node* last_parent = nullptr;  // siblings share a parent: its map is looked up once
    Affine parent_map;
    bool parent_identity = false;  // layer nodes at the origin, unturned and unscaled: most parents
    const bool components_changed = !scene || scene->components_attached() != attached_at_step;
    const std::uint64_t attached_now = scene ? scene->components_attached() : 0;
    for (std::uint32_t si = 0; si < nslots; ++si) {
        if (si + 2 * kAhead < nslots) prefetch(slots[si + 2 * kAhead].c);
        if (si + kAhead < nslots) prefetch(slots[si + kAhead].node);
        auto& slot = slots[si];
        Collider* c = slot.c;
        if (!c || !c->enabled()) continue;
        Node& n = *slot.node;
        if (!n.active_in_hierarchy() || n.destroyed()) continue;
        const float rot = n.local_rotation();
        if (rot != slot.rot) {
            slot.rot = rot;
            slot.cs = std::cos(rot * kDegToRad);
            slot.sn = std::sin(rot * kDegToRad);
        }
        const Vec2 sc = n.local_scale();
        const Vec3 lp = n.local_position();
        Affine m{slot.cs * sc.x, slot.sn * sc.x, -slot.sn * sc.y, slot.cs * sc.y, {lp.x, lp.y}};
        if (const Node* p = n.parent()) {
            if (p != last_parent) {
                last_parent = p;
                parent_map = transforms.world(*p);
                const Affine& pm = parent_map;
                parent_identity = pm.a == 1 && pm.b == 0 && pm.c == 0 && pm.d == 1 && pm.t.x == 0 && pm.t.y == 0;
            }
            if (!parent_identity) m = compose(parent_map, m);
        }
        const std::uint32_t body_slot = slot.body_slot;
        if (body_slot != kNone) m.t += blocked[body_slot];
        const bool circle = c->shape == ShapeType::Circle;
        Vec2 center;
        float radius;
        if (circle) {
            circle_of(*c, m, center, radius);
        } else {
            const Collider::WorldShape& s = shapes[k] = make_shape(*c, m);
            center = s.center;
            radius = s.radius;
        }

        Node* const bn = slot.body_node == &n ? nullptr : slot.body_node;
        // Receiver lists change only when components were added, the collider turned trigger or solid,
        // or its body changed.
        if (slot.seen_components == kNone || slot.seen_trigger != c->is_trigger ||
            (components_changed && (slot.seen_components != n.components().size() ||
                                    slot.seen_body_components != (bn ? bn->components().size() : 0)))) {
            build_receivers(si, n, bn);
            slot.checked_at = attached_now;
        } else if (components_changed) {
            slot.checked_at = attached_now;  // the counts were compared and found the same
        }

        Proxy& p = proxies[k];
        p.k = k;
        p.body = body_slot;
        p.layer = static_cast<std::uint8_t>(c->layer < kMaxLayers ? c->layer : kMaxLayers - 1);
        p.flags = static_cast<std::uint8_t>((c->is_trigger ? kTriggerFlag : 0) | (circle ? kCircleFlag : 0));
        if (circle) {
            p.x = center.x;
            p.y = center.y;
            p.ex = p.ey = radius;
        } else {
            // A hair wider than the box, so rounding never drops a touching pair.
            const Collider::WorldShape& s = shapes[k];
            p.x = (s.aabb_min.x + s.aabb_max.x) * 0.5f;
            p.y = (s.aabb_min.y + s.aabb_max.y) * 0.5f;
            p.ex = (s.aabb_max.x - s.aabb_min.x) * 0.5f * (1 + 1e-5f) + 1e-6f;
            p.ey = (s.aabb_max.y - s.aabb_min.y) * 0.5f * (1 + 1e-5f) + 1e-6f;
        }
        if (!c->is_trigger) {  // room for near solids; both sides of a solid pair carry half
            p.ex += kSpeculative * 0.5f;
            p.ey += kSpeculative * 0.5f;
        }
        const std::uint8_t callbacks = slot.callbacks;
        p.serial = slot.serial;
        p.callbacks = callbacks;
        items[k] = {si, slot.serial, slot.gen, callbacks, &n, bn};
        side_flags[k] = static_cast<std::uint8_t>(callbacks | (slot.checked_at != attached_now ? kMaybeChanged : 0));
        k_of_slot[si] = k;
        if (!c->is_trigger) discs[k] = {center, radius, body_slot, slot.serial, circle};  // separation reads solids only
        ++k;
    }
    proxies.resize(k);
    items.resize(k);
    side_flags.resize(k);
    shapes.resize(k);
    discs.resize(k);
    st.colliders = k;
    if (scene) attached_at_step = scene->components_attached();
    removals_at_step = removals;
}

// The blocked moves and separation's, written to the body nodes.
void PhysicsWorld::Impl::move_body_nodes() {
    const std::size_t nbodies = bodies.size();
    float margin = 0;
    bool moved = false;
    for (std::size_t bi = 0; bi < nbodies; ++bi) {
        if (bi + kAhead < nbodies && bodies[bi + kAhead].prepared) prefetch(bodies[bi + kAhead].node);
        if (!bodies[bi].prepared) continue;
        const Vec2 first = blocked[bi], d = disp[bi];
        const bool separated = d.x != 0 || d.y != 0;
        if (!separated && first.x == 0 && first.y == 0) continue;
        move_node(bi, first, d);
        if (!separated) continue;
        margin = std::max(margin, std::max(std::fabs(d.x), std::fabs(d.y)));
        moved = true;
    }
    shapes_behind = moved;  // the cached shapes catch up when a query needs them
    query_margin = margin;
}

void PhysicsWorld::query_circle(Vec2 center, float radius, std::vector<Collider*>& out,
                                std::uint32_t layer_mask) const {
    out.clear();
    Impl& w = *impl_;
    if (w.proxies.empty()) return;
    w.settle_shapes();
    Collider::WorldShape q;
    q.type = ShapeType::Circle;
    q.center = center;
    q.radius = std::fabs(radius);
    const float reach = q.radius + w.query_margin;
    auto accept = [&](std::uint32_t k) {
        const auto& slot = w.slots[w.items[k].slot];
        Collider* c = slot.c;
        if (!c || slot.serial != w.items[k].serial || !c->is_active_and_enabled()) return;
        if (shapes_overlap(q, w.shape(k), nullptr, nullptr)) out.push_back(c);
    };
    for (std::uint32_t g = 0; g < w.groups; ++g) {
        if (!((layer_mask >> w.layer_of_group[g]) & 1u)) continue;
        const Vec2 ext = w.group_ext[g];
        w.scan(g, center.x - reach - ext.x, center.y - reach - ext.y, center.x + reach + ext.x, center.y + reach + ext.y,
               [&](const Proxy& e) {
                   if (std::fabs(e.x - center.x) <= reach + e.ex && std::fabs(e.y - center.y) <= reach + e.ey) accept(e.k);
               });
    }
    for (std::uint32_t k : w.large)
        if ((layer_mask >> w.proxies[k].layer) & 1u) accept(k);
}

}  // namespace engine
