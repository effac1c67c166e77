#pragma once
// The partner dog's template, "sp_dog": the root (tag "partner") with SpDog, a static body and a
// trigger circle on the hero's contact layer that meets the enemies' hit boxes; "shadow";
// "sp_efx" with the acts "dj" (idle: a slow breath), "xz" (running: two leg frames and a hop)
// and "gj" (the bite: jaws open and a lunge, once); "efx_bite", the impact that pops where the
// jaws close, hidden until a bite.
namespace engine {
class Scene;
}

namespace content {

/// Registers "sp_dog" on `scene`. Calling it again replaces it.
void register_partner_template(engine::Scene& scene);

}  // namespace content
