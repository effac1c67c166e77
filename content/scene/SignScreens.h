#pragma once
// The daily sign-in panel over the home screen: two cards side by side, the free reward and the
// video reward of the current sign-in day, each with its day, its reward (coins, or a weapon with
// its picture, name and stars), its claim button, the claimed stamp and the "no rewards left"
// note.
//
// Node paths under the home screen (ui/ui_main): ui_sign (btn_close, txt_tomorrow, card_normal,
// card_video), each card with title, img_day/txt_day, img_money (coins, txt_money), img_weapon (frame, img_wp,
// stars/star_0..star_3, txt_weapon), txt_no (icon, text), img_complete (label), and btn_get on
// the free card, btn_video (icon, label) on the video card.
namespace engine {
class Node;
}  // namespace engine
class UI_Sign;

namespace content {

/// Builds the panel under `home`, hidden, and returns its component.
UI_Sign& build_sign_screen(engine::Node& home);

}  // namespace content
