/*
 * Turns an offer of index and level into a full skill record, shows it, and keeps it in skill_data
 * until the press. init must therefore run before btnPress, which grants whatever record is held.
 * Closing the screen after the grant is also what makes the open check reject a repeated press.
 */
#include "Kestrik/screens/BtnSkillSelect.h"

#include "Kestrik/core/AppGame.h"
#include "Kestrik/hero/SpRole.h"
#include "Kestrik/screens/ImgGameSkill.h"
#include "Kestrik/data/ResManager.h"
#include "Kestrik/skills/SkillManager.h"
#include "Kestrik/screens/UI_LevelUp.h"
#include "engine/Log.h"
#include "engine/Ui.h"

void BtnSkillSelect::init(const SkillGame& t_skill) {
    engine::log("skill_index = ", t_skill.skill_index);
    engine::log("skill_level = ", t_skill.skill_level);
    SkillManager* skills = SkillManager::Instance();
    // Returning here leaves the earlier record and texts in place.
    if (!skills) {
        engine::log("BtnSkillSelect: no SkillManager in the scene");
        return;
    }
    // Indices from BASE_SKILL_FIRST up are looked up as base skills, lower ones as attack skills:
    // 103 takes the first branch, 4 the second.
    skill_data = t_skill.skill_index >= SkillManager::BASE_SKILL_FIRST
                     ? skills->getSkillBaseData(t_skill.skill_index, t_skill.skill_level)
                     : skills->getSkillAtkData(t_skill.skill_index, t_skill.skill_level);
    if (txt_name) txt_name->text = skill_data.skill_name;
    if (txt_info) txt_info->text = skill_data.skill_info;
    if (txt_trigger) {
        txt_trigger->text = skill_data.skill_trigger;
        txt_trigger->node().set_active(!skill_data.skill_trigger.empty());
    }
    if (img_skill) {
        if (const ResManager* res = ResManager::Instance())
            img_skill->sprite = res->getSkillSprite(skill_data);
    }
    ImgGameSkill::dealStars(img_star, star_row, skill_data.sk_index, skill_data.sk_level);
}

void BtnSkillSelect::btnPress() {
    UI_LevelUp* screen = node().get_component_in_parent<UI_LevelUp>();
    // A second press that lands after the choice was made (two taps in one frame, a script)
    // must not grant twice.
    if (screen && !screen->is_open()) return;
    // The heal is applied directly and never enters the owned skill list.
    if (skill_data.sk_index == SkillManager::BASE_SKILL_HEAL) {
        if (screen && screen->sp_role) {
            screen->sp_role->heal();
        } else {
            AppGame::game_del_hp = 0;  // no hero (a bare test scene): the heal itself still holds
        }
    } else if (SkillManager* skills = SkillManager::Instance()) {
        skills->addGameSkillList(skill_data);
    }
    if (screen) screen->closeUI();
}
