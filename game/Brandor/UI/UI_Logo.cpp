/*
 * Stores consent before calling initGameSDK, so code that reads the flag from then on sees 1;
 * declining requests a quit.
 */
#include "Brandor/UI/UI_Logo.h"

#include "Brandor/Manager/AdsManager.h"
#include "Common/HostActivity.h"
#include "engine/Scene.h"

namespace Brandor {

void UI_Logo::btnPress(int index) {
    if (index == 1) {
        AdsManager::has_agree = 1;
        node().set_active(false);
        HostActivity::initGameSDK(scene());
    } else if (index == 0) {
        scene().request_quit();
    }
}

}  // namespace Brandor
