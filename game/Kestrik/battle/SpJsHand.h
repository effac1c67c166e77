#pragma once
// A ground hand: plays "chx" (appearing) then "dj" (staying), then removes itself. Hurts the hero
// once for every contact that begins.
#include <string>

#include "engine/Node.h"

namespace engine {
class Armature;
}

class SpJsHand : public engine::Component {
public:
    engine::Armature* sp_efx = nullptr;
    int hand_atk = 0;

    void init(int t_atk);
    void on_trigger_enter(engine::Node& other) override;

private:
    void onComplete(const std::string& name);
};
