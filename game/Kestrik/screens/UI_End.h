#pragma once
// The battle end screen. Its full form (banners, the coin video) comes with the menus; this part
// pays the coins and leads back to the home screen.
#include "engine/Node.h"

class UI_End : public engine::Component {
public:
    /// Shows the box and freezes the battle.
    void show();
    void hide();
    /// Through the transition: pays the battle's coins, gives the first partner after a first win,
    /// clears the battle and opens the home screen.
    void btnOK();
};
