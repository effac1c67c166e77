#pragma once
// The pause box: freezes the battle; continue or leave. Leaving pays nothing and records no
// result: the battle is cleared and the home screen opens with the map select over it. The
// battle opens the box only while it has no outcome (UI_Game::btnPause).
//
// Builder wires: ui_map (the map select the exit opens; may be null: the home screen alone);
// ui_settings (the settings box over this one, may be null); the buttons to btnContinue and
// btnExit.
#include "engine/Node.h"

class UI_Map;
class UI_Settings;

class UI_Pause : public engine::Component {
public:
    UI_Map* ui_map = nullptr;
    UI_Settings* ui_settings = nullptr;

    /// Shows the box, with its settings box closed, and freezes the battle.
    void show();
    void hide();
    /// Hides the box; the battle goes on. While the settings box is open over it (only the back key
    /// reaches this then), the settings box closes instead and the battle stays paused.
    void btnContinue();
    /// Leaves the battle to the map select over the home screen, paying nothing.
    void btnExit();
};
