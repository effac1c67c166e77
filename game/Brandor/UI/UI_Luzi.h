#pragma once
// The furnace screen over the forge main screen: for the current and the next furnace level the
// chance of every quality, and the upgrade for coins or for a watched reward video. A higher
// furnace level changes the chances of every later strike (Brandor::App::getRandomQuality). At
// the top level (shown as 9) the next level reads as reached: no next chances, no cost, no
// upgrade buttons, and no reward raises the level past the furnace table.
//
// Builder wires the fields below (null ones are skipped) and binds btnUp, btnVideo and btnClose.
// Each row of levelObj has the children "txt_name" (a Text), "img_k0/txt_value" (the chance now)
// and "img_k1/txt_value" (the chance at the next level); a row may also have "img_k1/img_up" and
// "img_k1/img_down", the arrows shown where the next level's chance rises or falls.
#include <vector>

#include "engine/Node.h"
#include "engine/Ui.h"

namespace Brandor {

class UI_Luzi : public engine::Component {
public:
    /// Number of furnace levels: 0 to MAX_LV - 1, shown as 1 to 9.
    static constexpr int MAX_LV = 9;

    // ---- Fields wired by the scene builder ----------------------------------------------------
    std::vector<engine::Text*> txt_level;  // 0 the current level, 1 the next level
    std::vector<engine::Node*> levelObj;   // one row per quality, element k for quality k
    engine::Node* btn_up = nullptr;        // upgrade for coins
    engine::Node* btn_video = nullptr;     // upgrade for a video
    engine::Text* txt_need = nullptr;      // coin cost of the next upgrade
    engine::Node* need_obj = nullptr;      // the plate that holds txt_need; hidden at the top level
    engine::Text* txt_money = nullptr;     // coins in the purse, to read against the cost
    engine::Color value_color = engine::Color::white();  // a next chance that does not rise
    engine::Color better_color = engine::Color::white();  // a next chance that rises

    // ---- Operations ---------------------------------------------------------------------------
    /// Shows the screen, then dealLuzi; the main screen's furnace button calls it.
    void show();
    /// Rewrites the level texts, every row, the cost and the buttons for the current furnace level.
    void dealLuzi();
    /// Upgrade for coins: short coins open the coin video prompt and change nothing; else the
    /// cost of the current level is paid and UpSuccess runs. Nothing at the top level.
    void btnUp();
    /// Offers the furnace video ("观看完整视频，升级防具？"); UpSuccess is its reward.
    void btnVideo();
    /// Raises the furnace level by one (never past the top), dealLuzi and the main screen's
    /// texts, toast "升级成功".
    void UpSuccess();
    /// Hides the screen and refreshes the main screen, whose furnace level text follows.
    void btnClose();

    /// True while the furnace is below its top level.
    static bool below_top();
    /// Upgrade cost of furnace level `level` from the furnace table; -1 without a readable cell.
    static int upgrade_cost(int level);
    /// Chance in percent of quality `quality` at furnace level `level`; 0 without a readable cell.
    static float chance(int level, int quality);
};

}  // namespace Brandor
