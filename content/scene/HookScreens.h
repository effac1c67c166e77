#pragma once
// Screens whose full form comes later: the home screen, the battle end, pause, revive, toast and
// reward screens. Each is built with its component so that the flow between screens runs; the
// home screen goes back to the forge hub or into battle the way the hub's bar does.
namespace engine {
class Node;
}
class AppGame;
namespace Brandor {
class App;
}

namespace content {

void build_hook_screens(engine::Node& canvas, AppGame& app, Brandor::App& forge);
/// The end, pause, revive and toast boxes sit above the battle; built after it.
void build_battle_boxes(engine::Node& canvas, AppGame& app);

}  // namespace content
