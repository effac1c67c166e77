// The pairs the broad phase considers: its filters, and every overlapping pair against a brute-force
// reference.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "PhysicsFixture.h"

namespace {

using namespace physics_test;

struct FilterCase {
    const char* name;
    bool body_a, body_b;
    bool same_body;       // b is a child of a, without its own body
    bool layers_collide;
    bool expect_contact;
};

TEST_F(PhysicsTest, PairFilters) {
    const FilterCase cases[] = {
        {"body and plain collider", true, false, false, true, true},
        {"two bodies", true, true, false, true, true},
        {"no body on either side", false, false, false, true, false},
        {"two colliders of one body", true, false, true, true, false},
        {"layers that do not collide", true, true, false, false, false},
    };
    for (const auto& fc : cases) {
        SCOPED_TRACE(fc.name);
        engine::Scene s;
        s.physics().set_layers_collide(1, 2, fc.layers_collide);
        Node& a = s.root().add_child("a");
        if (fc.body_a) a.add_component<Body>();
        auto& ca = a.add_component<Collider>();
        ca.is_trigger = true;
        ca.layer = 1;
        Node& b = (fc.same_body ? a : s.root()).add_child("b");
        b.set_local_position({0.3f, 0, 0});
        if (fc.body_b) b.add_component<Body>();
        auto& cb = b.add_component<Collider>();
        cb.layer = 2;
        auto& r = b.add_component<Recorder>();
        s.run_frames(2, kDt);
        EXPECT_EQ(r.count("enter:a") == 1 && r.count("stay:a") == 2, fc.expect_contact);
        if (!fc.expect_contact) {
            EXPECT_TRUE(r.log.empty());
        }
    }
}

// Every pair the step reports against all pairs of colliders tested one by one, where the nodes
// stand after the step (trigger pairs only: nothing is separated).
struct GridCase {
    const char* name;
    int count;
    float spread;         // half size of the area
    float r_lo, r_hi;     // circle radius range
    bool mixed_shapes;    // circles, capsules and turned boxes, one arena-wide box, every 50th far out
    int small_every;      // every n-th collider is a small moving one on its own layer (0: none)
};

TEST_F(PhysicsTest, GridFindsExactlyTheOverlappingPairs) {
    const GridCase cases[] = {
        {"mixed shapes and sizes, far-flung", 400, 12.0f, 0.1f, 1.5f, true, 0},
        // Many small colliders get half cells; they meet the others but not each other.
        {"a crowd of small moving colliders", 900, 6.0f, 0.3f, 0.45f, false, 2},
    };
    for (const GridCase& gc : cases) {
        SCOPED_TRACE(gc.name);
        engine::Scene sc;
        sc.physics().set_layers_collide(2, 2, false);
        std::uint32_t seed = 12345;
        auto rnd = [&](float lo, float hi) {
            seed = seed * 1664525u + 1013904223u;
            return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        std::vector<Node*> nodes;
        for (int i = 0; i < gc.count; ++i) {
            Node& n = sc.root().add_child(numbered("n", i));
            const float spread = gc.mixed_shapes && i % 50 == 0 ? 5000.0f : gc.spread;
            n.set_local_position({rnd(-spread, spread), rnd(-spread, spread), 0});
            const bool small = gc.small_every && i % gc.small_every == 0;
            if (gc.mixed_shapes) n.set_local_rotation(rnd(0, 360));
            if (i % 3 != 0 || small) n.add_component<Body>().velocity = small ? Vec2{rnd(-20, 20), rnd(-20, 20)} : Vec2{};
            auto& c = n.add_component<Collider>();
            c.is_trigger = true;
            c.shape = gc.mixed_shapes ? static_cast<ShapeType>(i % 3) : ShapeType::Circle;
            c.radius = small ? rnd(0.05f, 0.2f) : rnd(gc.r_lo, gc.r_hi);
            c.size = {rnd(0.2f, 3), rnd(0.2f, 3)};
            if (small) c.layer = 2;
            if (i % 150 == 1) c.layer = 3;  // a layer of a handful of colliders
            if (gc.mixed_shapes && i == 7) {
                c.size = {600, 0.5f};  // wider than the grid handles per cell, alone on its layer
                c.layer = 4;
            }
            nodes.push_back(&n);
        }
        struct Pairs : engine::Component {
            std::set<std::string>* out = nullptr;
            void on_trigger_enter(Node& other) override {
                const std::string& a = node().name();
                const std::string& b = other.name();
                out->insert(a < b ? a + "|" + b : b + "|" + a);
            }
        };
        std::set<std::string> seen;
        for (Node* n : nodes) n->add_component<Pairs>().out = &seen;
        sc.run_frames(1, kDt);

        std::set<std::string> expected;
        for (std::size_t i = 0; i < nodes.size(); ++i)
            for (std::size_t j = i + 1; j < nodes.size(); ++j) {
                if (!nodes[i]->get_component<Body>() && !nodes[j]->get_component<Body>()) continue;
                const auto* ca = nodes[i]->get_component<Collider>();
                const auto* cb = nodes[j]->get_component<Collider>();
                if (!sc.physics().layers_collide(ca->layer, cb->layer)) continue;
                if (!engine::shapes_overlap(ca->world_shape(), cb->world_shape(), nullptr, nullptr)) continue;
                const std::string& a = nodes[i]->name();
                const std::string& b = nodes[j]->name();
                expected.insert(a < b ? a + "|" + b : b + "|" + a);
            }
        EXPECT_GT(expected.size(), 50u);
        EXPECT_EQ(seen, expected);
    }
}

}  // namespace
