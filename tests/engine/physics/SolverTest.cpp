// Separation of solids: a body pushed out of a wall, pushes shared by inverse mass, and crowds that
// keep their spacing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "PhysicsFixture.h"

namespace {

using namespace physics_test;

TEST_F(PhysicsTest, SeparationPushesABodyOutOfAWall) {
    Node& wall = scene.root().add_child("wall");
    auto& box = wall.add_component<Collider>();
    box.shape = ShapeType::Box;
    box.size = {2, 2};
    wall.set_local_rotation(90);  // rotated boxes separate along their own axes
    Node& ball = make("ball", {1.2f, 0.1f}, true, false, 0.5f);
    const float rest = 1.5f - engine::PhysicsWorld::kContactSlop;
    steps(1);
    EXPECT_GT(ball.position().x, 1.2f + 0.9f * (rest - 1.2f)) << "most of the overlap goes in one step";
    EXPECT_LE(ball.position().x, rest);
    steps(5);
    EXPECT_NEAR(ball.position().x, rest, 1e-4f);
    EXPECT_NEAR(ball.position().y, 0.1f, 1e-4f);
    EXPECT_EQ(wall.position().x, 0.0f) << "a collider without a body never moves";
}

TEST_F(PhysicsTest, SeparationSharesThePushByInverseMass) {
    struct Case {
        float mass_a, mass_b;
        bool static_b;
        float share_a, share_b;  // of the overlap of 0.4 (less the contact slop), along x
    };
    const Case cases[] = {
        {1, 1, false, 0.5f, 0.5f},
        {3, 1, false, 0.25f, 0.75f},
        {1, 1, true, 1.0f, 0.0f},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(testing::Message() << cs.mass_a << " vs " << cs.mass_b << (cs.static_b ? " static" : ""));
        engine::Scene s;
        Node& a = s.root().add_child("a");
        a.add_component<Body>().mass = cs.mass_a;
        a.add_component<Collider>().radius = 0.5f;
        Node& b = s.root().add_child("b");
        b.set_local_position({0.6f, 0, 0});
        auto& bb = b.add_component<Body>();
        bb.mass = cs.mass_b;
        bb.is_static = cs.static_b;
        b.add_component<Collider>().radius = 0.5f;
        s.run_frames(1, kDt);
        // Every pass splits its push by the shares, so they hold from the first step on.
        const float first = -a.position().x + (b.position().x - 0.6f);
        EXPECT_GT(first, 0.0f);
        EXPECT_NEAR(-a.position().x, first * cs.share_a, 1e-5f);
        s.run_frames(5, kDt);
        const float resolved = 0.4f - engine::PhysicsWorld::kContactSlop;
        EXPECT_NEAR(a.position().x, -resolved * cs.share_a, 1e-4f);
        EXPECT_NEAR(b.position().x, 0.6f + resolved * cs.share_b, 1e-4f);
        EXPECT_NEAR(a.position().y, 0, 1e-6f);
    }
}

TEST_F(PhysicsTest, CrowdSpreadsInsteadOfStacking) {
    // Thirty bodies dropped on nearly one point around a heavy static hero.
    Node& hero = make("hero", {0, 0}, true, false, 1.0f);
    hero.get_component<Body>()->is_static = true;
    std::vector<Node*> crowd;
    for (int i = 0; i < 30; ++i)
        crowd.push_back(&make(numbered("e", i), {1.5f + 0.001f * i, 0.002f * (i % 7)}, true, false, 0.3f));
    steps(60);
    float closest = 1e9f;
    for (std::size_t i = 0; i < crowd.size(); ++i) {
        EXPECT_GT(distance(crowd[i]->position().xy(), hero.position().xy()), 1.3f - 0.05f);
        for (std::size_t j = i + 1; j < crowd.size(); ++j)
            closest = std::min(closest, distance(crowd[i]->position().xy(), crowd[j]->position().xy()));
    }
    EXPECT_GT(closest, 0.6f * 0.9f) << "bodies overlap by more than a tenth after settling";
    EXPECT_EQ(hero.position().x, 0.0f);
}

// Steers its body toward a target node at a fixed speed, as the game's chasers do.
struct Chaser : engine::Component {
    Body* body = nullptr;
    Node* target = nullptr;
    float speed = 3.0f;
    void fixed_update() override {
        body->velocity = (target->position().xy() - node().position().xy()).normalized() * speed;
    }
};

// Keeps its body on a circle around the origin, moving along it.
struct Orbiter : engine::Component {
    Body* body = nullptr;
    void fixed_update() override {
        const Vec2 p = node().position().xy();
        const float len = std::max(p.length(), 1e-3f);
        const Vec2 radial = p / len;
        body->velocity = Vec2{-radial.y, radial.x} * 4.0f + radial * (8.0f - len);
    }
};

TEST(PhysicsCrowd, DeepCrowdKeepsItsSpacingUnderPressure) {
    // Thousands of chasers from all over a walled arena press on one heavy hero: the crowd must
    // stay a crowd of neighbours, not sink into itself. A crowd that sank has its pairs
    // overlapping by a quarter of their diameter on average and some nearly on top of each other.
    struct Case {
        int chasers;
        float speed;
        int steps;
    };
    const Case cases[] = {
        {2000, 3.0f, 800},  // the pressure builds up over the seconds
        {3000, 5.0f, 400},  // more, faster
    };
    constexpr float kHalf = 30, kR = 0.4f;
    for (const Case& cs : cases) {
        SCOPED_TRACE(testing::Message() << cs.chasers << " chasers at " << cs.speed);
        engine::Scene scene;
        const auto body = [&](const std::string& name, Vec2 at, float radius) -> Node& {
            Node& n = scene.root().add_child(name);
            n.set_local_position({at.x, at.y, 0});
            n.add_component<Body>();
            n.add_component<Collider>().radius = radius;
            return n;
        };
        Node& hero = body("hero", {8, 0}, 0.5f);
        hero.get_component<Body>()->mass = 20;
        hero.add_component<Orbiter>().body = hero.get_component<Body>();
        for (int i = 0; i < 4; ++i) {
            Node& w = scene.root().add_child(numbered("wall", i));
            const Vec2 at = i < 2 ? Vec2{i == 0 ? kHalf + 1 : -kHalf - 1, 0} : Vec2{0, i == 2 ? kHalf + 1 : -kHalf - 1};
            w.set_local_position({at.x, at.y, 0});
            auto& c = w.add_component<Collider>();
            c.shape = ShapeType::Box;
            c.size = i < 2 ? Vec2{2, 2 * kHalf + 4} : Vec2{2 * kHalf + 4, 2};
        }
        std::uint64_t seed = 0x9E3779B97F4A7C15ull;
        const auto next = [&seed] {
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            return -(kHalf - 1) + 2 * (kHalf - 1) * static_cast<float>(seed >> 40) / static_cast<float>(1u << 24);
        };
        std::vector<Node*> crowd;
        for (int i = 0; i < cs.chasers; ++i) {
            const float x = next(), y = next();
            Node& e = body(numbered("e", i), {x, y}, kR);
            auto& chase = e.add_component<Chaser>();
            chase.body = e.get_component<Body>();
            chase.target = &hero;
            chase.speed = cs.speed;
            crowd.push_back(&e);
        }
        scene.run_frames(cs.steps, kDt);
        std::vector<Vec2> at;
        float nearest_to_hero = 1e9f;
        for (Node* e : crowd) {
            at.push_back(e->position().xy());
            nearest_to_hero = std::min(nearest_to_hero, distance(at.back(), hero.position().xy()));
        }
        int overlapping = 0;
        float deepest = 0, sum = 0;
        for (std::size_t i = 0; i < at.size(); ++i)
            for (std::size_t j = i + 1; j < at.size(); ++j) {
                const float depth = 2 * kR - distance(at[i], at[j]);
                if (depth <= 0.01f) continue;
                ++overlapping;
                sum += depth;
                deepest = std::max(deepest, depth);
            }
        ASSERT_GT(overlapping, 0) << "the crowd never reached the hero";
        EXPECT_LT(sum / static_cast<float>(overlapping), 0.1f) << overlapping << " pairs overlap";
        EXPECT_LT(deepest, 0.5f);
        EXPECT_GT(nearest_to_hero, 0.5f + kR - 0.4f);
    }
}

}  // namespace

// Always built at one address, as the allocator often does for a body made just after another
// was destroyed.
struct OneAddressBody : Body {
    alignas(Body) static inline unsigned char storage[sizeof(Body) + 64];
    static inline bool taken = false;
    static void* operator new(std::size_t size) {
        if (taken || size > sizeof storage) throw std::bad_alloc();
        taken = true;
        return storage;
    }
    static void operator delete(void*) { taken = false; }
};

// A body made just after another was destroyed takes its slot, and maybe its address. The
// destroyed body's kept contacts must not push the newcomer: a replayed seed would otherwise move
// it one way or the other depending on where the allocator put it.
TEST_F(PhysicsTest, ANewBodyInAFreedSlotIsNotPushedByTheOldContacts) {
    // Destroys its node from a contact callback, after the step that kept the contact, as a
    // killed enemy does; the next step's spawn then takes the freed slot and address.
    struct DieOnTouch : engine::Component {
        int touches_left = 10;
        bool* dead = nullptr;
        void on_collision_stay(Node&) override {
            if (--touches_left == 0) {
                node().destroy();
                *dead = true;
            }
        }
    };
    Node& wall = scene.root().add_child("wall");
    auto& box = wall.add_component<Collider>();
    box.shape = ShapeType::Box;
    box.size = {2, 2};
    bool dead = false;
    Node& a = scene.root().add_child("a");
    a.set_local_position({1.45f, 0, 0});
    a.add_component<OneAddressBody>().velocity = {-3, 0};  // leans on the wall: its contact carries a push
    a.add_component<Collider>().radius = 0.5f;
    a.add_component<DieOnTouch>().dead = &dead;
    for (int i = 0; i < 20 && !dead; ++i) steps(1);
    ASSERT_TRUE(dead);
    Node& c = scene.root().add_child("c");
    c.set_local_position({10, 0, 0});
    c.add_component<OneAddressBody>().velocity = {-3, 0};  // the way the old body leaned
    c.add_component<Collider>().radius = 0.5f;
    steps(1);
    EXPECT_FLOAT_EQ(c.position().x, 10.0f - 3 * kDt) << "nothing is in its way";
    EXPECT_EQ(c.position().y, 0.0f);
}
