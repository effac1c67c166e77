#pragma once
// The map select: three map buttons over the home screen. Map 0 is always open; a win on a map
// makes the next one unlockable (AppGame::resultGame), and a reward video opens it (UI_Video,
// prompts 3 and 4). Every opening and every unlock redraws all buttons from the stored states:
//
//   getMapOpen  button      child "img_lock"  child "img_video"
//   0           not pressable   shown             hidden
//   1           pressable       shown             shown      (a tap offers the video)
//   2           pressable       hidden            hidden     (a tap starts the battle)
//
// A battle starts only with an equipped weapon and with hit points to fight with (something worn
// that gives them); otherwise the warning panel says which is missing and what to do.
//
// Builder wires: btn_map (one button node per map, each with the children "img_lock" and
// "img_video"), map_partner (one marker per partner, shown while that partner can still be won),
// ui_video (the reward prompt), ui_warn (the warning panel) with warn_weapon and warn_hp (its two
// messages); buttons to btnMap(index), btnClose and btnWarn.
#include <vector>

#include "engine/Node.h"

class UI_Video;

class UI_Map : public engine::Component {
public:
    static constexpr int MAP_COUNT = 3;

    std::vector<engine::Node*> btn_map;
    std::vector<engine::Node*> map_partner;
    UI_Video* ui_video = nullptr;
    engine::Node* ui_warn = nullptr;
    engine::Node* warn_weapon = nullptr;  // "no weapon equipped" message of ui_warn
    engine::Node* warn_hp = nullptr;      // "no hit points" message of ui_warn

    /// Shows the panel and redraws it (dealMap).
    void show();
    /// Redraws every map button and partner marker from the stored states.
    void dealMap();
    /// Hides the panel.
    void btnClose();
    /// A tap on map `index`: an open map starts its battle (or warns), an unlockable one offers
    /// its video, anything else does nothing.
    void btnMap(int index);
    /// Hides the warning panel.
    void btnWarn();

    /// Whether an owned weapon is equipped.
    static bool hasEquippedWeapon();

private:
    /// Shows the warning panel with one of its messages.
    void showWarn(bool no_weapon);
};
