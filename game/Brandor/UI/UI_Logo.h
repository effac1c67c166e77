#pragma once
// The forge's consent screen. Accepting stores the shared consent flag, hides the screen and
// asks the host to start its advertising service; declining quits the application.
//
// Builder binds the buttons to btnPress(1 accept, 0 decline).
#include "engine/Node.h"

namespace Brandor {

class UI_Logo : public engine::Component {
public:
    /// 1: has_agree = 1, hide, "initGameSDK" (a failed call is ignored). 0: quit. Other: nothing.
    void btnPress(int index);
};

}  // namespace Brandor
