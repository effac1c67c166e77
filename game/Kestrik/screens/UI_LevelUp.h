#pragma once
// The level-up choice: a panel of the battle screen that pauses the battle (game speed 0) and
// offers one to three skills to take, with the skills already owned in a strip below. A choice
// grants the skill (or heals fully), closes the panel, resumes the battle and has the hero apply
// its skills again.
//
// Level-ups that come while the panel is open wait for it: the battle controller starts its
// showLevelUp routine for every level gained, and each waits on real frames (the game clock stands
// still meanwhile) until the panel is closed, then opens it once more.
//
// Builder wires (content/scene/LevelUpScreen): btn_skill_select (three choices), unitClone (the
// template of an owned-skill icon, with an ImgGameSkill), skill_content (the strip's content
// node), skill_scroll (its ScrollView, optional), unit_origin and unit_spacing (where icon i
// sits in skill_content: origin + i * spacing along x), as_show (level-up sound, optional). The
// game scene wires sp_role, the hero that takes the choices (none in a scene without a battle).
#include <array>
#include <vector>

#include "Common/LanguageRedraw.h"
#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace engine {
class ScrollView;
class SoundSource;
}  // namespace engine

class BtnSkillSelect;
class ImgGameSkill;
class SpRole;

class UI_LevelUp : public engine::Component, public LanguageRedraw {
public:
    static constexpr int MAX_CHOICES = 3;

    engine::Template unitClone;
    std::array<BtnSkillSelect*, MAX_CHOICES> btn_skill_select{};
    engine::Node* skill_content = nullptr;
    engine::ScrollView* skill_scroll = nullptr;
    engine::Vec2 unit_origin{0, 0};
    float unit_spacing = 160;
    engine::SoundSource* as_show = nullptr;
    SpRole* sp_role = nullptr;

    /// Opens the panel: pauses the battle, builds the offers and the owned-skill strip.
    void show();
    /// Has SkillManager build the offers and fills the first one to three choice buttons.
    void makeSkill();
    /// Rebuilds the owned-skill icons in the order the skills were gained.
    void dealUI();
    /// Hides the panel, has the hero apply its skills and resumes the battle, unless a box that
    /// holds it still (AppGame::battleHeld) is open too.
    void closeUI();

    /// While open: the choices and the owned-skill icons again from the tables of the language
    /// now; the offers stay the same skills at the same levels.
    void dealLanguage() override;

    /// The panel is shown (a pending level-up must wait).
    bool is_open() const;

    /// Choice buttons shown now.
    int shown_choice_count() const;
    /// Owned-skill icons in the strip now (not counting ones about to be removed).
    std::vector<ImgGameSkill*> shown_icons() const;
};
