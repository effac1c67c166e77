#pragma once
// A falling shell: the shell drops from 6 units above its ground marker, accelerating, and lands
// 0.8 seconds later wherever it was placed; there the battle's explosion goes off with the
// shell's damage and blast scale, and the shell is gone.
//
// Template: tag "efx"; children sp_dan0 (the shell) and sp_dan1 (the ground marker).
#include "Kestrik/skills/SkillAll.h"
#include "engine/Node.h"

class EfxAtk2 : public engine::Component {
public:
    static constexpr float FALL_HEIGHT = 6.0f;
    static constexpr float FALL_TIME = 0.8f;

    engine::Node* sp_dan0 = nullptr;
    engine::Node* sp_dan1 = nullptr;

    void init(const SkillAll& t_data, int t_atk);
    /// The shell has landed: the explosion, then the shell's node goes.
    void moveOver();

    int damage() const { return atk_value; }
    float blast_scale() const { return efx_scale; }

private:
    SkillAll skill_data;
    int atk_value = 0;
    float efx_scale = 1;
    bool landed_ = false;
};
