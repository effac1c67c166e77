#pragma once
// The pause box: freezes the battle; continue or leave. Leaving pays nothing and records no
// result: the battle is cleared and the home screen opens with the map select over it. The
// battle opens the box only while it has no outcome (UI_Game::btnPause).
//
// Builder wires: ui_map (the map select the exit opens; may be null: the home screen alone); the
// buttons to btnContinue and btnExit.
#include "engine/Node.h"

class UI_Map;

class UI_Pause : public engine::Component {
public:
    UI_Map* ui_map = nullptr;

    /// Shows the box and freezes the battle.
    void show();
    void hide();
    /// Hides the box; the battle goes on.
    void btnContinue();
    /// Leaves the battle to the map select over the home screen, paying nothing.
    void btnExit();
};
