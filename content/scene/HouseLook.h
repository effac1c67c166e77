#pragma once
// The house look the screen builders share: the palette, outlined texts, dimmed backdrops,
// labelled buttons, rows of stars and the weapon card frames.
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/Ui.h"

namespace content {

/// The outline of every outlined text, and dark text on the light panels.
inline constexpr engine::Color kInk = engine::Color::hex(0x1d1a2b);
/// Titles, amounts and highlights.
inline constexpr engine::Color kGold = engine::Color::hex(0xffd45a);
/// Light text on dark plates.
inline constexpr engine::Color kCream = engine::Color::hex(0xfff4d6);
/// Body text on the light panels.
inline constexpr engine::Color kBrown = engine::Color::hex(0x4a3324);
/// Notes on the light panels, quieter than kBrown.
inline constexpr engine::Color kMuted = engine::Color::hex(0x7a5a3a);
/// The camp's backdrop shade behind its layers (dimmed()); its alpha is the usual one.
inline constexpr engine::Color kCampDim{0.04f, 0.03f, 0.09f, 0.78f};

/// Gives `t` the ink outline; returns `t`.
engine::Text& outlined(engine::Text& t);
/// An outlined text in Chinese and English that follows a change of language (ui_local_text).
engine::Text& outlined_local(engine::Node& parent, const std::string& name, const std::string& zh,
                             const std::string& en, engine::Vec2 pos, engine::Vec2 size, int font_size,
                             engine::Color color = engine::Color::white());
/// A full-screen backdrop on `screen`, dark at `alpha`, that takes every touch missing the box over it.
void dim(engine::Node& screen, float alpha);
/// A screen root `name` under `parent` with a full-screen backdrop in the camp's shade at `alpha`
/// that takes every touch missing its buttons.
engine::Node& dimmed(engine::Node& parent, const std::string& name, float alpha = kCampDim.a);
/// A button on `face` with an outlined two-language label 6 px up, 20 px inside its edges.
engine::Button& labelled(engine::Node& parent, const std::string& name, const std::string& face, const char* zh,
                         const char* en, engine::Vec2 pos, engine::Vec2 size, int font_size = 56);
/// Four empty star frames `gap` apart with the filled star over each (pushed to `filled`); the row.
engine::Node& star_row(engine::Node& parent, engine::Vec2 pos, float star_size, std::vector<engine::Node*>& filled,
                       float gap = 6);
/// The weapon card frame of each weapon level, lowest first.
std::vector<std::string> card_sprites();

}  // namespace content
