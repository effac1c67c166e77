#pragma once
// The forge's reward-video path and panels over its screens: the bridge node the host answers
// (Brandor::AdsManager on a root child named AdsManager::node_name), the reward-video prompt
// (Brandor::UI_Video), the toast (Brandor::UI_TS), the totals panel (Brandor::UI_Value with a
// line for each of the sixteen values) and the loading overlay with its spinner, over them all.
// The hub gets the pulsing highlights of its strike and promotion buttons.
//
// Node paths under the canvas: ui_forge_video (txt_info, btn_close, btn_video), ui_forge_value
// (lines/value0..value15 each with txt_value, btn_close), ui_forge_ts (txt_info, btn_close) and
// ui_forge_hud (spinner, text); under the hub forge_main/btn_datie/hint and
// forge_main/btn_lvup/hint.
namespace engine {
class Node;
class Scene;
}  // namespace engine
namespace Brandor {
class App;
}  // namespace Brandor

namespace content {

/// Builds the panels under `canvas`, hidden, and wires them into `forge` (ui_video, ui_ts,
/// ui_value, ui_hud) and its hub (the highlights). Static texts in both languages, following the
/// language switch.
void build_brandor_panels(engine::Scene& scene, engine::Node& canvas, Brandor::App& forge);

}  // namespace content
