// The whole game scene started on a battle, driven by the scripted input that the app runs with
// --battle 0 --script tests/scripts/battle0.txt.
#include <gtest/gtest.h>

#include "QuickBattle.h"
#include "Kestrik/core/AppGame.h"
#include "Kestrik/battle/UI_Game.h"
#include "Kestrik/hero/SpRole.h"
#include "engine/Scene.h"
#include "engine/Script.h"

namespace {

// Looks only at the layer's direct children. A child adds one for each entry in tags that it
// matches, so the list must not repeat a tag.
int tagged(const engine::Node* layer, std::initializer_list<const char*> tags) {
    int n = 0;
    for (const auto& c : layer->children())
        for (const char* t : tags) n += c->compare_tag(t) ? 1 : 0;
    return n;
}

class BattleScript : public QuickBattle {};

// Script and scene advance together, frame by frame, until the script asks to quit. On the way the
// test notes the first result and the nodes alive at that moment, and afterwards checks that the
// battle opened later holds none of them.
TEST_F(BattleScript, HoldingTheStickTheBattleIsDecidedAndTheNextOneStartsEmpty) {
    auto script = open(0, 7, "battle0.txt");
    engine::Scene& scene = this->scene();
    UI_Game* game = UI_Game::Instance();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->node().active_in_hierarchy()) << "--battle 0 opens the battle on the first frame";
    EXPECT_EQ(AppGame::game_fight_index, 0);

    const engine::Vec3 start = game->sp_role->node().position();
    float moved = 0;
    bool decided = false;
    // Replaced when the result comes; the ASSERT on decided keeps -1 from passing the clock check.
    int clock_at_end = -1;
    std::vector<engine::NodeRef> left_behind;  // the decided battle's live objects
    // 60 * 60 * 30 is 108000 frames, a ceiling that ends the loop if the script never does.
    for (int frames = 0; !script.finished() && !script.quit_requested() && frames < 60 * 60 * 30; ++frames) {
        // The script goes first so that the frame after it already sees its input.
        script.tick(scene, dt);  // throws ScriptError naming the line when a command fails
        scene.frame(dt);
        // The greatest distance is kept, not the last one, because opening the next battle puts
        // the hero back at the origin.
        moved = std::max(moved, engine::distance(start.xy(), game->sp_role->node().position().xy()));
        // Only the first result counts, and the nodes are collected in that same frame, before the
        // script can open the next battle and clear them. The hero is left out because he stays
        // from battle to battle.
        if (!decided && AppGame::game_result != AppGame::Count) {
            decided = true;
            clock_at_end = game->GameTime;
            for (engine::Node* layer : {game->sp_layer, game->bullet_layer, game->hun_layer, game->num_layer})
                for (const auto& c : layer->children())
                    if (c->tag() != "game_role" && !c->destroyed()) left_behind.push_back(c.get());
        }
    }
    EXPECT_TRUE(script.quit_requested()) << "the script ran to its end";
    EXPECT_GT(moved, 5.0f) << "the held stick moved the hero";
    ASSERT_TRUE(decided) << "the battle reached a result";
    EXPECT_LT(clock_at_end, 600) << "the clock ran";
    EXPECT_FALSE(left_behind.empty()) << "the decided battle still had enemies, drops or effects";
    // A reference tests false once its node is gone, so this can be asked after the new battle has
    // opened.
    for (const engine::NodeRef& n : left_behind) EXPECT_FALSE(n) << "left over from the decided battle";

    // The script's last steps opened the next battle from the home screen.
    EXPECT_TRUE(game->node().active_in_hierarchy());
    EXPECT_EQ(game->game_is_win, UI_Game::None);
    EXPECT_EQ(AppGame::game_result, AppGame::Count);
    EXPECT_EQ(game->game_battle_step, 0);
    EXPECT_EQ(tagged(game->sp_layer, {"game_enemy", "js_hand", "partner"}), 0);
    EXPECT_EQ(tagged(game->bullet_layer, {"bullet"}), 0);
    EXPECT_EQ(tagged(game->hun_layer, {"item", "js_hand", "toward"}), 0);
}

}  // namespace
