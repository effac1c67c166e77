// Contact events: trigger begin and stay, solid stay, who hears of them, and handlers that change
// the scene while they are delivered.
#include <functional>
#include <string>
#include <vector>

#include "PhysicsFixture.h"

namespace {

using namespace physics_test;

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

TEST(ContactDelivery, ComponentsAHandlerAttachesToOtherNodesGetTheirLaterEvents) {
    // A trigger handler (trigger events come first) attaches a recorder somewhere; the solid
    // pair delivered after it in the same step had no receiver before.
    struct Attacher : engine::Component {
        std::function<void()> attach;  // once armed
        void on_trigger_stay(Node&) override {
            if (!attach) return;
            attach();
            attach = nullptr;
        }
    };
    enum class Where { ColliderNode, BodyAndColliderNode, BodyNodeOfChildCollider, NewNode };
    const struct {
        const char* name;
        Where where;
    } cases[] = {
        {"on the node of a collider without a body", Where::ColliderNode},
        {"on the node of a body and its collider", Where::BodyAndColliderNode},
        {"on the body's node of a child collider", Where::BodyNodeOfChildCollider},
        {"on a new node: the pair's own receivers still hear", Where::NewNode},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        engine::Scene s;
        const auto solid = [&](Node& n, Vec2 p) {
            n.set_local_position({p.x, p.y, 0});
            n.add_component<Collider>();
        };
        Node& spawner = s.root().add_child("spawner");
        spawner.add_component<Body>();  // colliders without a body never pair with each other
        spawner.add_component<Collider>().is_trigger = true;
        Attacher& attacher = spawner.add_component<Attacher>();
        solid(s.root().add_child("sensor"), {0.5f, 0});
        // The solid pair, far off: p1 (a collider, a body with its collider, or a body whose
        // collider is on a child) and p2.
        Node& p1 = s.root().add_child("p1");
        p1.set_local_position({20, 0, 0});
        if (tc.where != Where::ColliderNode) p1.add_component<Body>();
        if (tc.where == Where::BodyNodeOfChildCollider) solid(p1.add_child("c1"), {0, 0});
        else p1.add_component<Collider>();
        Node& p2 = s.root().add_child("p2");
        p2.add_component<Body>();
        solid(p2, {20.8f, 0});
        Recorder* heard = nullptr;
        Recorder* p2_rec = tc.where == Where::NewNode ? &p2.add_component<Recorder>() : nullptr;
        // Two steps first: until a component's empty contact callbacks have been seen to run,
        // every component counts as one that takes them.
        s.run_frames(2, kDt);
        const std::size_t p2_heard = p2_rec ? p2_rec->log.size() : 0;
        attacher.attach = [&] {
            Node& on = tc.where == Where::NewNode ? s.root().add_child("number") : p1;
            heard = &on.add_component<Recorder>();
        };
        s.run_frames(1, kDt);
        ASSERT_NE(heard, nullptr);
        if (tc.where == Where::NewNode) {
            EXPECT_TRUE(heard->log.empty());
            ASSERT_NE(p2_rec, nullptr);
            EXPECT_EQ(p2_rec->log.size(), p2_heard + 1);
            EXPECT_EQ(p2_rec->log.back(), "solid:p1");
        } else {
            EXPECT_EQ(heard->log, (std::vector<std::string>{"solid:p2"}));
        }
    }
}

TEST(ContactDelivery, AComponentGainedWhileItsColliderWasOffHearsOnceAHandlerAttachesElsewhere) {
    // The recorder comes while x's collider is switched off, so x's receiver list is not looked
    // at again in that step; back on, with no component attached before the next step, the list
    // stays as it was; a handler attaching one elsewhere in that step then sends x's pair through
    // its nodes, which reach the recorder.
    struct Spawner : engine::Component {
        bool armed = false;
        void on_trigger_stay(Node&) override {
            if (!armed) return;
            armed = false;
            node().scene().root().add_child("number").add_component<Recorder>();
        }
    };
    engine::Scene s;
    Node& spawner = s.root().add_child("spawner");
    spawner.add_component<Body>();
    spawner.add_component<Collider>().is_trigger = true;
    Spawner& sp = spawner.add_component<Spawner>();
    s.root().add_child("sensor").add_component<Collider>();
    Node& x = s.root().add_child("x");
    x.set_local_position({20, 0, 0});
    x.add_component<Body>();
    Collider& xc = x.add_component<Collider>();
    Node& y = s.root().add_child("y");
    y.set_local_position({20.8f, 0, 0});
    y.add_component<Collider>();

    s.run_frames(2, kDt);  // (see above: until then every component takes every callback)
    xc.set_enabled(false);
    Recorder& late = x.add_component<Recorder>();
    s.run_frames(1, kDt);
    xc.set_enabled(true);
    sp.armed = true;
    s.run_frames(1, kDt);
    EXPECT_EQ(late.log, (std::vector<std::string>{"solid:y"}));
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

}  // namespace
