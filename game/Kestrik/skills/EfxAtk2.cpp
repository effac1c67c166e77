/*
 * Drops a shell onto its marker; the end of the fall calls moveOver, which sets off the blast.
 */
#include "Kestrik/skills/EfxAtk2.h"

#include "Kestrik/battle/UI_Game.h"
#include "engine/Tween.h"

void EfxAtk2::init(const SkillAll& t_data, int t_atk) {
    skill_data = t_data;
    atk_value = t_atk;
    // The table value is a percentage: 150 gives marker and blast a scale of 1.5.
    efx_scale = skill_data.skill_value[1] / 100.0f;
    landed_ = false;
    if (sp_dan1) {
        sp_dan1->set_local_scale({efx_scale, efx_scale});
        sp_dan1->set_local_position({0, 0, 0});
    }
    // With no shell to drop, the landing happens at once.
    if (!sp_dan0) {
        moveOver();
        return;
    }
    sp_dan0->set_local_scale({1, 1});
    sp_dan0->set_local_position({0, FALL_HEIGHT, 0});
    // The tween dies with the shell's node, so the handler never outlives this component.
    engine::tween_local_y(*sp_dan0, 0, FALL_TIME).set_ease(engine::Ease::InQuad).on_complete([this] { moveOver(); });
}

void EfxAtk2::moveOver() {
    // One blast per shell, however often this is called.
    if (landed_) return;
    landed_ = true;
    if (UI_Game* game = UI_Game::Instance()) game->addDanBomb(node().position(), atk_value, efx_scale, 2);  // the shells' blast
    node().destroy();
}
