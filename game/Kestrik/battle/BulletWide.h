#pragma once
// Marker on the four screen-edge walls that bouncing skill projectiles reflect from.
#include "engine/Node.h"

class BulletWide : public engine::Component {
public:
    int wide_index = 0;  // identifies one wall
    int wide_type = 0;   // 0: left and right walls, 1: top and bottom walls
};
