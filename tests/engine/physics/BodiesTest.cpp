// Colliders and bodies: a collider reports through the body found above it, and bodies take forces
// and drag.
#include <cmath>

#include "PhysicsFixture.h"

namespace {

using namespace physics_test;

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

}  // namespace
