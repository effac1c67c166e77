/*
 * Ends an effect by running a callback and hiding its node, and separately switches between
 * partner pictures.
 */
#include "Brandor/Efx/SmallEfx.h"

#include "engine/Armature.h"

namespace Brandor {

void ParEfx::start() {
    if (!armature) armature = node().get_component<engine::Armature>();
    if (armature) armature->add_complete_listener_once(this, [this](const std::string&) { OnParticleSystemStopped(); });
}

void ParEfx::init(std::function<void()> t_act) { action = std::move(t_act); }

void ParEfx::OnParticleSystemStopped() {
    // Runs while the node is still active. The action is kept afterwards, so a further stop runs
    // it again.
    if (action) action();
    node().set_active(false);
}

void SpPartner::init(int index, float t_scale) {
    // Hiding all first clears the earlier choice, even when the index is out of range.
    for (engine::Node* n : partner)
        if (n) n->set_active(false);
    if (index < 0 || static_cast<std::size_t>(index) >= partner.size() || !partner[static_cast<std::size_t>(index)])
        return;
    engine::Node& shown = *partner[static_cast<std::size_t>(index)];
    shown.set_active(true);
    shown.set_local_scale(t_scale);  // the scene is flat: both axes
}

}  // namespace Brandor
