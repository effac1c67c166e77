/*
 * Small factories for UI nodes: each adds a named child, sets it up and returns a reference, so
 * callers can go on adjusting what they got. The nodes belong to the tree, and callers only borrow
 * them. Localised text is layered on plain text: ui_local_text creates it and ui_localize gives it
 * both languages.
 */
#include "scene/UiBuild.h"

#include "Kestrik/core/AppGame.h"
#include "Kestrik/core/TxtLocal.h"

namespace content {

using namespace engine;

// A group without a picture of its own. Children are placed relative to it: a part at y -96 in a
// row at y 230 lands at 134.
Node& ui_node(Node& parent, const std::string& name, Vec2 pos, Vec2 size, Vec2 anchor) {
    Node& n = parent.add_child(name);
    n.set_local_position({pos.x, pos.y});
    auto& w = n.add_component<Widget>();
    w.size = size;
    w.anchor = anchor;
    return n;
}

Image& ui_image(Node& parent, const std::string& name, const std::string& sprite, Vec2 pos, Vec2 size, Color color) {
    Node& n = parent.add_child(name);
    n.set_local_position({pos.x, pos.y});
    auto& img = n.add_component<Image>();
    img.sprite = sprite;
    img.size = size;
    img.color = color;
    // Pictures let presses through, so an icon laid on a button does not block it. Backdrops that
    // must catch presses turn this on afterwards.
    img.raycast_target = false;
    return img;
}

Text& ui_text(Node& parent, const std::string& name, const std::string& text, Vec2 pos, Vec2 size, int font_size,
              Color color, TextAlign align) {
    Node& n = parent.add_child(name);
    n.set_local_position({pos.x, pos.y});
    auto& t = n.add_component<Text>();
    t.text = text;
    t.size = size;
    t.font_size = font_size;
    t.color = color;
    t.align = align;
    return t;
}

Text& ui_local_text(Node& parent, const std::string& name, const std::string& zh, const std::string& en, Vec2 pos,
                    Vec2 size, int font_size, Color color, TextAlign align) {
    return ui_localize(ui_text(parent, name, "", pos, size, font_size, color, align), zh, en);
}

// TxtLocal keeps both forms and a pointer to the Text on the same node. The current language's
// form is also written at once, so the text is right before any later switch.
Text& ui_localize(Text& text, const std::string& zh, const std::string& en) {
    auto& local = text.node().add_component<TxtLocal>();
    local.txt_local = &text;
    local.str_ch = zh;
    local.str_en = en;
    text.text = AppGame::language_english ? en : zh;
    return text;
}

Button& ui_button(Node& parent, const std::string& name, const std::string& sprite, const std::string& label,
                  Vec2 pos, Vec2 size, int font_size) {
    Node& n = parent.add_child(name);
    n.set_local_position({pos.x, pos.y});
    // The Image is added directly because ui_image would switch off raycast_target, which the
    // button needs for presses.
    auto& img = n.add_component<Image>();
    img.sprite = sprite;
    img.size = size;
    auto& b = n.add_component<Button>();
    // With an empty label no child is made, which leaves the name "label" free for callers that
    // add a localised one.
    if (!label.empty()) {
        auto& t = ui_text(n, "label", label, {0, 4}, size, font_size);
        t.outline = Color::hex(0x1d1a2b, 0.9f);
    }
    return b;
}

Node& ui_screen(Node& canvas, const std::string& name) {
    Node& n = canvas.add_child(name);
    n.add_component<Widget>().stretch = true;
    n.add_component<CanvasGroup>();
    return n;
}

}  // namespace content
