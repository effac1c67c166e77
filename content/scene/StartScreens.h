#pragma once
// The start screens: consent, cover, intro, tutorial, and the fade that covers screen changes.
namespace engine {
class Node;
}
class AppGame;

namespace content {

/// Builds the screens under `canvas` and wires them into `app`. The tutorial is built here too
/// (the battle opens it on the first battle).
void build_start_screens(engine::Node& canvas, AppGame& app);
/// The fade panel; built last so that it covers every other screen.
void build_transition(engine::Node& canvas, AppGame& app);

}  // namespace content
