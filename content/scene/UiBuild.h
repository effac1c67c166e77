#pragma once
// Small helpers the scene builders share: a node with a widget, image, text or button.
#include <string>

#include "engine/Node.h"
#include "engine/Ui.h"

namespace content {

engine::Node& ui_node(engine::Node& parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                      engine::Vec2 anchor = {0, 0});
engine::Image& ui_image(engine::Node& parent, const std::string& name, const std::string& sprite, engine::Vec2 pos,
                        engine::Vec2 size, engine::Color color = engine::Color::white());
engine::Text& ui_text(engine::Node& parent, const std::string& name, const std::string& text, engine::Vec2 pos,
                      engine::Vec2 size, int font_size, engine::Color color = engine::Color::white(),
                      engine::TextAlign align = engine::TextAlign::Center);
/// A text in Chinese and English: it shows the form the language switch holds, and follows a
/// change of language while the game runs (a TxtLocal on its node).
engine::Text& ui_local_text(engine::Node& parent, const std::string& name, const std::string& zh,
                            const std::string& en, engine::Vec2 pos, engine::Vec2 size, int font_size,
                            engine::Color color = engine::Color::white(),
                            engine::TextAlign align = engine::TextAlign::Center);
/// Makes a text built in the switch's language follow a change of language (a TxtLocal).
engine::Text& ui_localize(engine::Text& text, const std::string& zh, const std::string& en);
/// An image with a label on it and a button bound to `handler(arg)`.
engine::Button& ui_button(engine::Node& parent, const std::string& name, const std::string& sprite,
                          const std::string& label, engine::Vec2 pos, engine::Vec2 size, int font_size = 56);
/// A full-screen screen root under `canvas`, with a group for fades.
engine::Node& ui_screen(engine::Node& canvas, const std::string& name);

}  // namespace content
