#pragma once
// The forge's two upgrade screens over the hub: the furnace (Brandor::UI_Luzi: the chance of
// every quality now and at the next level, the cost, upgrade for coins or by video) and the
// promotion (Brandor::UI_Break: the current and the next rank with their first levels, the cost,
// promote for coins or by video).
//
// Node paths under the canvas: ui_forge_luzi (head/txt_level0, head/txt_level1, rows/row0..row8 with
// txt_name, img_k0/txt_value, img_k1/txt_value, img_k1/img_up, img_k1/img_down; need/txt_need,
// need/txt_money, btn_up, btn_video, btn_close) and ui_forge_break (now/txt_name, now/txt_level,
// next/card/txt_name, next/card/txt_level, txt_top, need/txt_need, need/txt_money, btn_break,
// btn_video, btn_close).
namespace engine {
class Node;
}  // namespace engine
namespace Brandor {
class UI_Break;
class UI_Luzi;
}  // namespace Brandor

namespace content {

/// The furnace screen under `canvas`, its buttons bound; static texts in both languages, following
/// the language switch.
Brandor::UI_Luzi& build_brandor_luzi(engine::Node& canvas);
/// The promotion screen under `canvas`, its buttons bound; static texts in both languages,
/// following the language switch.
Brandor::UI_Break& build_brandor_break(engine::Node& canvas);

}  // namespace content
