#pragma once
// Templates of the hero's skill projectiles and effects, each registered under the name of the
// battle controller's field that references it:
//   "sp_bullet_atk0"  dart (BulletGame kind 10: spins, pierces when the skill says so)
//   "sp_bullet_atk1"  laser bolt and its splinters (SpBulletAtk1)
//   "sp_bullet_atk6"  the drone's bullet (BulletGame kind 5: big number, used up)
//   "sp_bullet_atk8"  a bullet of the shield's burst (BulletGame kind 11: spins, flies on)
//   "efx_atk2"        falling shell with its ground marker (EfxAtk2)
//   "efx_atk5"        strike (EfxAtk5, animation "efx_atk5")
//   "sp_atk6"         the drone (SpAtk6)
// Projectiles carry the tag "bullet" and effects "efx", by which the battle clears them.
#include <array>
#include <string_view>

namespace engine {
class Scene;
}

namespace content {

constexpr std::array<std::string_view, 7> kSkillTemplateNames = {
    "sp_bullet_atk0", "sp_bullet_atk1", "sp_bullet_atk6", "sp_bullet_atk8", "efx_atk2", "efx_atk5", "sp_atk6",
};

/// Registers every skill template on `scene`. Calling it again replaces them.
void register_skill_templates(engine::Scene& scene);

}  // namespace content
