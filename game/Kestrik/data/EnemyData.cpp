/*
 * Each call draws anew from the engine's shared random generator.
 */
#include "Kestrik/data/EnemyData.h"

#include "engine/Random.h"

float EnemyData::getSpeed() const { return engine::shared_random().range(speed_min, speed_max); }
