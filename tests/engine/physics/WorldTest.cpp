// The world's step and queries: bodies move in world space under any parent, colliders follow their
// bodies, and circle queries see where separation left them.
#include <set>
#include <string>
#include <vector>

#include "PhysicsFixture.h"

namespace {

using namespace physics_test;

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

}  // namespace
