#pragma once
// The daily sign-in panel over the home screen: two cards (ImgDaySign), the normal reward of the
// current sign-in day and the bonus one taken by watching a reward video. Once a calendar day
// each card can be taken; the home screen's day rollover (AppGame::resetDay) moves a taken card
// on to its next day, up to SIGN_MAX days.
//
// Builder wires: img_day_sign (the cards); the close button to btnClose. Optional: txt_tomorrow
// (the note that the next day brings the next gifts, shown while the sign-in runs).
#include <vector>

#include "engine/Node.h"

class ImgDaySign;

class UI_Sign : public engine::Component {
public:
    std::vector<ImgDaySign*> img_day_sign;
    engine::Node* txt_tomorrow = nullptr;

    /// Shows the panel, draws every card (dealUI) and logs both counts.
    void show();
    /// Draws every card (init) and shows txt_tomorrow while the sign-in runs.
    void dealUI();
    /// Refreshes the home screen's badges (dealNewPoint) and hides the panel.
    void btnClose();

    /// Whether a reward of the sign-in is still to be taken today: the sign-in runs (normal count
    /// below SIGN_MAX) and the normal reward, or the video reward of a day the video card still
    /// has, is not taken. The home screen's sign-in button shows its dot while this holds.
    static bool canSignToday();
};
