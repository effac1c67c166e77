/*
 * Builds the map select, the warning and the video question as sibling screens on one canvas, then
 * links them to the rest of the game. build_map_screens() makes the map first, because the warning
 * stores its parts in UI_Map and the video box points back to it. wire_map_select() runs later,
 * when the app and the hub hold their screens, and adds the hub's way in and the ordered list of
 * boxes for the back key. A card is built with lock, video badge and partner marker together,
 * whatever the map's state.
 */
#include "scene/MapScreens.h"

#include <string>

#include "Brandor/App.h"
#include "Brandor/UI/UI_Main.h"
#include "Kestrik/battle/UI_Game.h"
#include "Kestrik/core/AdsManager.h"
#include "Kestrik/core/AppGame.h"
#include "Kestrik/screens/BackKey.h"
#include "Kestrik/screens/UI_Main.h"
#include "Kestrik/screens/UI_Partner.h"
#include "Kestrik/screens/UI_Sign.h"
#include "Kestrik/screens/UI_TS.h"
#include "Kestrik/screens/UI_Weapon.h"
#include "Kestrik/screens/UI_Map.h"
#include "Kestrik/screens/UI_Video.h"
#include "engine/Scene.h"
#include "engine/Ui.h"
#include "scene/HouseLook.h"
#include "scene/UiBuild.h"

namespace content {

using namespace engine;

namespace {

struct MapInfo {
    const char* zh;
    const char* en;
    const char* lock_zh;  // how the map is earned
    const char* lock_en;
};

// The row number is the map index used for the card's sprite, its node name and btnMap(). Map 0
// has no unlock condition, so its lock hint is empty.
constexpr MapInfo kMaps[UI_Map::MAP_COUNT] = {
    {"避难所", "Shelter", "", ""},
    {"医院", "Hospital", "通关避难所后解锁", "Win the Shelter to unlock"},
    {"加油站", "Gas Station", "通关医院后解锁", "Win the Hospital to unlock"},
};

constexpr Vec2 kCardSize{900, 428};
// Centres are 450 apart for cards 428 high, a gap of 22.
constexpr float kCardY[UI_Map::MAP_COUNT] = {430, -20, -470};

// Builds card i and appends its partner marker to ui.map_partner, while build_map() appends the
// returned node to ui.btn_map. Calling this once per map in rising order keeps both lists indexed
// by map.
Node& map_card(Node& screen, UI_Map& ui, int i) {
    const MapInfo& info = kMaps[i];
    auto& btn = ui_button(screen, "btn_map" + std::to_string(i), "maps/map" + std::to_string(i) + "_card", "",
                          {0, kCardY[i]}, kCardSize);
    btn.bind([&ui](int index) { ui.btnMap(index); }, i);
    Node& card = btn.node();

    // Locked: the picture darkened, a padlock and how the map is earned.
    Node& lock = ui_node(card, "img_lock", {0, 0}, kCardSize);
    ui_image(lock, "shade", "ui/card_shade", {0, 0}, kCardSize);
    ui_image(lock, "icon", "ui/icon_lock", {0, 50}, {170, 170});
    outlined(ui_local_text(lock, "hint", info.lock_zh, info.lock_en, {0, -110}, {820, 70}, 48, kCream));

    // The map's name on a dark plate in the upper left corner, over the lock's shade.
    ui_image(card, "name_plate", "ui/toast", {-250, 146}, {360, 92});
    outlined(ui_local_text(card, "name", info.zh, info.en, {-250, 148}, {340, 80}, 56, kCream));

    // Unlockable: a video badge over the hint.
    Node& video = ui_node(card, "img_video", {0, -110}, {560, 130});
    ui_image(video, "badge", "ui/badge_video", {0, 0}, {560, 130});
    outlined(ui_local_text(video, "label", "看视频解锁", "Watch to unlock", {45, 4}, {430, 90}, 52));

    // While partner i can still be won, its marker shows on card i.
    Node& partner = ui_node(card, "partner", {330, 120}, {200, 200});
    // Each map's own partner: the dog's face, the cat or the falcon on the badge's ring.
    if (i == 0) {
        ui_image(partner, "badge", "ui/partner_badge", {0, 10}, {140, 140});
    } else {
        ui_image(partner, "badge", "ui/partner_badge_ring", {0, 10}, {140, 140});
        ui_image(partner, "figure", i == 1 ? "partner/cat" : "partner/falcon", {0, 12}, {118, 118});
    }
    ui_image(partner, "plate", "ui/toast", {0, -72}, {190, 58});
    outlined(ui_local_text(partner, "label", "伙伴", "Partner", {0, -70}, {180, 50}, 40, kGold));
    // Pushed for each card, even when its marker will not show, so that no index shifts.
    ui.map_partner.push_back(&partner);

    return card;
}

// Creates UI_Map before its buttons, since the close and card handlers capture it by reference. It
// must run once per UI_Map, because the card lists only grow.
UI_Map& build_map(Node& canvas) {
    Node& screen = ui_screen(canvas, "ui_map");
    auto& ui = screen.add_component<UI_Map>();
    dim(screen, 0.72f);
    ui_image(screen, "panel", "ui/panel", {0, 0}, {1010, 1740});
    outlined(ui_local_text(screen, "title", "选择地图", "Choose a map", {0, 760}, {700, 110}, 80, kGold));
    auto& close = ui_button(screen, "btn_close", "ui/button_round", "", {405, 770}, {140, 140});
    ui_image(close.node(), "icon", "ui/icon_close", {0, 4}, {80, 80});
    close.bind([&ui](int) { ui.btnClose(); });
    for (int i = 0; i < UI_Map::MAP_COUNT; ++i) ui.btn_map.push_back(&map_card(screen, ui, i));
    ui_local_text(screen, "hint", "赢下一张地图，即可解锁下一张", "Win a map to unlock the next one", {0, -770},
            {900, 60}, 40, kMuted);
    return ui;
}

// This screen has no component of its own: UI_Map keeps its root and the two messages and answers
// its button. Both messages fill the same rectangle at {0, 10}, so showing them together would
// print one over the other.
void build_warn(Node& canvas, UI_Map& map) {
    Node& screen = ui_screen(canvas, "ui_map_warn");
    dim(screen, 0.6f);
    ui_image(screen, "panel", "ui/panel", {0, 40}, {900, 860});
    ui_image(screen, "icon", "ui/icon_warn", {0, 330}, {190, 190});
    outlined(ui_local_text(screen, "title", "还不能出战", "Not ready to fight", {0, 180}, {820, 100}, 72, kGold));
    map.warn_weapon = &ui_local_text(screen, "txt_no_weapon", "还没有装备武器！\n先在主页抽一把武器，\n再到武器界面装备它。",
                                     "No weapon equipped!\nDraw a weapon on the home screen, then equip it in "
                                     "the weapon screen.",
                                     {0, 10}, {780, 220}, 48, kBrown)
                          .node();
    map.warn_hp = &ui_local_text(screen, "txt_no_hp", "英雄的生命值为0！\n先去铁匠铺锻造装备，\n再把它穿戴上。",
                                 "Your hero has 0 health!\nForge gear at the smithy and equip it first.", {0, 10},
                                 {780, 220}, 48, kBrown)
                      .node();
    auto& ok = labelled(screen, "btn_ok", "ui/button_primary", "知道了", "Got it", {0, -250}, {460, 160}, 64);
    ok.bind([&map](int) { map.btnWarn(); });
    map.ui_warn = &screen;
}

// Both answers go to btnVideo(), told apart by the bound number: 0 for No thanks, 1 for Watch. The
// question's text starts empty because one box serves different questions.
UI_Video& build_video(Node& canvas, UI_Map& map) {
    Node& screen = ui_screen(canvas, "ui_video");
    auto& ui = screen.add_component<UI_Video>();
    dim(screen, 0.6f);
    ui_image(screen, "panel", "ui/panel", {0, 40}, {900, 720});
    ui_image(screen, "icon", "forge/icon_video", {0, 270}, {170, 170});
    ui.txt_video = &ui_text(screen, "txt_video", "", {0, 80}, {780, 200}, 52, kBrown);
    auto& no = labelled(screen, "btn_no", "ui/button_secondary", "算了", "No thanks", {-190, -160}, {340, 150}, 52);
    no.bind([&ui](int i) { ui.btnVideo(i); }, 0);
    auto& yes = ui_button(screen, "btn_yes", "ui/button_primary", "", {190, -160}, {340, 150});
    ui_image(yes.node(), "icon", "forge/icon_video", {-100, 6}, {84, 84});
    outlined(ui_local_text(yes.node(), "label", "观看", "Watch", {40, 6}, {220, 130}, 52));
    yes.bind([&ui](int i) { ui.btnVideo(i); }, 1);
    // Half of a two-way link; build_map_screens() sets the other half, map.ui_video.
    ui.ui_map = &map;
    return ui;
}

}  // namespace

// Returns plain pointers to components that live on the canvas's nodes, so copying or dropping the
// struct does not affect the screens.
MapScreens build_map_screens(Node& canvas) {
    MapScreens out;
    out.map = &build_map(canvas);
    build_warn(canvas, *out.map);
    out.video = &build_video(canvas, *out.map);
    out.map->ui_video = out.video;
    // The links between the screens are complete here and the screens still active, so awakes run
    // with both in place; hiding comes after.
    canvas.scene().flush_awakes();
    for (Node* n : {&out.map->node(), out.map->ui_warn, &out.video->node()}) n->set_active(false);
    return out;
}

// Both pointers in `screens` must be set, as they are used without a check. The hub, the battle,
// the home screen with its panels and UI_TS may be null, and their part of the wiring is then
// skipped.
void wire_map_select(Scene& scene, AppGame& app, Brandor::App& forge, const MapScreens& screens) {
    // The callbacks below outlive this call. They hold the component itself, not `screens`, so a
    // temporary struct will do, but the component must live as long as they do.
    UI_Map& map = *screens.map;
    auto& ads = scene.root().add_child(AdsManager::node_name).add_component<AdsManager>();
    ads.ui_video = screens.video;
    // The hub's bar shows the home screen (open_home), then this over it.
    if (Brandor::UI_Main* hub = forge.ui_main) hub->open_map = [&map] { map.show(); };

    // The back key closes these, the top-most first; the home screen's own boxes under them.
    auto& back = scene.root().add_child("back_key").add_component<BackKey>();
    // Read once here: a battle screen built afterwards would not reach the back key.
    back.battle = app.ui_game ? &app.ui_game->node() : nullptr;
    // A plain hide for boxes that have no close method to call. The inner lambda copies the node
    // pointer, so it stays valid after the loop moves on.
    auto hide = [](Node* n) { return [n] { n->set_active(false); }; };
    // Boxes are listed from the bottom up, so the later entry wins when two are open. These two
    // are looked up by path, and one that is not found is left out.
    for (const char* path : {"ui/ui_main/ui_warn", "ui/ui_main/ui_coming"})
        if (Node* n = scene.find(path)) back.boxes.push_back({n, hide(n)});
    // The home's panels, each by its own close so that what closing refreshes is refreshed; the
    // partner's information panel lies inside its screen and closes first.
    if (UI_Main* home = app.ui_main) {
        if (UI_Weapon* w = home->ui_weapon) back.boxes.push_back({&w->node(), [w] { w->btnClose(); }});
        if (UI_Sign* s = home->ui_sign) back.boxes.push_back({&s->node(), [s] { s->btnClose(); }});
        if (UI_Partner* p = home->ui_partner) {
            back.boxes.push_back({&p->node(), [p] { p->btnClose(); }});
            // The same call as the panel's own Back button, whose bound index is 0.
            back.boxes.push_back({p->info_layer, [p] { p->btnInfoPress(0); }});
        }
    }
    back.boxes.push_back({&map.node(), [&map] { map.btnClose(); }});
    // Listed after the map, so with both open the first press closes the warning and the next one
    // the map.
    back.boxes.push_back({map.ui_warn, [&map] { map.btnWarn(); }});
    UI_Video& video = *screens.video;
    // Back counts as No thanks, so leaving the question this way gives the same answer as its left
    // button.
    back.boxes.push_back({&video.node(), [&video] { video.btnVideo(0); }});
    // Last in the list, so it closes ahead of every other box.
    if (UI_TS* ts = app.ui_ts) back.boxes.push_back({&ts->node(), [ts] { ts->btnClose(); }});
    // Awakens the AdsManager and BackKey added above, after their fields are filled.
    scene.flush_awakes();
}

}  // namespace content
