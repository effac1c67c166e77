#pragma once
// The partner screen over the home screen: three partner figures on a stage with their names,
// the paging arrows, the not-owned text, the information button and the information panel with
// the two upgrades that a reward video buys.
//
// Node paths under the home screen: ui_partner (btn_close, btn_left, btn_right, partner0..partner2
// with figure and name, txt_info, btn_info) and ui_partner/info_layer (attack/txt_value0 and
// attack/btn_atk, speed/txt_value1 and speed/btn_speed, btn_close).
namespace engine {
class Node;
}
class UI_Partner;

namespace content {

/// Builds the partner screen under `home`, hidden. Its reward prompt (UI_Partner::ui_video) is
/// wired once the prompt is built.
UI_Partner& build_partner_screen(engine::Node& home);

}  // namespace content
