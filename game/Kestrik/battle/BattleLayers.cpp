/*
 * Fills the whole collision matrix, first with defaults, then with the listed pairs.
 */
#include "Kestrik/battle/BattleLayers.h"

#include "engine/Physics.h"

namespace BattleLayers {

void apply(engine::PhysicsWorld& w) {
    // This pass clears earlier settings: HeroShot with EnemyShot, listed nowhere below, ends up
    // off, while Default meets every layer.
    for (std::uint8_t a = 0; a < Count; ++a)
        for (std::uint8_t b = 0; b < Count; ++b) w.set_layers_collide(a, b, a == Default || b == Default);
    const std::uint8_t pairs[][2] = {
        {Hero, Enemy},     {Hero, EnemyShot}, {Hero, Wall},        {Enemy, Enemy},         {Enemy, HeroShot},
        {Enemy, Wall},     {HeroShot, Wall},  {EnemyShot, Wall},   {PickupRange, Pickup},  {Hero, Pickup},
        {EnemyBody, HeroShot}, {EnemyBody, Hero},
    };
    for (auto& p : pairs) w.set_layers_collide(p[0], p[1], true);
}

}  // namespace BattleLayers
