#pragma once
// The level-up choice panel, laid out for a phone held upright: three tall choice cards, the
// owned-skill strip below them, and a dimmed backdrop that keeps touches off the battle.
namespace engine {
class Node;
class Scene;
}  // namespace engine
class UI_LevelUp;

namespace content {

/// Builds the panel under `canvas` (usually the battle screen), hidden, with its icon template
/// registered on `scene` as "levelup_skill_icon". Node paths: ui_levelup/choice_<i> (i = 0..2,
/// each with icon, name, info, trigger, stars/star_<k>), ui_levelup/owned/content.
UI_LevelUp& build_levelup_screen(engine::Scene& scene, engine::Node& canvas);

}  // namespace content
