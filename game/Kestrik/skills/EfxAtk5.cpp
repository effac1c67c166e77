/*
 * Hits one enemy at once, then stays only until its flash has played.
 */
#include "Kestrik/skills/EfxAtk5.h"

#include "Kestrik/enemies/EnemyGame.h"
#include "engine/Armature.h"

void EfxAtk5::init(engine::Node* t_sp, int t_atk) {
    if (sp_efx) {
        // Registered before play, so the end of even a very short animation is heard.
        sp_efx->add_complete_listener_once(this, [this](const std::string& name) { onComplete(name); });
        sp_efx->play(str_efx, 1);
    }
    if (t_sp)
        if (EnemyGame* enemy = t_sp->get_component_in_parent<EnemyGame>()) enemy->addHit(t_atk, 0, 5);  // the strikes
    if (!sp_efx) node().destroy();  // nothing to wait for
}

void EfxAtk5::onComplete(const std::string& name) {
    // Only this animation name ends the strike, so str_efx has to match it.
    if (name == "efx_atk5") node().destroy();
}
