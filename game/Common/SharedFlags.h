#pragma once
// The stored flags both games read and write: the sound switch and the player's consent. Each
// game names them as its own fields (AppGame::is_sound, ...); these are the one definition.
#include "Common/StoredInt.h"

struct SharedFlags {
    static constexpr StoredInt is_sound{"is_sound", 1};    // 1: sounds play; 0: silent
    static constexpr StoredInt has_agree{"has_agree", 0};  // 1 once the consent screen is accepted
};
