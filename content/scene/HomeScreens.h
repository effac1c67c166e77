#pragma once
// The survival game's home screen and what opens from it: the weapon screen (a scrolling grid of
// weapon cards), the warning panel, the "coming soon" box of the screens still to come, and the
// reward screen (a weapon draw, stat boosts or coins).
//
// Node paths under the canvas: ui_main (top/btn_back, top/money/txt_money, top/btn_set_on,
// top/btn_set_off, hero/txt_hp, hero/partner0..partner2, stats/statN/valueN for N 0 health,
// 1 attack, 2 defence, txt_weapon_info, btn_main0..btn_main7 (btn_main7/img_sign_new the
// sign-in's dot), hero/partnerN/figure, ui_weapon, ui_warn, ui_coming, ui_sign (see SignScreens.h),
// ui_partner (see PartnerScreen.h)),
// ui_main/ui_weapon (list/content with the cards, btn_equip, btn_close, txt_empty),
// ui_main/ui_warn and ui_main/ui_coming (title, text, btn_ok) and ui_get (weapon_layer,
// value_layer/txt_valueN, money_layer/txt_money, btn_ok).
namespace engine {
class Node;
class Scene;
}  // namespace engine
class AppGame;
class UI_Map;
class UI_Video;
namespace Brandor {
class App;
}

namespace content {

/// Builds the home and reward screens under `canvas`, hidden, and wires them into `app`
/// (ui_main, ui_get). The back button returns to the forge hub of `forge`; until the map
/// select is wired, the battle button goes into battle the way the hub's bar does, after the
/// warning panel when no weapon is equipped.
void build_home_screens(engine::Scene& scene, engine::Node& canvas, AppGame& app, Brandor::App& forge);
/// Wires the home screen to the map select and the reward prompt, built after it: the battle
/// button opens `map`, the three video buttons open `video`'s prompts, and the prompt's coin,
/// stat and weapon rewards open the reward screen. Either may be null (that button keeps its
/// stand-in).
void wire_home_screens(AppGame& app, UI_Map* map, UI_Video* video);

}  // namespace content
