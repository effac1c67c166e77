#pragma once
// One-shot animation effect. When its animation `str_efx` completes: a death effect runs the win
// test, a birth effect creates its enemy where it played, and the effect removes itself.
#include <string>

#include "engine/Node.h"

namespace engine {
class Armature;
}

class Efx : public engine::Component {
public:
    engine::Armature* sp_efx = nullptr;
    std::string str_efx;  // the animation to play; "efx_born" and "efx_dead" have duties
    int born_index = 0;   // birth effect: the kind of enemy to create, 0 to 12

    void init();

private:
    void onComplete(const std::string& name);
};
