/*
 * Handles the consent answer: 1 records it, hides the screen and starts the host SDK, 0 asks the
 * scene to quit, and other values do nothing.
 */
#include "Kestrik/screens/Logo.h"

#include "Common/HostActivity.h"
#include "Kestrik/core/AppGame.h"
#include "engine/Log.h"
#include "engine/Scene.h"

void Logo::btnPress(int index) {
    if (index == 1) {
        AppGame::has_agree = 1;
        node().set_active(false);
        HostActivity::initGameSDK(scene());
    } else if (index == 0) {
        engine::log("consent declined; quitting");
        scene().request_quit();
    }
}
