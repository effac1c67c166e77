#pragma once
// The hero of a battle: its node under the battle's sprite layer, colliders, armatures and the
// pictures and holders that SpRole drives.
namespace engine {
class Node;
class Scene;
}  // namespace engine

class SpRole;

namespace content {

/// Builds the hero under `sp_layer` (a node named "sp_role", tagged "game_role") and returns its
/// component. The battle screen wires SpRole::joysk to its on-screen stick and UI_Game::sp_role to
/// the result; SpRole::init places the hero at the start of every battle.
///
/// Nodes: the root carries the solid body that enemies, hands and the map's edges touch; the
/// trigger child "role_body" is what enemy shots and puddles hit; "get_wide" is the pick-up
/// trigger (RoleGetWide); "efx" the body with its acts "game_dj" (idle) and "game_xz" (moving);
/// "shadow"; "img_wudi" (shield); "jiaxue_efx" (heal effect); and the skill holders, all hidden
/// until a skill shows them: "fire_layer" with the two flames "sp_fire0" (ahead) and "sp_fire1"
/// (behind), "atk4_layer" with eight orbiting bullets "sp_bullet_atk4_<i>", "atk7_layer"/"sp_area"
/// (the aura) and "efx_buff5".
SpRole& build_hero(engine::Scene& scene, engine::Node& sp_layer);

/// Registers "role_hit", the hit flash played on the hero, unless one is registered already.
void register_hero_template(engine::Scene& scene);

}  // namespace content
