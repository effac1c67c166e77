#pragma once
// Screens whose full form comes later: the forge hub, the home screen, the battle end, pause,
// revive, toast and reward screens. Each is built with its component so that the flow between
// screens runs; the hub offers the first map so that a battle can be played.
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
