#pragma once
// The home screen's partner panel. The player pages through the three partner figures; a partner
// not owned shows how to get it (only partner 0 can be won: the first victory brings it), an
// owned one has an information button that opens its attack and speed, and each value rises by
// one upgrade level per watched reward video (prompt 11 for attack, 12 for speed). The battle's
// dog reads partner 0's levels.
//
// Builder wires: partner_obj (one figure per partner), btn_left and btn_right (btnLR(0), btnLR(1)),
// btn_info (btnInfo), txt_info, info_layer with txt_value (attack, speed) and its buttons
// (btnInfoPress(0) closes, 1 and 2 ask for the attack and the speed video), the close button
// (btnClose), and ui_video, the reward prompt that asks for the videos.
#include <array>
#include <string>

#include "Common/LanguageRedraw.h"
#include "engine/Node.h"

namespace engine {
class Text;
}

class UI_Video;

class UI_Partner : public engine::Component, public LanguageRedraw {
public:
    static constexpr int PARTNER_COUNT = 3;

    std::array<engine::Node*, PARTNER_COUNT> partner_obj{};
    engine::Node* btn_left = nullptr;
    engine::Node* btn_right = nullptr;
    engine::Node* btn_info = nullptr;
    engine::Text* txt_info = nullptr;
    engine::Node* info_layer = nullptr;
    std::array<engine::Text*, 2> txt_value{};  // attack, speed
    UI_Video* ui_video = nullptr;

    /// Shows the panel on partner 0 and draws it.
    void show();
    /// Draws the selected partner: arrows within 0 to 2, its figure alone, the not-owned text or
    /// the information button, the information panel closed.
    void dealUI();
    /// 0: the previous partner, 1: the next one (never leaving 0 to 2); then dealUI.
    void btnLR(int index);
    /// Opens the information panel and fills it.
    void btnInfo();
    /// The selected partner's displayed attack and speed into txt_value.
    void dealInfo();
    /// 0: closes the information panel. 1: asks for the attack video (prompt 11). 2: asks for
    /// the speed video (prompt 12). A watched video calls videoSuccess.
    void btnInfoPress(int index);
    /// Grants the upgrade asked for: one level of attack or speed, a toast, the panel redrawn.
    void videoSuccess();
    /// Hides the panel.
    void btnClose();
    /// While shown: the not-owned text again; the partner shown and the open panel stay.
    void dealLanguage() override;

    int get_select_index() const { return select_index; }

    /// Displayed attack for upgrade level `level`: 10 + 10 * level.
    static int shownAttack(int level) { return 10 + 10 * level; }
    /// Displayed speed for upgrade level `level`: 30 + 5 * level (ten times the dog's units per
    /// second).
    static int shownSpeed(int level) { return 30 + 5 * level; }
    /// How to get partner `index` while it is not owned, in the current language.
    static std::string notOwnedText(int index);

private:
    int select_index = 0;
    int value_index = 0;  // the upgrade being bought: 0 attack, 1 speed
};
