#pragma once
// The sprite tables of skills and weapons (ResManager), as authored for the shipped art.
namespace engine {
class Node;
}
class ResManager;

namespace content {

/// Fills the four tables with the sprites under sprites/weapons and sprites/skills.
void fill_res_manager(ResManager& res);
/// A ResManager on a new child of `parent`, filled.
ResManager& build_res_manager(engine::Node& parent);

}  // namespace content
