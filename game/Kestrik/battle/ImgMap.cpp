/*
 * Picks the background by the current map index; without a sprite or a matching picture it warns
 * and changes nothing.
 */
#include "Kestrik/battle/ImgMap.h"

#include "Kestrik/core/AppGame.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

void ImgMap::init() {
    const int index = AppGame::game_fight_index;
    if (!img_bg || index < 0 || static_cast<std::size_t>(index) >= res_map.size()) {
        engine::log_warn("ImgMap on ", node().name(), ": no picture for map ", index);
        return;
    }
    img_bg->sprite = res_map[static_cast<std::size_t>(index)];
}
