#pragma once
// 2D contacts built for crowds: a uniform grid, exact circle/capsule/oriented-box tests,
// trigger begin/stay and solid stay callbacks, solid separation, mass, drag and force pushes.
//
// A collider reports through its own node's components and through those of its body's node
// (the nearest Body on the node or above it). `other` is always the other collider's node.
// Pairs are considered only when at least one side has a body; two colliders of one body never
// touch each other. A solid pair (neither a trigger) is separated along the contact normal:
// a collider without a body (a wall) does not move; two bodies share the push by inverse mass.
// Bodies also remember last step's solid contacts and do not move further into them (the push
// that held them is carried over), so a crowd packs around the hero instead of compressing.
//
// Event rules, per step:
//   - trigger pair starts touching: on_trigger_enter, then on_trigger_stay in the same step;
//   - trigger pair keeps touching: on_trigger_stay;
//   - two solids touching: on_collision_stay every step (there is no begin/end for solids).
// Both sides get each callback, first the side whose collider was registered (or re-enabled)
// earlier. Touching counts: shapes exactly in contact overlap with depth 0.
// A collider that is inactive, destroyed or disabled at a step takes part in nothing and its
// pairs are forgotten, so touching again later gives a fresh enter. Disabling a collider resets
// its pairs at once, even if it is enabled again before the next step.
// Events recorded by a step are all delivered by dispatch_contacts as long as both colliders are
// still registered: a callback that destroys or disables a node does not cancel the events of the
// same step (destruction is deferred to the end of the frame; game code guards with its own flag).
// Callbacks go to every component of the node, enabled or not, so that a handler can re-enable.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/Node.h"

namespace engine {

class Body;

enum class ShapeType : std::uint8_t { Circle, Capsule, Box };
enum class CapsuleDirection : std::uint8_t { Vertical, Horizontal };

class Collider : public Component {
public:
    // (Declared in this order so that what each step reads shares the component's first line.)
    ShapeType shape = ShapeType::Circle;
    CapsuleDirection capsule_direction = CapsuleDirection::Vertical;
    bool is_trigger = false;
    std::uint8_t layer = 0;   // 0..31, see PhysicsWorld::set_layers_collide
    float radius = 0.5f;      // circle
    Vec2 offset{};            // in the node's local space
    Vec2 size{1, 1};          // box (full size) and capsule (full width/height)

    void awake() override;
    void on_destroy() override;
    void on_disable() override;

    Body* body() const { return body_; }
    /// Recomputes the owning body; called when the node moves under another parent.
    void refresh_body();

    // World-space shape, computed from the node's current transform.
    struct WorldShape {
        ShapeType type = ShapeType::Circle;
        Vec2 center;
        Vec2 axis_x{1, 0}, axis_y{0, 1};  // unit axes (boxes, capsules)
        Vec2 half;            // box half extents; capsule: half.x radius, half.y half segment length
                              // (the segment runs along axis_y)
        float radius = 0;     // circle and capsule radius
        Vec2 aabb_min, aabb_max;
    };
    WorldShape world_shape() const;

    std::uint32_t proxy = UINT32_MAX;  // slot in the world's collider table

private:
    friend class Body;
    Body* body_ = nullptr;
};

class Body : public Component {
public:
    float mass = 1.0f;          // <= 0 behaves as immovable in separation
    float linear_drag = 0.0f;   // velocity decays by v *= 1 / (1 + drag * dt)
    Vec2 velocity{};
    bool is_static = false;     // never moved by separation or velocity
    bool freeze_rotation = true;
    // A disabled body keeps its colliders grouped but neither moves nor is pushed.

    /// One-step push: velocity += force / mass * fixed_delta.
    void add_force(Vec2 force);
    void awake() override;
    void on_destroy() override;

    std::uint32_t proxy = UINT32_MAX;

private:
    friend class Collider;
    std::vector<Collider*> colliders_;  // colliders that report through this body
};

struct PhysicsStats {
    std::size_t colliders = 0;        // taking part in the last step
    std::size_t candidate_pairs = 0;  // passed the filters and the box test
    std::size_t touching_pairs = 0;
    std::size_t trigger_pairs = 0;   // touching, one side a trigger
    std::size_t trigger_begins = 0;  // of those, new this step
    std::size_t solid_pairs = 0;     // touching solids
    // Where the last step's time went, in milliseconds (bodies: moves, blocking and integration).
    float ms_bodies = 0, ms_shapes = 0, ms_broad = 0, ms_separate = 0, ms_events = 0, ms_dispatch = 0;
};

class PhysicsWorld {
public:
    /// Separation leaves solids overlapping by this much, so that bodies resting against each
    /// other (or a wall) keep touching and keep reporting solid stay.
    static constexpr float kContactSlop = 0.002f;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Grid cell size in world units; pick about twice the common collider size.
    void set_cell_size(float s);
    float cell_size() const;
    /// Relaxation passes over the overlapping solid pairs each step (default 2). Each pass pushes
    /// a pair 70 % of the way apart, so a lone pair is 91 % resolved in one step with two passes
    /// and fully within a few.
    void set_solver_iterations(int n);
    /// Passes over last step's solid contacts that stop bodies moving into them (default 8;
    /// a deep crowd needs more to hold its shape, a few bodies need few).
    void set_contact_iterations(int n);
    void set_layers_collide(std::uint8_t a, std::uint8_t b, bool collide);
    bool layers_collide(std::uint8_t a, std::uint8_t b) const;

    void add_collider(Collider* c);
    void remove_collider(Collider* c);
    /// The collider's body changed (Collider::refresh_body calls this).
    void body_changed(Collider* c);
    /// Forgets every pair of the collider (it was disabled): touching again is a fresh begin.
    void reset_pairs(Collider* c);
    void add_body(Body* b);
    void remove_body(Body* b);

    /// Integrates body velocities, finds overlaps, separates solids and records contact events.
    void step(float dt);
    /// Delivers the events recorded by the last step (trigger begin, trigger stay, solid stay).
    void dispatch_contacts();

    /// Fills `out` with the colliders overlapping a circle (active and enabled, on a layer in
    /// `layer_mask`), from the positions of the last step, in a stable order.
    void query_circle(Vec2 center, float radius, std::vector<Collider*>& out,
                      std::uint32_t layer_mask = 0xffffffffu) const;

    const PhysicsStats& stats() const { return stats_; }

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    PhysicsStats stats_;
};

/// Exact overlap test of two world shapes; on overlap gives the normal (from a to b) and depth.
/// Shapes exactly in contact overlap with depth 0.
bool shapes_overlap(const Collider::WorldShape& a, const Collider::WorldShape& b, Vec2* normal, float* depth);

}  // namespace engine
