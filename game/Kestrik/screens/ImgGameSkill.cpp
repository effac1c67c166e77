/*
 * Keeps a copy of an owned skill's record, draws its name and picture from it, and turns the
 * skill's level into visible stars.
 */
#include "Kestrik/screens/ImgGameSkill.h"

#include "Kestrik/data/ResManager.h"
#include "Kestrik/skills/SkillManager.h"
#include "engine/Ui.h"

void ImgGameSkill::init(const SkillAll& t_data) {
    skill_data = t_data;
    if (txt_name) txt_name->text = skill_data.skill_name;
    if (img_skill) {
        if (const ResManager* res = ResManager::Instance())
            img_skill->sprite = res->getSkillSprite(skill_data);
    }
    dealStars(img_star, star_row, skill_data.sk_index, skill_data.sk_level);
}

void ImgGameSkill::dealStars(const std::vector<engine::Node*>& stars, engine::Node* row, int sk_index,
                             int sk_level) {
    const bool no_stars =
        sk_index == SkillManager::BASE_SKILL_HEAL || sk_level == SkillManager::ATK_ADVANCED_LEVEL;
    // The row goes too, since its empty frames would otherwise stay on show.
    if (row) row->set_active(!no_stars);
    for (std::size_t i = 0; i < stars.size(); ++i) {
        if (!stars[i]) continue;
        // Level 2 lights stars 0, 1 and 2, three in all.
        stars[i]->set_active(!no_stars && static_cast<int>(i) <= sk_level);
    }
}
