#pragma once
// What the game's clips sound like: one synthesizer recipe per clip name the game plays.
#include <vector>

#include "engine/Synth.h"

namespace content {

/// Every clip of the game: the effects (hit, pickup, coin, death, atk0..atk3, anvil, equip,
/// levelup, button) and the tune "bgm", which the game plays looping. Names are unique.
const std::vector<engine::SynthRecipe>& sound_recipes();

}  // namespace content
