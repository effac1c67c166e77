// The layout markers of the battle scene: the point marker's debug drawing and the layer that
// keeps its children on the hero.
#include "BattleFixture.h"
#include "Kestrik/battle/DrawPoint.h"
#include "Kestrik/battle/PointLayer.h"

// Builds small node trees and compares the resulting world positions with ones worked out by hand.
// The drawing test needs no battle: it passes drawGizmos callbacks that record the colour, the
// sphere and the line. The layer test does need an open battle, because it moves the hero and
// reads the layer's child after a step.
TEST(DrawPoint, DrawsItsSphereAndOnlyWhenAskedTheFacingLine) {
    engine::Scene scene;
    engine::Node& parent = scene.root().add_child("parent");
    parent.set_local_position({2, 1, 0});
    parent.set_local_rotation(90);
    engine::Node& n = parent.add_child("marker");
    n.set_local_position({1, 0, 0.5f});
    auto& p = n.add_component<DrawPoint>();
    EXPECT_EQ(p.color, (engine::Color{1, 0, 0, 0.5f}));
    EXPECT_FLOAT_EQ(p.radius, 0.3f);
    EXPECT_FALSE(p.isDrawLine);

    for (bool line : {false, true}) {
        p.isDrawLine = line;
        // The counters are declared inside the loop, so the second round does not include the
        // draws of the first.
        int spheres = 0, lines = 0;
        engine::Color color{};
        engine::Vec3 center{}, from{}, to{};
        float radius = 0;
        DrawPoint::DebugDraw draw{[&](engine::Color c) { color = c; },
                                  [&](engine::Vec3 c, float r) {
                                      ++spheres;
                                      center = c;
                                      radius = r;
                                  },
                                  [&](engine::Vec3 a, engine::Vec3 b) {
                                      ++lines;
                                      from = a;
                                      to = b;
                                  }};
        p.drawGizmos(draw);
        EXPECT_EQ(spheres, 1);
        EXPECT_EQ(lines, line ? 1 : 0);
        EXPECT_EQ(color, p.color);
        EXPECT_FLOAT_EQ(radius, 0.3f);
        // The world position: (1, 0) turned a quarter and moved by the parent.
        EXPECT_NEAR(center.x, 2, 1e-5);
        // The offset (1, 0) turned by 90 degrees becomes (0, 1); adding the parent's (2, 1) gives
        // (2, 2). The turn lies in the x-y plane, so z stays 0.5.
        EXPECT_NEAR(center.y, 2, 1e-5);
        EXPECT_NEAR(center.z, 0.5f, 1e-5);
        if (line) {
            EXPECT_EQ(from, center);
            // The line runs one unit along z, which the parent's turn does not affect, so its end
            // shares x and y with the centre.
            EXPECT_NEAR(to.x, center.x, 1e-6);
            EXPECT_NEAR(to.y, center.y, 1e-6);
            EXPECT_NEAR(to.z, center.z + 1, 1e-6);
        }
    }
}

class BattleMarkers : public BattleTest {};

TEST_F(BattleMarkers, APointLayersChildrenKeepTheirOffsetFromTheHero) {
    engine::Node& layer = game->node().add_child("point_layer");
    layer.add_component<PointLayer>();
    engine::Node& mark = layer.add_child("mark");
    mark.set_local_position({1, 0, 0});
    // Wakes the components added by the test before the battle opens.
    scene().flush_awakes();
    open(0);
    sturdy_hero();
    const engine::Vec3 spots[] = {{0, 0, 0}, {5, -3, 0}, {-12.5f, 7, 0}};
    for (engine::Vec3 s : spots) {
        role->node().set_position(s);
        run_steps(1);
        // The hero's position is read back instead of reusing s, because a step has run since it
        // was set. With the hero at (5, -3) the mark belongs at (6, -3).
        const engine::Vec3 h = role->node().position();
        EXPECT_NEAR(mark.position().x, h.x + 1, 1e-4);
        EXPECT_NEAR(mark.position().y, h.y, 1e-4);
    }
}
