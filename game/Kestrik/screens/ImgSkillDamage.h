#pragma once
// One row of the end screen's damage chart: a skill's icon and name, a bar as long as its share
// of the best skill's damage, and the damage in figures.
//
// Builder wires: img_skill, txt_name, img_bar (a horizontal fill) and txt_value.
#include <string>

#include "engine/Node.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

struct SkillAll;

class ImgSkillDamage : public engine::Component {
public:
    engine::Image* img_skill = nullptr;
    engine::Text* txt_name = nullptr;
    engine::Image* img_bar = nullptr;
    engine::Text* txt_value = nullptr;

    /// Shows `skill` with `damage`; the bar fills damage / max_damage (empty when max is 0).
    void init(const SkillAll& skill, long long damage, long long max_damage);
    /// 1234567890 as "1.23B", 1234567 as "1.23M", 12345 as "12.3K", below 10000 in full.
    static std::string shortNumber(long long n);
};
