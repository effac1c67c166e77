#pragma once
// A marker point for laying out the battle scene (spawn corners and the like). It draws nothing
// in the game; the debug view draws a sphere at its position and, when asked, a line one unit
// along its forward axis.
#include <functional>

#include "engine/Math.h"
#include "engine/Node.h"

class DrawPoint : public engine::Component {
public:
    engine::Color color{1, 0, 0, 0.5f};
    float radius = 0.3f;
    bool isDrawLine = false;

    /// What a debug view draws: a sphere, and a line when isDrawLine is on.
    struct DebugDraw {
        std::function<void(engine::Color)> set_color;
        std::function<void(engine::Vec3 center, float radius)> sphere;
        std::function<void(engine::Vec3 from, engine::Vec3 to)> line;
    };
    /// The debug drawing pass. The forward axis is the view axis, so the line's end has the
    /// node's x and y and lies one unit further along z.
    void drawGizmos(const DebugDraw& draw) const;
};
