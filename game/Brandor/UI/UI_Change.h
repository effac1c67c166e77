#pragma once
// The forge's screen transition: the same full-screen fade as the survival game's
// (Common/ScreenFade.h).
#include "Common/ScreenFade.h"

namespace Brandor {

class UI_Change : public ScreenFade {};

}  // namespace Brandor
