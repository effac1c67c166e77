#pragma once
// The boxes over the battle: the end screen (banners, the run's statistics and damage chart, the
// payout, the coin video, the partner reward), the revive offer, the pause box and the toast.
// Built hidden, above the battle and the menus.
//
// Node paths under the canvas: ui_end (img_win, img_lose, stats/..., chart/row0..row4, money/txt,
// img_item, btn_video, btn_ok), ui_relive (btn_video, btn_no), ui_pause (btn_continue, btn_exit)
// and ui_ts (txt_ts, btn_close).
namespace engine {
class Node;
}
class AppGame;
class UI_Map;

namespace content {

/// Builds the four boxes under `canvas` and wires them into `app` (ui_end, ui_relive, ui_pause,
/// ui_ts). The pause box's exit opens `map` over the home screen (none: the home screen alone).
void build_battle_boxes(engine::Node& canvas, AppGame& app, UI_Map* map);

}  // namespace content
