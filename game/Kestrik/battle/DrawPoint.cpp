/*
 * Draws the marker through the view's callbacks and skips each unset one, since calling an empty
 * std::function throws.
 */
#include "Kestrik/battle/DrawPoint.h"

void DrawPoint::drawGizmos(const DebugDraw& draw) const {
    const engine::Vec3 p = node().position();
    if (draw.set_color) draw.set_color(color);
    if (draw.sphere) draw.sphere(p, radius);
    if (isDrawLine && draw.line) draw.line(p, p + engine::Vec3{0, 0, 1});
}
