#pragma once
// One icon of the level-up screen's strip of owned skills: picture, name and stars.
//
// Builder wires: img_skill, img_star (the filled stars, one per level), star_row (the row that
// holds them and their empty frames; optional), txt_name.
#include <vector>

#include "Kestrik/skills/SkillAll.h"
#include "engine/Node.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class ImgGameSkill : public engine::Component {
public:
    engine::Image* img_skill = nullptr;
    std::vector<engine::Node*> img_star;
    engine::Node* star_row = nullptr;
    engine::Text* txt_name = nullptr;

    /// Shows an owned skill.
    void init(const SkillAll& t_data);
    const SkillAll& data() const { return skill_data; }

    /// Star rule shared with the choice buttons: the advanced form (level 4) and the full heal
    /// show no stars at all; any other record shows star i exactly when i <= level.
    static void dealStars(const std::vector<engine::Node*>& stars, engine::Node* row, int sk_index,
                          int sk_level);

private:
    SkillAll skill_data;
};
