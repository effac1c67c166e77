#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Physics.h"
#include "engine/Scene.h"

using engine::Body;
using engine::Collider;
using engine::Node;
using engine::ShapeType;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kDt = 0.02f;

std::string numbered(const char* prefix, int i) {
    std::string s = prefix;
    s += std::to_string(i);
    return s;
}

// Writes every contact callback down as "kind:other".
struct Recorder : engine::Component {
    std::vector<std::string> log;
    void on_trigger_enter(Node& other) override { log.push_back("enter:" + other.name()); }
    void on_trigger_stay(Node& other) override { log.push_back("stay:" + other.name()); }
    void on_collision_stay(Node& other) override { log.push_back("solid:" + other.name()); }
    int count(const std::string& entry) const { return static_cast<int>(std::count(log.begin(), log.end(), entry)); }
};

class PhysicsTest : public ::testing::Test {
protected:
    engine::Scene scene;

    Node& make(const std::string& name, Vec2 pos, bool with_body, bool trigger, float radius = 0.5f,
               Node* parent = nullptr) {
        Node& n = (parent ? *parent : scene.root()).add_child(name);
        n.set_local_position({pos.x, pos.y, 0});
        if (with_body) n.add_component<Body>();
        auto& c = n.add_component<Collider>();
        c.radius = radius;
        c.is_trigger = trigger;
        return n;
    }
    static Recorder& rec(Node& n) {
        if (auto* r = n.get_component<Recorder>()) return *r;
        return n.add_component<Recorder>();
    }
    void steps(int n) { scene.run_frames(n, kDt); }
};

// ---- events ---------------------------------------------------------------------------------

TEST_F(PhysicsTest, TriggerEnterOnceThenStayEveryStepWhileTouching) {
    Node& a = make("a", {0, 0}, true, true);
    Node& b = make("b", {0.8f, 0}, false, false);
    Recorder& ra = rec(a);
    Recorder& rb = rec(b);

    steps(3);
    EXPECT_EQ(ra.log, (std::vector<std::string>{"enter:b", "stay:b", "stay:b", "stay:b"}));
    EXPECT_EQ(rb.log, (std::vector<std::string>{"enter:a", "stay:a", "stay:a", "stay:a"}));

    b.set_position({5, 0, 0});  // apart: nothing
    steps(2);
    EXPECT_EQ(ra.log.size(), 4u);

    b.set_position({0.8f, 0, 0});  // back: a fresh enter
    steps(1);
    EXPECT_EQ(ra.count("enter:b"), 2);
    EXPECT_EQ(ra.count("stay:b"), 4);
}

TEST_F(PhysicsTest, SolidsReportStayEveryStepWhileTouching) {
    // A body held against a wall keeps touching it: separation leaves them in contact.
    Node& hero = make("hero", {0, 0}, true, false);
    Node& wall = scene.root().add_child("wall");
    auto& box = wall.add_component<Collider>();
    box.shape = ShapeType::Box;
    box.size = {1, 10};
    wall.set_position({1.0f, 0, 0});
    struct Push : engine::Component {
        void fixed_update() override { node().get_component<Body>()->velocity = {2, 0}; }
    };
    hero.add_component<Push>();
    Recorder& rh = rec(hero);
    Recorder& rw = rec(wall);

    steps(5);
    EXPECT_EQ(rh.count("solid:wall"), 5);
    EXPECT_EQ(rw.count("solid:hero"), 5);
    EXPECT_EQ(rh.count("enter:wall"), 0);
    // Held at the wall's face (x = 0.5 - r), sunk in by no more than the contact slop.
    EXPECT_LE(hero.position().x, engine::PhysicsWorld::kContactSlop + 1e-4f);
    EXPECT_GE(hero.position().x, -1e-4f);

    // Far apart, with no solid pair anywhere near: the stays stop (none left over from before).
    hero.get_component<Push>()->set_enabled(false);
    hero.get_component<Body>()->velocity = {};
    hero.set_position({-5, 0, 0});
    steps(2);
    EXPECT_EQ(rh.count("solid:wall"), 5);
    EXPECT_EQ(rw.count("solid:hero"), 5);
}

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

TEST_F(PhysicsTest, SwitchedOffColliderStopsEventsAndStartsFreshWhenBack) {
    struct Way {
        const char* name;
        void (*off)(Node&);
        void (*on)(Node&);
    };
    const Way ways[] = {
        {"component disabled", [](Node& n) { n.get_component<Collider>()->set_enabled(false); },
         [](Node& n) { n.get_component<Collider>()->set_enabled(true); }},
        {"node inactive", [](Node& n) { n.set_active(false); }, [](Node& n) { n.set_active(true); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        engine::Scene s;
        Node& a = s.root().add_child("a");
        a.add_component<Body>();
        a.add_component<Collider>().is_trigger = true;
        Node& b = s.root().add_child("b");
        b.set_local_position({0.5f, 0, 0});
        b.add_component<Collider>();
        auto& r = b.add_component<Recorder>();

        s.run_frames(2, kDt);
        ASSERT_EQ(r.log, (std::vector<std::string>{"enter:a", "stay:a", "stay:a"}));
        way.off(a);
        s.run_frames(3, kDt);
        EXPECT_EQ(r.log.size(), 3u) << "no events while switched off";
        way.on(a);
        s.run_frames(1, kDt);
        EXPECT_EQ(r.count("enter:a"), 2) << "a fresh begin after switching back on";

        // Off and on again between two steps still forgets the pair.
        way.off(a);
        way.on(a);
        s.run_frames(1, kDt);
        EXPECT_EQ(r.count("enter:a"), 3);
        EXPECT_EQ(r.count("stay:a"), 4);
    }
}

TEST_F(PhysicsTest, ChildTriggerReportsThroughItsBody) {
    Node& enemy = scene.root().add_child("enemy");
    enemy.add_component<Body>();
    auto& hull = enemy.add_component<Collider>();  // same body as the child: never pairs with it
    hull.radius = 0.5f;
    Node& sensor = make("sensor", {0, 0}, false, true, 0.5f, &enemy);
    Node& crate = make("crate", {0.9f, 0, }, false, false, 0.5f);
    Recorder& r_enemy = rec(enemy);
    Recorder& r_sensor = rec(sensor);
    Recorder& r_crate = rec(crate);

    steps(1);
    EXPECT_EQ(sensor.get_component<Collider>()->body(), enemy.get_component<Body>());
    // The sensor's trigger pair reaches the sensor and its body; the hull's solid pair reaches
    // the enemy (once, as the hull's own node is the body's node).
    EXPECT_EQ(r_sensor.log, (std::vector<std::string>{"enter:crate", "stay:crate"}));
    EXPECT_EQ(r_enemy.count("enter:crate"), 1);
    EXPECT_EQ(r_enemy.count("stay:crate"), 1);
    EXPECT_EQ(r_enemy.count("solid:crate"), 1);
    EXPECT_EQ(r_enemy.count("enter:sensor") + r_enemy.count("stay:sensor") + r_enemy.count("solid:sensor"), 0);
    // The other side hears of the collider's own node.
    EXPECT_EQ(r_crate.count("enter:sensor"), 1);
    EXPECT_EQ(r_crate.count("solid:enemy"), 1);
    EXPECT_EQ(r_crate.count("enter:enemy"), 0);
}

TEST_F(PhysicsTest, ColliderFollowsTheBodyAddedLaterOrRemoved) {
    Node& parent = scene.root().add_child("parent");
    Node& child = make("child", {0, 0}, false, true, 0.5f, &parent);
    steps(1);
    auto* c = child.get_component<Collider>();
    EXPECT_EQ(c->body(), nullptr);
    auto& body = parent.add_component<Body>();
    steps(1);
    EXPECT_EQ(c->body(), &body);
    parent.destroy();  // body and collider go together at the end of the frame
    steps(1);
    EXPECT_EQ(scene.root().child("parent"), nullptr);
    steps(1);  // the world must not touch the removed components
}

TEST_F(PhysicsTest, ComponentsAddedLaterGetTheContacts) {
    // One added by a handler gets the rest of the step's callbacks, one added between steps (on
    // the other side) the next step's, and many receivers on one node all get them.
    struct Adder : engine::Component {
        bool added = false;
        void on_trigger_enter(Node&) override {
            if (added) return;
            added = true;
            node().add_component<Recorder>();
        }
    };
    Node& a = make("a", {0, 0}, true, true);
    Node& b = make("b", {0.5f, 0}, true, false);
    a.add_component<Adder>();
    steps(1);
    Recorder* first = a.get_component<Recorder>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->log, (std::vector<std::string>{"enter:b", "stay:b"}));
    Recorder& late = b.add_component<Recorder>();
    for (int i = 0; i < 4; ++i) a.add_component<Recorder>();
    steps(1);
    EXPECT_EQ(late.log, (std::vector<std::string>{"stay:a"}));
    int recorders = 0;
    for (auto& c : a.components())
        if (auto* r = dynamic_cast<Recorder*>(c.get())) {
            ++recorders;
            ASSERT_FALSE(r->log.empty());
            EXPECT_EQ(r->log.back(), "stay:b");
        }
    EXPECT_EQ(recorders, 5);
}

TEST_F(PhysicsTest, HandlersMayDestroyAndDisableDuringDispatch) {
    // A projectile overlapping two enemies destroys itself and disables its collider on the first
    // enter; the events already recorded for the step still arrive, then it is gone.
    struct Bullet : engine::Component {
        int* enters = nullptr;  // outlives the bullet, which is gone after the frame
        void on_trigger_enter(Node&) override {
            ++*enters;
            node().get_component<Collider>()->set_enabled(false);
            node().destroy();
        }
    };
    Node& bullet = make("bullet", {0, 0}, true, true, 0.2f);
    int enters = 0;
    bullet.add_component<Bullet>().enters = &enters;
    Node& e1 = make("e1", {0.4f, 0}, true, false);
    Node& e2 = make("e2", {-0.4f, 0}, true, false);
    Recorder& r1 = rec(e1);
    Recorder& r2 = rec(e2);
    scene.run_frames(1, kDt);
    EXPECT_EQ(enters, 2);
    EXPECT_EQ(r1.count("enter:bullet"), 1);
    EXPECT_EQ(r2.count("enter:bullet"), 1);
    EXPECT_EQ(scene.root().child("bullet"), nullptr);
    scene.run_frames(2, kDt);
    EXPECT_EQ(r1.count("enter:bullet") + r2.count("enter:bullet"), 2);
}

// ---- motion ---------------------------------------------------------------------------------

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

TEST_F(PhysicsTest, ForcePushAndDrag) {
    Node& n = scene.root().add_child("n");
    auto& body = n.add_component<Body>();
    body.mass = 2;
    body.linear_drag = 5;
    n.add_component<Collider>();
    scene.run_frames(1, kDt);  // awake
    body.add_force({100, 0});  // one step of push: v += F/m*dt = 1
    EXPECT_NEAR(body.velocity.x, 1.0f, 1e-6f);
    scene.run_frames(1, kDt);
    const float v1 = 1.0f / (1.0f + 5 * kDt);
    EXPECT_NEAR(body.velocity.x, v1, 1e-6f);
    EXPECT_NEAR(n.position().x, v1 * kDt, 1e-6f);
    scene.run_frames(9, kDt);
    EXPECT_NEAR(body.velocity.x, std::pow(v1, 10.0f), 1e-5f);
    // A static body ignores force and velocity.
    body.is_static = true;
    const float x = n.position().x;
    body.add_force({100, 0});
    scene.run_frames(1, kDt);
    EXPECT_EQ(n.position().x, x);
}

TEST_F(PhysicsTest, BodyUnderAScaledRotatedParentMovesInWorldSpace) {
    Node& group = scene.root().add_child("group");
    group.set_local_position({3, 4, 0});
    group.set_local_rotation(90);
    group.set_local_scale(2.0f);
    Node& n = group.add_child("n");
    auto& body = n.add_component<Body>();
    n.add_component<Collider>();
    body.velocity = {10, 0};  // world units per second
    scene.run_frames(5, kDt);
    EXPECT_NEAR(n.position().x, 3 + 10 * 5 * kDt, 1e-4f);
    EXPECT_NEAR(n.position().y, 4, 1e-4f);
}

TEST_F(PhysicsTest, CollidersMoveWithTheirBodyAndTheBodiesAboveIt) {
    // A body moving 0.5 per step carries a child node's collider; the target is touched from the
    // third step on. The child may have no body of its own or a still one (a body below a body).
    for (const bool child_body : {false, true}) {
        SCOPED_TRACE(child_body ? "child with its own body" : "child collider of the moving body");
        engine::Scene sc;
        Node& mover = sc.root().add_child("mover");
        mover.add_component<Body>().velocity = {0.5f / kDt, 0};
        Node& child = mover.add_child("child");
        if (child_body) child.add_component<Body>();
        auto& sensor = child.add_component<Collider>();
        sensor.radius = 0.25f;
        sensor.is_trigger = true;
        Node& target = sc.root().add_child("target");
        target.set_local_position({1.6f, 0, 0});
        auto& tc = target.add_component<Collider>();
        tc.radius = 0.25f;
        tc.is_trigger = true;
        Recorder& r = target.add_component<Recorder>();
        sc.run_frames(2, kDt);
        EXPECT_NEAR(child.position().x, 1.0f, 1e-5f);
        EXPECT_EQ(r.count("enter:child"), 0);
        sc.run_frames(1, kDt);
        EXPECT_NEAR(child.position().x, 1.5f, 1e-5f);
        EXPECT_EQ(r.count("enter:child"), 1);
    }
}

TEST_F(PhysicsTest, QueriesFindCollidersWhereSeparationLeftThem) {
    // The ball is pushed most of the way out of the post (which has no body), about 0.45; its
    // solid hull and a small sensor below it are found where they ended, not where the step
    // found them.
    make("post", {0, 0}, false, false, 1.0f);
    Node& ball = make("ball", {1.5f, 0}, true, false, 1.0f);
    Node& sensor = make("sensor", {0, 0}, false, true, 0.1f, &ball);
    steps(1);
    const float x = ball.position().x;
    ASSERT_GT(x, 1.9f);
    ASSERT_LT(x, 2.0f);
    std::vector<Collider*> found;
    const auto names = [&] {
        std::set<std::string> out;
        for (auto* c : found) out.insert(c->node().name());
        return out;
    };
    scene.physics().query_circle({x + 0.05f, 0}, 0.01f, found);
    EXPECT_EQ(names(), (std::set<std::string>{"ball", "sensor"}));
    scene.physics().query_circle({1.55f, 0}, 0.01f, found);
    EXPECT_EQ(names(), (std::set<std::string>{"ball"})) << "the sensor moved on with the ball";
    scene.physics().query_circle({0.7f, 0}, 0.01f, found);
    EXPECT_EQ(names(), (std::set<std::string>{"post"})) << "the hull moved on with the ball";
    EXPECT_NEAR(sensor.position().x, x, 1e-6f);
}

TEST_F(PhysicsTest, QueryCircle) {
    Node& near_enemy = make("near", {2, 0}, true, false, 0.5f);
    make("far", {5, 0}, true, false, 0.5f);
    Node& off = make("off", {0, 1}, true, false, 0.5f);
    Node& other_layer = make("pickup", {0, -1}, false, true, 0.5f);
    other_layer.get_component<Collider>()->layer = 3;
    Node& wall = scene.root().add_child("wall");  // a large box reaching into the circle
    auto& box = wall.add_component<Collider>();
    box.shape = ShapeType::Box;
    box.size = {1000, 1};  // too wide for the grid: kept aside, and alone on its layer
    box.layer = 5;
    wall.set_position({0, -60, 0});
    steps(1);
    off.get_component<Collider>()->set_enabled(false);

    std::vector<Collider*> found;
    scene.physics().query_circle({0, 0}, 1.6f, found);
    std::set<std::string> names;
    for (auto* c : found) names.insert(c->node().name());
    EXPECT_EQ(names, (std::set<std::string>{"near", "pickup"}));
    EXPECT_EQ(found.size(), 2u) << "each collider once";

    scene.physics().query_circle({0, 0}, 1.6f, found, ~(1u << 3));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(&found[0]->node(), &near_enemy);

    scene.physics().query_circle({0, -59}, 0.6f, found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(&found[0]->node(), &wall);
}

// ---- broad phase against a brute-force reference ------------------------------------------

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

// ---- exact shape tests ----------------------------------------------------------------------

Collider::WorldShape circle(Vec2 c, float r) {
    Collider::WorldShape s;
    s.type = ShapeType::Circle;
    s.center = c;
    s.radius = r;
    return s;
}
Collider::WorldShape box(Vec2 c, Vec2 half, float deg) {
    Collider::WorldShape s;
    s.type = ShapeType::Box;
    s.center = c;
    s.half = half;
    s.axis_x = engine::direction_of(deg);
    s.axis_y = engine::direction_of(deg + 90);
    return s;
}
// Segment along the direction `deg` (0 = along x).
Collider::WorldShape capsule(Vec2 c, float r, float half_len, float deg) {
    Collider::WorldShape s;
    s.type = ShapeType::Capsule;
    s.center = c;
    s.radius = r;
    s.half = {r, half_len};
    s.axis_y = engine::direction_of(deg);
    s.axis_x = engine::direction_of(deg - 90);
    return s;
}

struct ShapeCase {
    const char* name;
    Collider::WorldShape a, b;
    bool overlap;
    float depth;    // checked when >= 0
    Vec2 normal;    // checked when non-zero
};

TEST(ShapesOverlap, TableOfCases) {
    const float s2 = std::sqrt(2.0f);
    const ShapeCase cases[] = {
        {"circles touching", circle({0, 0}, 0.5f), circle({1, 0}, 0.5f), true, 0, {1, 0}},
        {"circles just apart", circle({0, 0}, 0.5f), circle({1.001f, 0}, 0.5f), false, -1, {}},
        {"circles overlapping", circle({0, 0}, 1), circle({0, 1.5f}, 1), true, 0.5f, {0, 1}},
        {"circle inside box", circle({0.5f, 0}, 0.25f), box({0, 0}, {1, 1}, 0), true, 0.75f, {-1, 0}},
        {"circle by box face", circle({1.5f, 0}, 0.5f), box({0, 0}, {1, 1}, 0), true, 0, {-1, 0}},
        // A box turned 45 degrees reaches sqrt(2) along x: a circle at 1.8 with r 0.3 is clear of
        // the upright box's face at 1 but not of the rotated corner.
        {"circle vs rotated box corner", circle({1.6f, 0}, 0.3f), box({0, 0}, {1, 1}, 45), true, s2 + 0.3f - 1.6f, {-1, 0}},
        {"circle clear of rotated box corner", circle({1.75f, 0}, 0.3f), box({0, 0}, {1, 1}, 45), false, -1, {}},
        {"circle clear of upright box", circle({1.4f, 0}, 0.3f), box({0, 0}, {1, 1}, 0), false, -1, {}},
        {"capsule side vs circle", capsule({0, 0}, 0.5f, 1, 90), circle({0.9f, 0.5f}, 0.5f), true, 0.1f, {1, 0}},
        {"capsule cap vs circle", capsule({0, 0}, 0.5f, 1, 90), circle({0, 1.9f}, 0.5f), true, 0.1f, {0, 1}},
        {"capsule cap clear of circle", capsule({0, 0}, 0.5f, 1, 90), circle({0, 2.01f}, 0.5f), false, -1, {}},
        {"capsule beside the cap corner", capsule({0, 0}, 0.5f, 1, 90), circle({0.8f, 1.8f}, 0.4f), false, -1, {}},
        {"horizontal capsule vs circle", capsule({0, 0}, 0.5f, 1, 0), circle({1.7f, 0}, 0.5f), true, 0.3f, {1, 0}},
        {"boxes overlapping", box({0, 0}, {1, 1}, 0), box({1.5f, 0}, {1, 1}, 0), true, 0.5f, {1, 0}},
        {"boxes touching", box({0, 0}, {1, 1}, 0), box({2, 0}, {1, 1}, 0), true, 0, {1, 0}},
        {"boxes just apart", box({0, 0}, {1, 1}, 0), box({2.001f, 0}, {1, 1}, 0), false, -1, {}},
        {"rotated box corner into box", box({0, 0}, {1, 1}, 0), box({1 + s2 - 0.1f, 0}, {1, 1}, 45), true, 0.1f, {1, 0}},
        {"rotated box corner clear", box({0, 0}, {1, 1}, 0), box({1 + s2 + 0.01f, 0}, {1, 1}, 45), false, -1, {}},
        {"rotated boxes clear diagonally", box({0, 0}, {1, 0.2f}, 45), box({1.2f, -1.2f}, {1, 0.2f}, 45), false, -1, {}},
        {"thin box crossing thin box", box({0, 0}, {2, 0.1f}, 0), box({0, 0}, {2, 0.1f}, 90), true, -1, {}},
        {"box inside box", box({0, 0}, {3, 3}, 0), box({0.5f, 0}, {0.5f, 0.5f}, 30), true, -1, {}},
        {"capsule vs box side", capsule({1.4f, 0}, 0.5f, 1, 90), box({0, 0}, {1, 1}, 0), true, 0.1f, {-1, 0}},
        {"capsule vs rotated box clear", capsule({2, 0}, 0.3f, 1, 90), box({0, 0}, {1, 1}, 45), false, -1, {}},
        {"capsules crossing", capsule({0, 0}, 0.2f, 2, 0), capsule({0, 0}, 0.2f, 2, 90), true, -1, {}},
        {"capsules parallel just apart", capsule({0, 0}, 0.5f, 1, 90), capsule({1.001f, 0}, 0.5f, 1, 90), false, -1, {}},
        {"capsules parallel touching", capsule({0, 0}, 0.5f, 1, 90), capsule({1, 0.5f}, 0.5f, 1, 90), true, 0, {1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int flip = 0; flip < 2; ++flip) {
            // Swapping the shapes must give the same answer with the normal reversed.
            const auto& a = flip ? c.b : c.a;
            const auto& b = flip ? c.a : c.b;
            Vec2 n;
            float d = -1;
            ASSERT_EQ(engine::shapes_overlap(a, b, &n, &d), c.overlap) << (flip ? "swapped" : "");
            if (!c.overlap) continue;
            EXPECT_GE(d, -1e-5f);
            if (c.depth >= 0) {
                EXPECT_NEAR(d, c.depth, 1e-4f);
            }
            if (c.normal != Vec2{}) {
                const Vec2 want = flip ? -c.normal : c.normal;
                EXPECT_NEAR(n.x, want.x, 1e-4f);
                EXPECT_NEAR(n.y, want.y, 1e-4f);
            }
            // Moving b along the normal by the depth (plus a hair) separates the shapes.
            Collider::WorldShape moved = b;
            moved.center += n * (d + 1e-3f);
            EXPECT_FALSE(engine::shapes_overlap(a, moved, nullptr, nullptr)) << "normal and depth resolve it";
        }
    }
}

TEST_F(PhysicsTest, WorldShapeFollowsTheTransform) {
    Node& parent = scene.root().add_child("p");
    parent.set_local_position({10, 0, 0});
    parent.set_local_rotation(90);
    parent.set_local_scale(Vec2{2, 3});
    Node& n = parent.add_child("n");
    auto& c = n.add_component<Collider>();
    c.shape = ShapeType::Capsule;
    c.size = {1, 4};  // vertical: radius 0.5, segment 3 long before scale
    c.offset = {1, 0};
    const auto s = c.world_shape();
    const Vec2 center = n.transform_point({1, 0});
    EXPECT_NEAR(s.center.x, center.x, 1e-5f);
    EXPECT_NEAR(s.center.y, center.y, 1e-5f);
    EXPECT_NEAR(s.radius, 1.0f, 1e-5f);     // 0.5 * x scale 2
    EXPECT_NEAR(s.half.y, 6 - 1.0f, 1e-5f);  // 4 * 3 / 2 minus the radius
    EXPECT_NEAR(std::fabs(s.axis_y.x), 1.0f, 1e-5f) << "the node's y axis points along world x";
}

}  // namespace
