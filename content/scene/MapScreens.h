#pragma once
// The map select with its three map cards (a picture each, lock, video badge and partner
// marker), the warning panel that refuses a battle without a weapon or without hit points, and
// the reward-video question box. All are built hidden, above the home screen.
//
// Node paths under the canvas: ui_map (btn_close, btn_map0..btn_map2, each with name, img_lock,
// img_video and partner), ui_map_warn (txt_no_weapon, txt_no_hp, btn_ok) and ui_video
// (txt_video, btn_no, btn_yes).
namespace engine {
class Node;
class Scene;
}  // namespace engine
class AppGame;
class UI_Map;
namespace Brandor {
class App;
}
class UI_Video;

namespace content {

struct MapScreens {
    UI_Map* map = nullptr;
    UI_Video* video = nullptr;
};

/// Builds the three screens under `canvas`, hidden, and wires them to each other.
MapScreens build_map_screens(engine::Node& canvas);

/// Once every screen is built: the reward-video bridge (AdsManager, on the node the host answers
/// to), the back key over the boxes, and the forge hub's battle entry, which opens the map select
/// over the home screen.
void wire_map_select(engine::Scene& scene, AppGame& app, Brandor::App& forge, const MapScreens& screens);

}  // namespace content
