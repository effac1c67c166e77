#pragma once
// Contact layers of a battle and which of them meet. Every battle collider sets
// engine::Collider::layer to one of these; the battle builder applies the matrix once.
#include <cstdint>

namespace engine {
class PhysicsWorld;
}

namespace BattleLayers {
constexpr std::uint8_t Default = 0;
constexpr std::uint8_t Hero = 1;          // the hero's body ("role_body"), the partner
constexpr std::uint8_t Enemy = 2;         // enemies' solid bodies (they crowd each other)
constexpr std::uint8_t HeroShot = 3;      // hero projectiles, skill areas, bombs
constexpr std::uint8_t EnemyShot = 4;     // enemy projectiles, puddles, ground hands
constexpr std::uint8_t Pickup = 5;        // pick-ups ("item")
constexpr std::uint8_t PickupRange = 6;   // the hero's pick-up radius
constexpr std::uint8_t Wall = 7;          // map edges ("side") and screen-edge walls ("bullet_wide")
constexpr std::uint8_t EnemyBody = 8;     // enemies' hit boxes ("enemy_body"): met by the hero's
                                          // shots and by the hero, never by other enemies
constexpr std::uint8_t Count = 9;

/// Sets which layers meet: everything else is filtered out before any overlap test.
void apply(engine::PhysicsWorld& world);
}  // namespace BattleLayers
