#pragma once
// The whole game scene opened on a battle as `kestrik --headless --battle N` does, with one of the
// scripts under tests/scripts ready to drive it frame by frame like the app.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Kestrik/core/AppGame.h"
#include "KestrikFixture.h"
#include "TempData.h"
#include "WholeGame.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Script.h"
#include "scene/GameScene.h"

class QuickBattle : public KestrikTest {
protected:
    static constexpr float dt = 1.0f / 60.0f;  // the app's headless frame

    void TearDown() override {
        scene_.reset();
        data_.reset();
    }

    /// Builds the game on `map` with the generator seeded, loads `script_name` and runs the first
    /// frame, in which the start-up hooks open the battle (the app's scripts start after it too).
    /// `gear`, when given, replaces the starter set the hero takes its attack, hit points and
    /// defence from (as a forge would).
    engine::ScriptRunner open(int map, std::uint64_t seed, const std::string& script_name,
                              std::optional<AppGame::HeroStats> gear = std::nullopt) {
        data_.emplace("quick_battle");
        engine::shared_random().seed(seed);
        content::GameSetup setup = whole_game_setup(*data_);
        setup.battle = map;
        build_whole_game(scene_, setup);
        if (gear)
            if (AppGame* app = AppGame::Instance()) app->quick_battle_stats = *gear;
        auto script = engine::ScriptRunner::load(std::filesystem::path(KESTRIK_CONTENT_DIR) / ".." / "tests" /
                                                 "scripts" / script_name);
        scene_->frame(dt);
        return script;
    }

    engine::Scene& scene() { return *scene_; }

    std::optional<TempData> data_;
    std::unique_ptr<engine::Scene> scene_;
};
