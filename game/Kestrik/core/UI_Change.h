#pragma once
// The survival game's screen transition: the shared full-screen fade (Common/ScreenFade.h).
#include "Common/ScreenFade.h"

class UI_Change : public ScreenFade {};
