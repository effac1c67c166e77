#pragma once
// The battle screen: the battle node with its controller (UI_Game), the map, the four layers of
// live objects, the walls, the spawn markers, the follow camera and the head-up display.
namespace engine {
class Node;
class Scene;
}  // namespace engine

class UI_Game;

namespace content {

/// Builds the battle under `world_root` (node "battle", hidden until a battle opens) and its
/// head-up display under `canvas` (screen "battle_hud", shown and hidden with the battle).
/// Registers the battle's actor templates and the hero's, builds the hero and wires everything.
/// When an AppGame is already in the scene, its ui_game, cv_camera and cConfiner are set.
/// Throws std::runtime_error naming what is missing when a template the battle needs is absent.
///
/// Node paths: battle/game_bg (map tiles, props, the "side" edges), battle/sp_layer,
/// battle/bullet_layer, battle/hun_layer, battle/num_layer, battle/bullet_wide0..3,
/// battle/add_point0..2, battle/camera; battle_hud/joystick, battle_hud/top/coins/text,
/// battle_hud/top/hp/text, battle_hud/top/pause, battle_hud/time/text, battle_hud/level/text,
/// battle_hud/level/exp_fill, battle_hud/boss/fill, battle_hud/big_bo.
UI_Game& build_battle_screen(engine::Scene& scene, engine::Node& world_root, engine::Node& canvas);

/// Opens a battle on `map` (0 to 2) as the map screen would through AppGame::startGame, right
/// after the game's start-up: on the first frame, once the root has read the tables and shown
/// its start screens, the cover and the consent screen are put away and the battle opens.
void start_battle_now(engine::Scene& scene, int map);

/// Half the arena's side in world units; the map spans -kArenaHalf..kArenaHalf on both axes.
inline constexpr float kArenaHalf = 32.0f;

}  // namespace content
