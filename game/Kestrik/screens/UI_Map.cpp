/*
 * Draws the map buttons from their stored states and decides what a tap does. dealMap and btnMap
 * both read getMapOpen, so a tap acts on the state of that moment, not on what was last drawn.
 * Starting a battle passes two checks, weapon then hit points, and the first to fail picks the
 * warning shown.
 */
#include "Kestrik/screens/UI_Map.h"

#include "Kestrik/core/AppGame.h"
#include "Kestrik/screens/UI_Video.h"
#include "engine/Log.h"
#include "engine/Ui.h"

namespace {

void set_shown(engine::Node* n, bool on) {
    if (n) n->set_active(on);
}

}  // namespace

bool UI_Map::hasEquippedWeapon() {
    // With no AppGame there is no weapon list to look through, which counts as nothing equipped.
    const AppGame* app = AppGame::Instance();
    if (!app) return false;
    for (const WeaponData& w : app->weaponManager.weapon_list)
        if (w.is_equip) return true;
    return false;
}

void UI_Map::show() {
    node().set_active(true);
    set_shown(ui_warn, false);
    dealMap();
}

void UI_Map::dealMap() {
    for (std::size_t i = 0; i < btn_map.size(); ++i) {
        engine::Node* btn = btn_map[i];
        if (!btn) continue;
        const int state = AppGame::getMapOpen(static_cast<int>(i));
        engine::Node* lock = btn->find("img_lock");
        engine::Node* video = btn->find("img_video");
        auto* button = btn->get_component<engine::Button>();
        if (state < 2) {
            set_shown(lock, true);
            // States 0 and 1 both keep the lock; only state 1 can be pressed, since its tap offers
            // the video.
            if (button) button->interactable = state == 1;
            set_shown(video, state == 1);
        } else {
            if (button) button->interactable = true;
            set_shown(lock, false);
            set_shown(video, false);
        }
    }
    for (std::size_t i = 0; i < map_partner.size(); ++i) {
        set_shown(map_partner[i], true);
        // A marker stands for a partner still to be won, so it disappears once that partner's
        // state is above 0.
        if (AppGame::getPartnerState(static_cast<int>(i)) > 0) set_shown(map_partner[i], false);
    }
}

void UI_Map::btnClose() {
    set_shown(ui_warn, false);
    node().set_active(false);
}

void UI_Map::btnMap(int index) {
    const int state = AppGame::getMapOpen(index);
    if (state == 2) {
        if (!hasEquippedWeapon()) {
            showWarn(true);
            return;
        }
        if (!AppGame::canStartBattle()) {  // nothing worn gives hit points: nothing to fight with
            showWarn(false);
            return;
        }
        AppGame* app = AppGame::Instance();
        // Checked before btnClose, so the panel stays open when there is no game to start.
        if (!app) return;
        btnClose();
        app->startGame(index);
        return;
    }
    // Map 1 asks for prompt 3 and map 2 for prompt 4. Other maps have no unlock video.
    if (state == 1 && (index == 1 || index == 2)) {
        if (ui_video) ui_video->show(index == 1 ? 3 : 4);
        else engine::log("UI_Map: no reward prompt to open map ", index);
    }
}

void UI_Map::btnWarn() { set_shown(ui_warn, false); }

void UI_Map::showWarn(bool no_weapon) {
    set_shown(warn_weapon, no_weapon);
    set_shown(warn_hp, !no_weapon);
    set_shown(ui_warn, true);
    engine::log("UI_Map: battle refused, ", no_weapon ? "no weapon equipped" : "no hit points");
}
