/*
 * Plays one named animation and destroys the node when that animation completes, or at once when
 * no armature can be found.
 */
#include "Brandor/Efx/Efx.h"

#include "engine/Armature.h"

namespace Brandor {

void Efx::init() {
    if (!sp_efx) sp_efx = node().get_component_in_children<engine::Armature>(true);
    if (!sp_efx) {
        node().destroy();  // nothing to wait for
        return;
    }
    sp_efx->play(str_efx, 1);
    sp_efx->add_complete_listener_once(this, [this](const std::string& name) {
        if (name == str_efx) node().destroy();
    });
}

}  // namespace Brandor
