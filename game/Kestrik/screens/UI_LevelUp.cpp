/*
 * Runs the level-up choice. show freezes the battle, clears the buttons, then lets makeSkill fill
 * them from the SkillManager's offers and dealUI draw the owned skills. closeUI sets the game
 * speed and has the hero apply its skills. The buttons hold the offers while the panel is open, so
 * a language change redraws from them and not from a new draw.
 */
#include "Kestrik/screens/UI_LevelUp.h"

#include <algorithm>

#include "Kestrik/core/AppGame.h"
#include "Kestrik/hero/SpRole.h"
#include "Kestrik/screens/BtnSkillSelect.h"
#include "Kestrik/screens/ImgGameSkill.h"
#include "Kestrik/skills/SkillManager.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Ui.h"

void UI_LevelUp::show() {
    scene().set_time_scale(0);
    node().set_active(true);
    if (skill_content) skill_content->set_local_position({0, 0, 0});
    if (skill_scroll) skill_scroll->offset = 0;
    for (BtnSkillSelect* b : btn_skill_select)
        if (b) b->node().set_active(false);
    makeSkill();
    dealUI();
    if (as_show && AppGame::is_sound == 1) as_show->play();
}

// Only turns buttons on, so the caller must hide them all first, as show does; otherwise a shorter
// offer list would leave an older choice on screen.
void UI_LevelUp::makeSkill() {
    SkillManager* skills = SkillManager::Instance();
    if (!skills) {
        engine::log("UI_LevelUp.makeSkill: no SkillManager in the scene");
        return;
    }
    skills->makeSkill();
    const auto& offers = skills->lvup_skill_list;
    const int count = std::min(MAX_CHOICES, static_cast<int>(offers.size()));
    for (int i = 0; i < count; ++i) {
        BtnSkillSelect* b = btn_skill_select[static_cast<std::size_t>(i)];
        if (!b) continue;
        b->node().set_active(true);
        b->init(offers[static_cast<std::size_t>(i)]);
    }
}

void UI_LevelUp::dealUI() {
    if (!skill_content) return;
    std::vector<ImgGameSkill*> old;
    skill_content->get_components_in_children(old, true);
    // The search above includes inactive icons, so none is left behind to overlap the new row.
    for (ImgGameSkill* icon : old) icon->node().destroy();

    const SkillManager* skills = SkillManager::Instance();
    if (!skills || !unitClone) return;
    int i = 0;
    for (const SkillAll& owned : skills->game_skill_list) {
        const engine::Vec3 pos{unit_origin.x + unit_spacing * static_cast<float>(i), unit_origin.y, 0};
        engine::Node& n = scene().instantiate(unitClone, *skill_content, pos);
        n.set_active(true);
        if (ImgGameSkill* icon = n.get_component<ImgGameSkill>()) icon->init(owned);
        ++i;
    }
    if (skill_scroll) {
        // With the default spacing of 160, three icons sit at x = 0, 160 and 320 from the origin,
        // and the content is 480 long.
        skill_scroll->content_length = unit_spacing * static_cast<float>(i);
        skill_scroll->apply();
    }
}

void UI_LevelUp::closeUI() {
    // The battle runs on unless a box that holds it still is open too.
    const AppGame* app = AppGame::Instance();
    scene().set_time_scale(app && app->battleHeld() ? 0 : 1);
    node().set_active(false);
    if (sp_role) sp_role->initGameSkill();
}

void UI_LevelUp::dealLanguage() {
    if (!is_open()) return;
    // Calling makeSkill here would build new offers; the level and index held by each button keep
    // the choice unchanged.
    for (BtnSkillSelect* b : btn_skill_select)
        if (b && b->node().active_self()) b->init(SkillGame{b->data().sk_level, b->data().sk_index});
    dealUI();
}

bool UI_LevelUp::is_open() const {
    return node().active_self();
}

int UI_LevelUp::shown_choice_count() const {
    int n = 0;
    for (const BtnSkillSelect* b : btn_skill_select)
        if (b && b->node().active_self()) ++n;
    return n;
}

std::vector<ImgGameSkill*> UI_LevelUp::shown_icons() const {
    std::vector<ImgGameSkill*> all, live;
    if (skill_content) skill_content->get_components_in_children(all, true);
    // A destroyed icon can still be found among the children, so it is filtered out here.
    for (ImgGameSkill* icon : all)
        if (!icon->node().destroyed()) live.push_back(icon);
    return live;
}
