#pragma once
// Bomb explosion: every enemy body it touches before its animation ends is hit once.
#include <string>

#include "engine/Node.h"

namespace engine {
class Armature;
}

class EfxDanBomb : public engine::Component {
public:
    engine::Armature* efx_bomb = nullptr;
    int bomb_atk = 0;
    /// The attack skill whose blast this is (the shells), or -1 for a picked-up bomb.
    int sk_index = -1;

    void init();
    void on_trigger_enter(engine::Node& other) override;

private:
    void onComplete(const std::string& name);
};
