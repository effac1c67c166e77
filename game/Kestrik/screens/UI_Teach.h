#pragma once
// The first-battle tutorial page: freezes the battle while it is open; closing it once marks the
// tutorial as seen for good. Builder wires: the close button to btnClose.
#include "engine/Node.h"

class UI_Teach : public engine::Component {
public:
    void show();
    void btnClose();
};
