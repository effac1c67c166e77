#pragma once
// One choice of the level-up screen: the offered skill's picture, name, description, the yellow
// line naming what a first pick unlocks, and its stars. A press grants it (or, for the full heal,
// heals the hero) and closes the screen.
//
// Builder wires: img_skill, img_star (filled stars), star_row (optional), txt_name, txt_info,
// txt_trigger (yellow; hidden when the offer has no trigger line); the node's Button is bound to
// btnPress.
#include <vector>

#include "Kestrik/skills/SkillAll.h"
#include "Kestrik/skills/SkillGame.h"
#include "engine/Node.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class BtnSkillSelect : public engine::Component {
public:
    engine::Image* img_skill = nullptr;
    std::vector<engine::Node*> img_star;
    engine::Node* star_row = nullptr;
    engine::Text* txt_name = nullptr;
    engine::Text* txt_info = nullptr;
    engine::Text* txt_trigger = nullptr;

    /// Shows one offer: builds the record it would grant.
    void init(const SkillGame& t_skill);
    /// The click handler.
    void btnPress();
    /// The record this button grants.
    const SkillAll& data() const { return skill_data; }

private:
    SkillAll skill_data;
};
