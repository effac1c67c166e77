#pragma once
// Templates of the battle's actors: the ten enemy kinds and three bosses, the charger's arrow,
// the enemy projectiles and puddles, birth, death and hit effects, ground hands and their
// warning marks, the bomb explosion, the pick-up and the floating damage numbers.
//
// Each is registered under the name of the battle controller's field that references it, with an
// array index appended ("sp_enemy0".."sp_enemy9", "sp_boss0".."sp_boss2", "sp_item", "efx_born",
// "efx_dead", "efx_dan_bomb", "role_hit", "enemy_toward", "enemy_bullet3", "enemy_bullet5",
// "enemy_bullet12", "sp_game_num", "sp_game_big_num", "show_js_hand", "sp_js_hand").
#include <array>
#include <string_view>

namespace engine {
class Scene;
}

namespace content {

/// Every template name that register_battle_templates registers.
constexpr std::array<std::string_view, 26> kBattleTemplateNames = {
    "sp_enemy0", "sp_enemy1", "sp_enemy2", "sp_enemy3", "sp_enemy4", "sp_enemy5", "sp_enemy6",
    "sp_enemy7", "sp_enemy8", "sp_enemy9", "sp_boss0", "sp_boss1", "sp_boss2", "sp_item",
    "efx_born", "efx_dead", "efx_dan_bomb", "role_hit", "enemy_toward", "enemy_bullet3",
    "enemy_bullet5", "enemy_bullet12", "sp_game_num", "sp_game_big_num", "show_js_hand", "sp_js_hand",
};

/// Registers every battle actor template on `scene`. Calling it again replaces them.
void register_battle_templates(engine::Scene& scene);

}  // namespace content
