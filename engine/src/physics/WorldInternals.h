#pragma once
// The contact world's state (PhysicsWorld::Impl) and what its files share: the per-collider
// records of a step, the callback bits, and the step's phases, whose definitions live in the
// files of their concept (shapes, grid, solver, contact events, world).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <unordered_map>
#include <utility>
#include <vector>

#include "PairTable.h"
#include "Shapes.h"
#include "StepHelpers.h"
#include "Transforms.h"
#include "engine/Physics.h"
#include "engine/Scene.h"

namespace engine::physics {

constexpr std::uint32_t kNone = UINT32_MAX;
constexpr int kMaxLayers = 32;

// Everything the broad phase needs about one collider: one table by k, and the same records
// sorted into the grid, so that the inner loops read one contiguous run of memory.
struct Proxy {
    float x, y, ex, ey;   // box centre and half extents (a circle: its centre and radius)
    std::uint32_t k;      // index of the collider in this step's tables
    std::uint32_t body;   // body slot, kNone without a body
    std::uint32_t serial; // the collider's pair identity (Slot::serial)
    std::uint8_t layer;
    std::uint8_t flags;
    std::uint8_t callbacks;  // as Item::callbacks
};
constexpr std::uint8_t kTriggerFlag = 1, kCircleFlag = 2, kLargeFlag = 4;
// Solids this close count as contacts for the next step's moves (not for callbacks), so that the
// push holding a crowd together survives a step in which two bodies end a hair apart.
constexpr float kSpeculative = 0.05f;

// The contact callbacks, as bits of a receiver's mask.
constexpr std::uint8_t kEnterBit = 1, kStayBit = 2, kCollisionBit = 4, kAllCallbacks = 7;

static_assert(kEnterBit == Component::kContactEnter && kStayBit == Component::kContactStay &&
              kCollisionBit == Component::kContactCollision);

enum class Callback { Enter, Stay, Collision };

}  // namespace engine::physics

namespace engine {

struct PhysicsWorld::Impl {
    struct Slot {
        Collider* c = nullptr;
        Node* node = nullptr;      // the collider's node
        std::uint32_t gen = 0;     // changes when the slot is freed
        std::uint32_t serial = 0;  // pair identity; renewed when the collider is re-enabled
        float rot = 0, cs = 1, sn = 0;  // the node's last local rotation and its cosine and sine
        // The collider's body, kept up to date by the collider (see body_changed).
        std::uint32_t body_slot = physics::kNone;
        Node* body_node = nullptr;
        // What the receiver list was built from (kNone: to be built), and its callbacks.
        std::uint32_t seen_components = physics::kNone, seen_body_components = 0;
        bool seen_trigger = false;   // a trigger never takes collision stay
        std::uint8_t callbacks = 0;  // the masks of the receivers together (all when walking)
        // The scene's component count when the seen counts were last found to be the nodes' own:
        // while it is the count of the step, neither node has gained a component since.
        std::uint64_t checked_at = 0;
    };
    // The components that take a collider's callbacks: those of its node, then those of its
    // body's node, keeping only the ones that override a contact callback. Valid while neither
    // node gains a component and the body's node stays the same (components are never taken
    // off a living node, so equal counts mean equal lists).
    struct Receiver {
        Component* c;
        std::uint32_t index;  // in its node's components
        std::uint8_t mask;    // the callbacks it overrides
        bool on_body;         // a component of the body's node
    };
    struct Receivers {
        static constexpr std::uint32_t kInline = 4;
        std::uint32_t n = 0;
        bool walk = false;  // more receivers than fit: deliver by walking the nodes
        Receiver r[kInline];
        std::uint8_t callbacks() const {
            std::uint8_t m = walk ? physics::kAllCallbacks : 0;
            for (std::uint32_t i = 0; i < n; ++i) m |= r[i].mask;
            return m;
        }
    };
    struct BodySlot {
        Body* b = nullptr;
        Node* node = nullptr;
        // Counts every add and removal of a body in this slot: a contact kept from the last step
        // still belongs to its body only while the count is the same. A Body's address cannot
        // tell (a new body is often allocated where a removed one was, more or less often
        // depending on what else the process allocated), and trusting it lets a stale push move
        // a newcomer differently from run to run.
        std::uint32_t generation = 0;
        // Per step.
        std::uint32_t parent_inv = physics::kNone;  // in parent_invs; kNone: local moves are world moves
        bool prepared = false;                      // moves this step
    };
    // Per collider of the current step, indexed by k.
    struct Item {
        std::uint32_t slot;
        std::uint32_t serial;
        std::uint32_t gen;
        std::uint8_t callbacks;  // the callbacks its receivers override (all when they are walked)
        Node* node;
        Node* body_node;  // null when it is the collider's own node (or there is no body)
    };
    struct Pair {
        std::uint32_t a, b;  // k indices
    };
    // A solid contact kept for the next step, which stops bodies moving into it.
    struct Contact {
        std::uint64_t key;
        std::uint32_t slot_a, slot_b;  // body slots or kNone
        std::uint32_t gen_a, gen_b;    // BodySlot::generation of each slot when the contact was made
        Vec2 n;                        // from a to b
        float gap;                     // free distance along n at the end of the step
        float lambda;                  // accumulated push along n, in world units per step
    };
    enum class EventKind : std::uint8_t { TriggerBegin, TriggerStay, CollisionStay };
    // A touching trigger pair, the earlier registered collider first.
    struct TrigPair {
        std::uint64_t key;
        std::uint32_t a, b;  // k indices
        std::uint8_t callbacks;  // the two sides' Item::callbacks together
        EventKind kind;          // begin or stay, known once the events phase ran
    };
    // The step's events are its touching trigger pairs, then its touching solid pairs, in that
    // order; `live_events` lists those with a receiver on either side, which is all dispatch has to
    // visit unless a handler adds components.
    struct LiveEvent {
        std::uint32_t e;     // position in the sequence
        std::uint32_t a, b;  // k indices, the earlier registered collider first
        EventKind kind;
    };
    std::vector<LiveEvent> live_events;
    // The two sides of touching solid pair i, the earlier registered collider first.
    std::pair<std::uint32_t, std::uint32_t> solid_sides(std::uint32_t i) const {
        const Pair& sp = solid_pairs[i];
        if (items[sp.b].serial < items[sp.a].serial) return {sp.b, sp.a};
        return {sp.a, sp.b};
    }
    bool events_pending = false;

    float cell = 1.0f;
    float inv_cell = 1.0f;
    int iterations = 2;
    std::uint32_t layer_mask[physics::kMaxLayers];
    std::uint32_t next_serial = 0;
    Scene* scene = nullptr;          // the scene of the colliders, known from the first one
    std::uint64_t attached_at_step = 0;  // the scene's component count the receivers were checked at
    std::uint64_t removals = 0, removals_at_step = 0;  // colliders removed: ever, and by the last step

    std::vector<Slot> slots;
    std::vector<Receivers> receivers;  // by slot
    std::vector<std::uint32_t> free_slots;
    std::vector<BodySlot> bodies;
    // By body slot, per step, in arrays of their own: the passes over contacts read them at
    // random, and small entries keep that in the cache.
    std::vector<Vec2> disp;        // this step's displacement
    std::vector<Vec2> blocked;     // the move left after blocking, not yet written to the node
    std::vector<float> inv_mass;   // 0: not moved by contacts (or not moving at all)
    std::vector<physics::Affine> parent_invs;  // maps from world displacements to local ones, per parent
    std::vector<std::uint32_t> free_bodies;
    // Nodes that carry a registered body, with how many: a body below another one moves with it.
    std::unordered_map<const Node*, std::uint32_t> body_nodes;
    bool body_above(const Node* p) const {
        for (; p; p = p->parent())
            if (body_nodes.count(p)) return true;
        return false;
    }
    physics::TransformCache transforms;

    // Step scratch, kept between steps so that steady state allocates nothing.
    std::vector<physics::Proxy> proxies;  // by k
    std::vector<Item> items;              // by k
    // By k, what the delivery of a step asks of a side once a handler attached components: the
    // callbacks it takes (Item::callbacks), and kMaybeChanged when its nodes may have gained
    // components since its receiver list was checked (set in update_shapes for lists not checked
    // at this step's component count, and during delivery for the colliders of nodes that gained
    // one). A side without either has nothing to deliver, whatever the handlers attach elsewhere.
    static constexpr std::uint8_t kMaybeChanged = 8;
    std::vector<std::uint8_t> side_flags;
    std::vector<std::uint32_t> k_of_slot;  // by slot: k of this step (valid where items[k].slot is the slot)
    std::vector<Collider::WorldShape> shapes;  // by k, written for the colliders that are not circles
    // What separation reads of a shape, packed: most solid pairs are two circles.
    struct Disc {
        Vec2 center;
        float radius;
        std::uint32_t body;    // body slot or kNone
        std::uint32_t serial;  // the collider's pair identity
        bool circle;
    };
    std::vector<Disc> discs;  // by k, written for the solids
    // Grid over this step's colliders (clamped at the edges, so any coordinates work). A collider
    // sits in the one cell of its centre; cells are grouped by layer (one group per layer present),
    // so that layers that never meet (projectiles among projectiles) are never looked at together,
    // and a pair of layers is searched from the side with fewer colliders.
    std::uint32_t grid_w = 0, grid_h = 0;
    std::size_t cells = 1;
    float origin_x = 0, origin_y = 0;
    float last_x = 0, last_y = 0;  // grid_w - 1 and grid_h - 1
    // A group's own cells: the grid's; or halves of them for a crowd of small colliders (shots),
    // whose whole cells would hold many more entries than a look-up meets; or a single cell for a
    // handful of colliders (the hero); or none when the group has no collider in the grid.
    struct GroupGrid {
        std::uint32_t off = 0, end = 0;  // its run of cell_start
        std::uint32_t w = 1;             // columns
        float inv = 1;                   // cells per world unit
        float last_x = 0, last_y = 0;
    };
    std::uint32_t groups = 1;                            // distinct layers present this step
    std::uint8_t group_of[physics::kMaxLayers] = {};     // layer -> group
    std::uint8_t layer_of_group[physics::kMaxLayers] = {};
    std::uint32_t group_mask[physics::kMaxLayers] = {};  // group -> groups it pairs with
    Vec2 group_ext[physics::kMaxLayers] = {};            // largest half extents of the group's grid colliders
    GroupGrid group_grid[physics::kMaxLayers];
    std::vector<std::uint32_t> keys;        // by k: the cell's index in cell_start, kNone for large ones
    std::vector<std::uint32_t> cell_start;  // the groups' cells one after another, one past the end last
    std::vector<physics::Proxy> sorted;     // grid colliders in cell order
    std::vector<std::uint32_t> hits;        // find_pairs scratch: entries one collider meets
    std::vector<std::uint32_t> large;       // k of colliders kept out of the grid
    std::vector<TrigPair> trig_pairs;
    std::vector<Pair> solid_pairs;              // touching ones
    std::vector<Pair> near_pairs;               // solids within kSpeculative, touching or not
    std::vector<Pair> sep_order;                // solid pairs in the order separate runs them
    static constexpr std::uint32_t kTouchBit = 1u << 31;  // on b of a near pair while it is found
    static constexpr std::uint32_t kLiveBit = 1u << 30;   // and: either side takes collision stay
    static constexpr std::uint32_t kMarks = kTouchBit | kLiveBit;
    std::vector<std::uint32_t> live_solids;     // touching solid pairs with a receiver, by index
    physics::KeySet prev_keys, cur_keys;
    std::vector<Contact> contacts, next_contacts;
    // Bodies removed: ever, and when the contacts were made (until then their body slots hold
    // the bodies they name).
    std::uint64_t body_removals = 0, body_removals_at_contacts = 0;
    struct Row {
        std::uint32_t a, b;  // indices into moves
        float fa, fb;        // shares of a push
        Vec2 n;
        float gap;
        float lambda;
        std::uint32_t contact;
    };
    std::vector<Row> rows;
    std::vector<std::uint32_t> soa_idx;  // block_moves scratch: the waved rows as columns
    std::vector<float> soa;
    std::vector<std::uint32_t> wave_of_move, wave_start, row_wave;
    std::vector<Vec2> moves;
    std::vector<std::uint32_t> move_index, move_slots;  // body slot -> index in moves, and back
    int contact_iterations = 8;
    physics::KeyMap contact_push;
    float query_margin = 0;  // how far separation moved shapes after the grid was built
    bool shapes_behind = false;  // separation moved bodies after the shapes were computed
    // Moves the cached shapes to where separation put their bodies (bodies' disp holds it).
    void settle_shapes() {
        if (!shapes_behind) return;
        shapes_behind = false;
        for (std::size_t k = 0; k < proxies.size(); ++k) {
            const std::uint32_t b = proxies[k].body;
            if (b == physics::kNone) continue;
            const Vec2 d = disp[b];
            if (d.x == 0 && d.y == 0) continue;
            physics::Proxy& p = proxies[k];
            if (p.flags & physics::kCircleFlag) {
                if (p.flags & physics::kTriggerFlag) {
                    p.x += d.x;
                    p.y += d.y;
                } else {
                    discs[k].center += d;
                }
                continue;
            }
            auto& s = shapes[k];
            s.center += d;
            s.aabb_min += d;
            s.aabb_max += d;
        }
    }
    // The world shape of collider k (a circle's is made from its disc, a trigger circle's from its
    // proxy, which holds its centre and radius as they are).
    Collider::WorldShape shape(std::uint32_t k) const {
        const physics::Proxy& p = proxies[k];
        if (!(p.flags & physics::kCircleFlag)) return shapes[k];
        Collider::WorldShape s;
        if (p.flags & physics::kTriggerFlag) physics::make_circle_shape({p.x, p.y}, p.ex, s);
        else physics::make_circle_shape(discs[k].center, discs[k].radius, s);
        return s;
    }

    Impl() { std::fill(std::begin(layer_mask), std::end(layer_mask), 0xffffffffu); }

    // Clamped to the grid; NaN goes to cell 0. Written as float clamps, which compile to min/max.
    std::uint32_t cell_x(float v) const {
        float f = (v - origin_x) * inv_cell;
        f = f > 0 ? f : 0;
        f = f < last_x ? f : last_x;
        return static_cast<std::uint32_t>(f);
    }
    std::uint32_t cell_y(float v) const {
        float f = (v - origin_y) * inv_cell;
        f = f > 0 ? f : 0;
        f = f < last_y ? f : last_y;
        return static_cast<std::uint32_t>(f);
    }
    // The same in a group's cells.
    std::uint32_t cell_x(const GroupGrid& gg, float v) const {
        float f = (v - origin_x) * gg.inv;
        f = f > 0 ? f : 0;
        f = f < gg.last_x ? f : gg.last_x;
        return static_cast<std::uint32_t>(f);
    }
    std::uint32_t cell_y(const GroupGrid& gg, float v) const {
        float f = (v - origin_y) * gg.inv;
        f = f > 0 ? f : 0;
        f = f < gg.last_y ? f : gg.last_y;
        return static_cast<std::uint32_t>(f);
    }
    // Calls f(entry) for the grid colliders of group g whose centre cell lies in the box's cells.
    template <class F>
    void scan(std::uint32_t g, float x0, float y0, float x1, float y1, F&& f) const {
        const GroupGrid& gg = group_grid[g];
        if (gg.off == gg.end) return;
        const std::uint32_t cx0 = cell_x(gg, x0), cx1 = cell_x(gg, x1), cy0 = cell_y(gg, y0), cy1 = cell_y(gg, y1);
        for (std::uint32_t cy = cy0; cy <= cy1; ++cy) {
            const std::size_t row = gg.off + std::size_t{cy} * gg.w;
            const std::uint32_t je = cell_start[row + cx1 + 1];
            for (std::uint32_t j = cell_start[row + cx0]; j < je; ++j) f(sorted[j]);
        }
    }
    bool has_changed_components() const { return scene && scene->components_attached() != attached_at_step; }
    // Whether this side's nodes gained components since its receiver list was built: only then
    // (a handler attached them during this step's delivery) is the list stale for that side.
    bool side_changed(const Item& self) const {
        if (!has_changed_components()) return false;
        const Slot& s = slots[self.slot];
        return self.node->components().size() != s.seen_components ||
               (self.body_node && self.body_node->components().size() != s.seen_body_components);
    }
    void build_receivers(std::uint32_t si, Node& n, Node* body_node);
    void notify(const Item& self, Node& other, physics::Callback cb);
    // After receiver r took callback cb: drops an empty default from the list, and when a handler
    // added components delivers the rest by walking the nodes (then returns false).
    bool after_receiver(const Item& self, const Receiver& r, Node& other, physics::Callback cb);
    // A candidate pair, its boxes meeting: recorded as a near solid pair or a touching trigger pair.
    void test(const physics::Proxy& a, const physics::Proxy& b, PhysicsStats& st) {
        ++st.candidate_pairs;
        if (!(a.flags & b.flags & physics::kCircleFlag)) {
            test_shapes(a, b, st);
            return;
        }
        const float dx = b.x - a.x, dy = b.y - a.y, d2 = dx * dx + dy * dy;
        if (!((a.flags | b.flags) & physics::kTriggerFlag)) {
            const float rs = a.ex + b.ex - physics::kSpeculative;  // solid proxies are grown
            if (d2 <= (rs + physics::kSpeculative) * (rs + physics::kSpeculative))
                add_near(a, b, d2 <= rs * rs, st);
            return;
        }
        // Take off the room a solid proxy carries for near contacts.
        const float grown = ((a.flags & physics::kTriggerFlag) ? 0 : 0.5f * physics::kSpeculative) +
                            ((b.flags & physics::kTriggerFlag) ? 0 : 0.5f * physics::kSpeculative);
        const float rs = a.ex + b.ex - grown;
        if (d2 <= rs * rs) add_trigger(a, b, st);
    }
    void test_shapes(const physics::Proxy& a, const physics::Proxy& b, PhysicsStats& st);
    void add_near(const physics::Proxy& a, const physics::Proxy& b, bool touching, PhysicsStats& st) {
        const bool live = touching && ((a.callbacks | b.callbacks) & physics::kCollisionBit);
        // split by the marks in split_solids
        near_pairs.push_back({a.k, b.k | (touching ? kTouchBit : 0) | (live ? kLiveBit : 0)});
        if (touching) ++st.touching_pairs;
    }
    void add_trigger(const physics::Proxy& a, const physics::Proxy& b, PhysicsStats& st) {
        ++st.touching_pairs;
        const bool a_first = a.serial < b.serial;
        trig_pairs.push_back({physics::pair_key(a.serial, b.serial), a_first ? a.k : b.k, a_first ? b.k : a.k,
                              static_cast<std::uint8_t>(a.callbacks | b.callbacks), EventKind::TriggerStay});
    }

    // ---- the step's phases, in the order PhysicsWorld::step runs them ----
    // Bodies: drag, then velocity, give this step's moves (true when a body sits below another
    // body's node); last step's contacts block them; the blocked moves wait for the end of the
    // step, except that nested bodies move at once.
    bool integrate_bodies(float dt);
    void block_moves();
    void stage_blocked_moves(bool nested);
    // World shapes, proxies and receiver lists of the colliders taking part.
    void update_shapes(PhysicsStats& st);
    // The grid, the pairs found in it and their exact tests, and the touching solids split off.
    void broad_phase(PhysicsStats& st);
    void build_grid();
    void find_pairs(PhysicsStats& st);
    void split_solids();
    // Separation of the touching solids, then every move of the step written to the body nodes.
    void separate();
    void move_body_nodes();
    // Trigger begins against last step's pairs, and the events that have a receiver.
    void collect_events(PhysicsStats& st);

    // Moves body bi's node by displacements given in world space, `first` before `then`.
    void move_node(std::size_t bi, Vec2 first, Vec2 then);
};

}  // namespace engine
