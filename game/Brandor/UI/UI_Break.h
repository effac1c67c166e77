#pragma once
// The promotion screen over the forge main screen, opened by its promotion button at level 9 of
// a stage: the rank and level label of the current and the next stage and the cost, and the
// promotion for coins or for a watched reward video. A promotion raises the stage, starts the
// level within it again at 0 and closes the screen. At the last stage the level table holds
// there is no next stage: the screen says the top rank is reached and shows no cost and no
// promote buttons, and no reward promotes past the table.
//
// Builder wires the fields below (null ones are skipped) and binds btnBreak, btnVideo and btnClose.
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Ui.h"

namespace Brandor {

class UI_Break : public engine::Component {
public:
    // ---- Fields wired by the scene builder ----------------------------------------------------
    std::vector<engine::Text*> txt_name;   // rank names of the current and the next stage
    std::vector<engine::Text*> txt_level;  // level labels of the current and the next stage
    engine::Text* txt_need = nullptr;      // coin cost of the promotion, as the table writes it
    engine::Node* btn_break = nullptr;     // promote for coins
    engine::Node* btn_video = nullptr;     // promote for a video
    engine::Node* need_obj = nullptr;      // the plate that holds txt_need
    engine::Node* next_obj = nullptr;      // what shows the next stage (its rank, label, arrow)
    engine::Text* txt_top = nullptr;       // shown in the next stage's place at the last stage
    engine::Text* txt_money = nullptr;     // coins in the purse, to read against the cost

    // ---- Operations ---------------------------------------------------------------------------
    /// Shows the screen and fills it for the current stage; the main screen's promotion button
    /// calls it.
    void show();
    /// Rewrites the ranks, the level labels, the cost, the purse and the buttons for the current
    /// stage.
    void dealBreak();
    /// Promote for coins: short coins open the coin video prompt, change nothing and leave this
    /// screen open; else the cost is paid and breakSuccess runs. Nothing at the last stage.
    void btnBreak();
    /// Offers the promotion video ("观看完整视频，升职等级上限？"); breakSuccess is its reward.
    void btnVideo();
    /// Raises the stage by one (never past the table's last line), sets the level to 0,
    /// refreshes the main screen, hides this screen, toast "升职成功".
    void breakSuccess();
    /// Hides the screen.
    void btnClose();

    /// Number of stages the level table holds (0 without tables).
    static int stage_count();
    /// True while the table holds a line for the stage after the current one.
    static bool has_next_stage();
};

}  // namespace Brandor
