#pragma once
// A strike on one enemy: the damage lands at once, the flash plays once and the strike goes when
// its animation "efx_atk5" ends, even if the enemy died meanwhile.
//
// Template: tag "efx"; sp_efx is the strike's armature, str_efx the animation it plays.
#include <string>

#include "engine/Node.h"

namespace engine {
class Armature;
}

class EfxAtk5 : public engine::Component {
public:
    engine::Armature* sp_efx = nullptr;
    std::string str_efx = "efx_atk5";

    void init(engine::Node* t_sp, int t_atk);

private:
    void onComplete(const std::string& name);
};
