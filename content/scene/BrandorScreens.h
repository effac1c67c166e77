#pragma once
// The forge's screens: the hub (Brandor::UI_Main: six slots round the smith, totals, level and
// experience, coins, hammers, the strike button and the bottom bar), the offer screen
// (Brandor::UI_Get: the new item's card beside the worn one's), the detail panel
// (Brandor::UI_Info), the furnace and promotion screens (BrandorUpgrades.h) and the panels over
// them all (BrandorPanels.h).
//
// Node paths under the canvas: forge_main (slot0..slot5, btn_datie, top/..., level/...,
// values/..., bar/btn_home, bar/btn_luzi, bar/btn_battle, smith/efx_datie), ui_forge_get (card0,
// card1, btn_equip, btn_change, btn_fenjie) and ui_forge_info (card, btn_close).
namespace engine {
class Node;
class Scene;
class SoundSource;
}  // namespace engine
class AppGame;
namespace Brandor {
class App;
class ResManager;
}  // namespace Brandor

namespace content {

/// Fills the slot labels (Chinese or English), the item pictures (two per type) and the
/// quality frames of the forge's sprite tables.
void fill_brandor_res_manager(Brandor::ResManager& res, bool english);
/// A Brandor::ResManager on a new child of `parent`, filled.
Brandor::ResManager& build_brandor_res_manager(engine::Node& parent, bool english);

/// Builds the forge screens under `canvas`, hidden, and wires them into `forge`: its ui_main,
/// ui_get, ui_info, ui_luzi, ui_break and the panels, and the hub's hooks into the survival game `app` (its home screen and its
/// music; the bar's battle entry opens the map select, whose builder wires open_map). `anvil` is
/// the strike sound, played at each blow while sound is on. Static texts are built in English
/// when `english` is set.
void build_brandor_screens(engine::Scene& scene, engine::Node& canvas, Brandor::App& forge, AppGame& app,
                           engine::SoundSource* anvil, bool english);

}  // namespace content
