#pragma once
// Moves its node by a joystick's axes; the first scene's test sprite uses it.
#include "engine/Node.h"
#include "engine/Ui.h"

class JoystickMover : public engine::Component {
public:
    engine::Joystick* joystick = nullptr;
    float speed = 6;  // world units per second
    void fixed_update() override;
};
