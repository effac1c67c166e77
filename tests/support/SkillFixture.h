#pragma once
// A bare scene for the skill model and the level-up panel: the table loader holding the shipped
// skill tables, SkillManager, ResManager with the shipped sprite tables, and the level-up panel
// built by its real builder on a canvas. No battle: the panel's heal and hero hooks fall back to
// the process-wide values.
#include <gtest/gtest.h>

#include "KestrikFixture.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Kestrik/core/AppGame.h"
#include "Kestrik/data/CsvManager.h"
#include "Common/table/CsvTable.h"
#include "Kestrik/data/ResManager.h"
#include "Kestrik/skills/SkillManager.h"
#include "Kestrik/screens/UI_LevelUp.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Ui.h"
#include "scene/LevelUpScreen.h"
#include "scene/ResTables.h"

inline std::filesystem::path skill_content_dir() {
    return std::filesystem::path(KESTRIK_CONTENT_DIR);
}

class SkillSceneTest : public KestrikTest {
protected:
    static constexpr float dt = 0.02f;

    void SetUp() override {
        KestrikTest::SetUp();
        engine::shared_random().seed(20240611);
    }
    void TearDown() override { scene.reset(); }

    /// Builds the scene; the tables of the language `english` picks.
    void build(bool english = false) {
        AppGame::language_english = english;
        scene = std::make_unique<engine::Scene>();
        engine::Node& root = scene->root();
        csv = &root.add_child("csv").add_component<CsvManager>();
        const auto tables = skill_content_dir() / "tables" / "kestrik";
        csv->skill_atk_data = CsvTable::load(tables / (english ? "skill_atk_en.csv" : "skill_atk.csv"));
        csv->skill_base_data = CsvTable::load(tables / (english ? "skill_base_en.csv" : "skill_base.csv"));
        skills = &root.add_child("skills").add_component<SkillManager>();
        res = &content::build_res_manager(root);
        engine::Node& canvas = root.add_child("ui");
        canvas.add_component<engine::Canvas>();
        levelup = &content::build_levelup_screen(*scene, canvas);
        scene->flush_awakes();
    }

    /// Owns `index` at `level`, as a level-up grant would.
    void own(int index, int level) {
        skills->addGameSkillList(index >= SkillManager::BASE_SKILL_FIRST
                                     ? skills->getSkillBaseData(index, level)
                                     : skills->getSkillAtkData(index, level));
    }
    /// Owns every skill at its cap (attack skills advanced, base skills at 3), except those in
    /// `except`, which stay unowned.
    void own_everything_capped(const std::vector<int>& except = {}) {
        auto skipped = [&](int i) { return std::find(except.begin(), except.end(), i) != except.end(); };
        for (int i = 0; i < SkillManager::ATK_SKILL_COUNT; ++i)
            if (!skipped(i)) own(i, SkillManager::ATK_ADVANCED_LEVEL);
        for (int i = SkillManager::BASE_SKILL_FIRST; i <= SkillManager::BASE_SKILL_LAST; ++i)
            if (!skipped(i)) own(i, SkillManager::BASE_MAX_LEVEL);
    }

    /// Presses a button as a finger would: down and up at its centre, then one frame.
    void tap(engine::Node& button) {
        const engine::Vec2 at = engine::UiSystem::layout_of(button).center;
        scene->input().push_pointer({engine::PointerPhase::Down, at});
        scene->input().push_pointer({engine::PointerPhase::Up, at});
        scene->frame(dt);
    }

    std::unique_ptr<engine::Scene> scene;
    CsvManager* csv = nullptr;
    SkillManager* skills = nullptr;
    ResManager* res = nullptr;
    UI_LevelUp* levelup = nullptr;
};
