#pragma once
// Sits on the hero's pick-up collider (a trigger child of the hero). A pick-up that touches it is
// applied and removed.
#include "engine/Node.h"

class RoleGetWide : public engine::Component {
public:
    void on_trigger_enter(engine::Node& other) override;
};
