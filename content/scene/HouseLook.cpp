/*
 * Thin layers over the Ui builders that add the shared look and return the created or changed
 * object, so a caller can nest calls or keep the reference. dim() shades a screen that already
 * exists, while dimmed() creates the screen root first and shades it in the camp's colour. Nothing
 * is cached here: each call builds new nodes under the parent it is given.
 */
#include "scene/HouseLook.h"

#include "Kestrik/data/WeaponData.h"
#include "scene/UiBuild.h"

namespace content {

using namespace engine;

Text& outlined(Text& t) {
    t.outline = kInk;
    return t;
}

Text& outlined_local(Node& parent, const std::string& name, const std::string& zh, const std::string& en, Vec2 pos,
                     Vec2 size, int font_size, Color color) {
    return outlined(ui_local_text(parent, name, zh, en, pos, size, font_size, color));
}

void dim(Node& screen, float alpha) {
    auto& d = ui_image(screen, "dim", "", {0, 0}, {kCanvasWidth, kCanvasHeight}, Color{0.03f, 0.02f, 0.08f, alpha});
    d.stretch = true;
    d.raycast_target = true;
}

Node& dimmed(Node& parent, const std::string& name, float alpha) {
    Node& screen = ui_screen(parent, name);
    Image& d = ui_image(screen, "dim", "", {0, 0}, {kCanvasWidth, kCanvasHeight},
                        {kCampDim.r, kCampDim.g, kCampDim.b, alpha});
    d.stretch = true;
    d.raycast_target = true;
    return screen;
}

Button& labelled(Node& parent, const std::string& name, const std::string& face, const char* zh, const char* en,
                 Vec2 pos, Vec2 size, int font_size) {
    Button& b = ui_button(parent, name, face, "", pos, size);
    outlined(ui_local_text(b.node(), "label", zh, en, {0, 6}, {size.x - 20, size.y - 20}, font_size));
    return b;
}

// Centres the four stars on `pos`: size 44 with gap 4 gives a step of 48 and offsets -72, -24, 24
// and 72. `filled` is appended to, not cleared, so hand in an empty vector if index k must mean
// star k.
Node& star_row(Node& parent, Vec2 pos, float star_size, std::vector<Node*>& filled, float gap) {
    const float step = star_size + gap;
    Node& row = ui_node(parent, "stars", pos, {step * 4, star_size});
    for (int k = 0; k < 4; ++k) {
        const Vec2 at{(static_cast<float>(k) - 1.5f) * step, 0};
        ui_image(row, "frame_" + std::to_string(k), "ui/star_empty", at, {star_size, star_size});
        filled.push_back(&ui_image(row, "star_" + std::to_string(k), "ui/star", at, {star_size, star_size}).node());
    }
    return row;
}

// The position in the returned list is the weapon level.
std::vector<std::string> card_sprites() {
    std::vector<std::string> out;
    for (int level = 0; level < WeaponData::LEVEL_COUNT; ++level) out.push_back("home/card_" + std::to_string(level));
    return out;
}

}  // namespace content
