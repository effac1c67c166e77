// The whole game scene started on a battle, driven by the scripted input that the app runs with
// --battle 0 --script tests/scripts/battle0.txt.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "Common/Prefs.h"
#include "Kestrik/AppGame.h"
#include "Kestrik/UI_Game.h"
#include "Kestrik/ui/SpRole.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Script.h"
#include "engine/Settings.h"
#include "scene/GameScene.h"

namespace {

// Plays one battle from start to outcome without a window and checks that the next one inherits
// nothing. The fixture supplies a private settings file and a fixed random seed; the test builds
// the scene on them, then alternates script input and frames until the script asks to quit. After
// that it refuses a revive if one is still open, starts a battle again and counts leftovers by tag
// among the direct children of each layer.
int tagged(const engine::Node* layer, std::initializer_list<const char*> tags) {
    int n = 0;
    for (const auto& c : layer->children())
        for (const char* t : tags) n += c->compare_tag(t) ? 1 : 0;
    return n;
}

class BattleScript : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folder; the
        // removal below clears what an earlier process with the same id left.
        dir_ = std::filesystem::temp_directory_path() / ("kestrik_script_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        settings_ = std::make_unique<engine::Settings>(dir_ / "settings.json");
        engine::shared_random().seed(7);
    }
    void TearDown() override {
        // The order matters: the scene was given a raw pointer to the settings, so it goes first,
        // then Prefs lets go, and only then are the settings destroyed.
        scene_.reset();
        Prefs::bind(nullptr);
        settings_.reset();
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
    std::unique_ptr<engine::Settings> settings_;
    std::unique_ptr<engine::Scene> scene_;
};

TEST_F(BattleScript, HoldingTheStickTheBattleReachesAnOutcomeAndTheNextOneStartsEmpty) {
    scene_ = std::make_unique<engine::Scene>();
    content::GameSetup setup;
    setup.content_dir = KESTRIK_CONTENT_DIR;
    setup.settings = settings_.get();
    setup.battle = 0;
    content::build_game(*scene_, setup);
    engine::Scene& scene = *scene_;

    auto script = engine::ScriptRunner::load(std::filesystem::path(KESTRIK_CONTENT_DIR) / ".." / "tests" / "scripts" /
                                             "battle0.txt");
    const float dt = 1.0f / 60.0f;  // the app's headless frame
    scene.frame(dt);                // the start-up hooks run before the script starts
    UI_Game* game = UI_Game::Instance();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->node().active_in_hierarchy()) << "--battle 0 opens the battle on the first frame";
    EXPECT_EQ(AppGame::game_fight_index, 0);

    engine::Vec3 start = game->sp_role->node().position();
    float moved = 0;
    int frames = 0;
    // The cap is 36000 frames, ten minutes of game time, so a script that never ends fails the
    // test and does not hang it.
    while (!script.finished() && !script.quit_requested() && frames < 60 * 600) {
        script.tick(scene, dt);  // throws ScriptError naming the line when a command fails
        scene.frame(dt);
        ++frames;
        // Keeps the farthest distance from the start, so a hero who walks back still counts as
        // moved.
        moved = std::max(moved, engine::distance(start.xy(), game->sp_role->node().position().xy()));
    }
    // Fails when the loop ended at the frame cap or the script ran out without asking to quit.
    EXPECT_TRUE(script.quit_requested());
    EXPECT_GT(moved, 1.0f) << "the held stick moved the hero";
    EXPECT_LT(game->GameTime, 600) << "the clock ran";
    EXPECT_NE(game->game_is_win, UI_Game::None) << "the battle is decided";
    EXPECT_EQ(game->game_is_win, UI_Game::Count) << "and handed over (revive offered or result given)";

    // Leave by refusing the revive, then open the next battle: it starts with empty layers.
    if (AppGame::game_result == AppGame::Count) game->gameRelive(false);
    EXPECT_EQ(AppGame::game_result, AppGame::Lose);
    // Without leftovers here the zero counts below would pass even if nothing were cleared.
    ASSERT_GT(tagged(game->sp_layer, {"game_enemy"}) + tagged(game->hun_layer, {"item", "efx"}), 0)
        << "the lost battle left enemies behind";
    scene.set_time_scale(1);
    AppGame::Instance()->startGame(0);
    scene.frame(dt);
    EXPECT_EQ(tagged(game->sp_layer, {"efx", "game_enemy", "js_hand", "partner"}), 0);
    EXPECT_EQ(tagged(game->bullet_layer, {"bullet"}), 0);
    EXPECT_EQ(tagged(game->hun_layer, {"item", "jianshu", "efx", "fuzhou", "js_hand", "toward"}), 0);
    EXPECT_EQ(tagged(game->num_layer, {"num"}), 0);
    EXPECT_EQ(game->game_is_win, UI_Game::None);
}

}  // namespace
