#pragma once
// The battle end screen: victory or defeat, what the run came to (time, kills, level, coins
// collected, each attack skill's damage) and the coins it pays. A winner may watch a reward video
// once to multiply the coins by five; a first victory shows the partner who joins. The screen
// freezes the battle while it is open. Its confirm, through the transition, pays the coins into
// the shared purse, grants the first partner after a first win, clears the battle and opens the
// home screen.
//
// Builder wires: img_win, img_lose (the banners), txt_money (the payout line), btn_video (the
// x5 video button), img_item (the partner reward), the statistics txt_time, txt_kill, txt_level,
// txt_get and the chart rows damage_rows (hidden when unused); buttons to btnVideo and btnOK.
#include <vector>

#include "engine/Node.h"

namespace engine {
class Text;
}

class ImgSkillDamage;

class UI_End : public engine::Component {
public:
    engine::Node* img_win = nullptr;
    engine::Node* img_lose = nullptr;
    engine::Text* txt_money = nullptr;
    engine::Node* btn_video = nullptr;
    engine::Node* img_item = nullptr;
    engine::Text* txt_time = nullptr;   // time survived, mm:ss
    engine::Text* txt_kill = nullptr;   // enemies killed
    engine::Text* txt_level = nullptr;  // level reached, "Lv.N"
    engine::Text* txt_get = nullptr;    // coins collected in the battle
    std::vector<ImgSkillDamage*> damage_rows;  // best skill first

    /// Opens the screen for the result in AppGame::game_result (called by resultGame).
    void show();
    void hide();
    /// Asks for the coin video (video code 1).
    void btnVideo();
    /// The coin video was watched: the button goes and the payout becomes five times the coins.
    /// Only once per opening: a second report changes nothing.
    void videoSuccess();
    /// Recomputes the payout and its line ("+ " and the amount).
    void dealInfo();
    /// Writes the run's statistics and the damage chart.
    void dealStats();
    /// Pays, grants the first partner after a first win, clears the battle, opens the home screen.
    void btnOK();

    /// The coins a confirm pays now.
    int payout() const { return end_total; }
    int multiplier() const { return end_get_bs; }

private:
    int end_get_bs = 1;
    int end_total = 0;
};
