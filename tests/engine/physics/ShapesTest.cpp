// Exact overlap of world shapes, and a collider's world shape under its node's transform.
#include <cmath>

#include "PhysicsFixture.h"

namespace {

using namespace physics_test;

// Sets only the type, center and radius. The tests give no half size or axes to a circle, as
// neither changes a round shape.
Collider::WorldShape circle(Vec2 c, float r) {
    Collider::WorldShape s;
    s.type = ShapeType::Circle;
    s.center = c;
    s.radius = r;
    return s;
}
// `half` holds half sizes, so {1, 1} is a box 2 wide. The axes are built 90 degrees apart, which
// keeps them perpendicular at any angle.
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
    // half.y covers the segment only, without the caps, so the tip lies half_len + r from the
    // center. With r 0.5 and half_len 1 it reaches 1.5, and a circle of radius 0.5 at 1.9 sinks in
    // by 0.1.
    s.half = {r, half_len};
    // The segment runs along axis_y, so `deg` turns that axis and axis_x follows 90 degrees
    // behind, the same handedness as in box(). An upright capsule is therefore 90, not 0.
    s.axis_y = engine::direction_of(deg);
    s.axis_x = engine::direction_of(deg - 90);
    return s;
}

struct ShapeCase {
    const char* name;
    Collider::WorldShape a, b;
    bool overlap;
    float depth;    // checked when >= 0
    // Points from a toward b, the way b has to move to get clear. A circle at x 0.5 inside a box
    // at the origin gives {-1, 0}: the box leaves to the left.
    Vec2 normal;    // checked when non-zero
};

TEST(ShapesOverlap, TableOfCases) {
    const float s2 = std::sqrt(2.0f);
    // Touching counts as overlap with depth 0, hence the pairs at exactly 1 and at 1.001. Several
    // misses have overlapping upright bounds and are apart only on a slanted line: the thin boxes
    // at 45 degrees are about 1.7 apart across their width, where their half widths add up to 0.4.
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
            // Starts below the range accepted further down, so an overlap reported without writing
            // the depth fails.
            float d = -1;
            // A wrong answer ends the whole test here, since the normal and depth checks below
            // would mean nothing.
            ASSERT_EQ(engine::shapes_overlap(a, b, &n, &d), c.overlap) << (flip ? "swapped" : "");
            if (!c.overlap) continue;
            // Shapes that just touch may round to slightly below zero.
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
            // The hair is needed because touching still counts as overlap. For the circles of
            // radius 1 at distance 1.5, the depth 0.5 brings b to 2, and 0.001 more parts them.
            // This also checks rows that leave depth and normal open.
            moved.center += n * (d + 1e-3f);
            EXPECT_FALSE(engine::shapes_overlap(a, moved, nullptr, nullptr)) << "normal and depth resolve it";
        }
    }
}

TEST_F(PhysicsTest, WorldShapeFollowsTheTransform) {
    Node& parent = scene.root().add_child("p");
    parent.set_local_position({10, 0, 0});
    parent.set_local_rotation(90);
    // Unequal scales, so mixing up x and y would change the expected radius and length.
    parent.set_local_scale(Vec2{2, 3});
    Node& n = parent.add_child("n");
    auto& c = n.add_component<Collider>();
    c.shape = ShapeType::Capsule;
    c.size = {1, 4};  // vertical: radius 0.5, segment 3 long before scale
    c.offset = {1, 0};
    // Read without running a step: the shape has to come from the current transforms, including
    // the parent's, as n has no rotation or scale of its own.
    const auto s = c.world_shape();
    const Vec2 center = n.transform_point({1, 0});
    EXPECT_NEAR(s.center.x, center.x, 1e-5f);
    EXPECT_NEAR(s.center.y, center.y, 1e-5f);
    EXPECT_NEAR(s.radius, 1.0f, 1e-5f);     // 0.5 * x scale 2
    // The radius is subtracted after scaling, giving 5. Scaling the unscaled half segment of 1.5
    // by 3 would give 4.5 and leave the capsule too short.
    EXPECT_NEAR(s.half.y, 6 - 1.0f, 1e-5f);  // 4 * 3 / 2 minus the radius
    // Either sign passes, because a capsule is the same from both ends.
    EXPECT_NEAR(std::fabs(s.axis_y.x), 1.0f, 1e-5f) << "the node's y axis points along world x";
}

}  // namespace
