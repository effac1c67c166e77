// The shuffle utility and the screen transition.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "AppSceneFixture.h"

namespace {

// Fifty shuffles of eight distinct elements, each compared in three ways: the argument stays as it
// was, sorting the result gives the original back (so nothing is lost, doubled or invented), and
// at least one result differs from the input. A single shuffle may rightly return the input order,
// so the change is asserted over the whole loop.
TEST(RandomSortList, LeavesItsArgumentAndKeepsEveryElement) {
    engine::shared_random().seed(7);
    EXPECT_TRUE(AppGame::RandomSortList(std::vector<int>{}).empty());
    EXPECT_EQ(AppGame::RandomSortList(std::vector<std::string>{"only"}), std::vector<std::string>{"only"});

    const std::vector<std::string> original{"a", "b", "c", "d", "e", "f", "g", "h"};
    std::vector<std::string> list = original;
    bool some_order_changed = false;
    for (int i = 0; i < 50; ++i) {
        std::vector<std::string> shuffled = AppGame::RandomSortList(list);
        EXPECT_EQ(list, original);
        some_order_changed |= shuffled != original;
        std::sort(shuffled.begin(), shuffled.end());
        EXPECT_EQ(shuffled, original);
    }
    EXPECT_TRUE(some_order_changed);
}

// Chi-square test of uniformity: 24000 trials over 4! = 24 orders give 1000 expected per order.
// The fixed seed makes the score the same on each run, so the limit can't fail by chance now and
// then.
TEST(RandomSortList, EveryOrderOfASmallListIsEquallyLikely) {
    engine::shared_random().seed(2024);
    const std::vector<int> list{0, 1, 2, 3};  // 24 orders
    constexpr int trials = 24000;
    std::map<std::vector<int>, int> seen;
    for (int i = 0; i < trials; ++i) ++seen[AppGame::RandomSortList(list)];
    // The sum below visits just the orders that came up. One that never did would add 1000 to the
    // score but go uncounted, so it has to be ruled out first.
    ASSERT_EQ(seen.size(), 24u) << "some order never came up";
    const double expected = trials / 24.0;
    double chi2 = 0;
    for (const auto& [order, n] : seen) chi2 += (n - expected) * (n - expected) / expected;
    // 23 degrees of freedom: the 99.99th percentile is about 52; a biased shuffle (swapping with
    // any position instead of the ones not yet fixed) scores in the hundreds here.
    EXPECT_LT(chi2, 60.0);
}

// Two lists are drawn per seed, so the second comparison also shows that the first shuffle leaves
// the generator in the same state each time.
TEST(RandomSortList, ASeededRunReplaysTheSameOrders) {
    const std::vector<int> list{1, 2, 3, 4, 5, 6, 7, 8, 9};
    engine::shared_random().seed(99);
    auto a = AppGame::RandomSortList(list);
    auto b = AppGame::RandomSortList(list);
    engine::shared_random().seed(99);
    EXPECT_EQ(AppGame::RandomSortList(list), a);
    EXPECT_EQ(AppGame::RandomSortList(list), b);
}

class TransitionTest : public ::testing::Test {
protected:
    static constexpr float dt = 0.02f;

    void SetUp() override {
        engine::Node& panel = scene.root().add_child("change");
        change = &panel.add_component<UI_Change>();
        group = &panel.add_component<engine::CanvasGroup>();
        change->canvasGroup = group;
        // Inactive is the uncovered state that covered() reads, so each test starts with the
        // screen free.
        panel.set_active(false);
        scene.flush_awakes();
    }

    /// Steps until `done` or `limit` seconds; returns the real time that took.
    template <class F>
    float step_until(F done, float limit) {
        // The condition is checked before each frame: one that already holds returns 0 without
        // stepping, and a timeout returns about `limit`, which the callers' time checks then
        // reject. Time is counted in whole frames of 0.02 s, so 0.5 s is 25 frames.
        float t = 0;
        while (!done() && t < limit) {
            scene.frame(dt);
            t += dt;
        }
        return t;
    }

    bool covered() const { return change->node().active_self(); }

    engine::Scene scene;
    UI_Change* change = nullptr;
    engine::CanvasGroup* group = nullptr;
};

TEST_F(TransitionTest, RunsItsActionWhenCoveredEvenWithTheGameStopped) {
    scene.set_time_scale(0);
    int runs = 0;
    // Outside the alpha range, so an action that never ran can't pass for one that ran at full
    // cover.
    float alpha_at_action = -1;
    change->Show([&] {
        ++runs;
        alpha_at_action = group->alpha;
    });
    EXPECT_TRUE(covered());
    float t_action = step_until([&] { return runs > 0; }, 5);
    EXPECT_EQ(runs, 1);
    EXPECT_NEAR(t_action, 0.5f, 0.07f);
    EXPECT_FLOAT_EQ(alpha_at_action, 1.0f);
    // Counted from the action, not from Show: half a second to cover, then another half to
    // uncover.
    float t_gone = step_until([&] { return !covered(); }, 5);
    EXPECT_NEAR(t_gone, 0.5f, 0.07f);
    EXPECT_FALSE(covered());
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(scene.tweens().count(), 0u);
}

TEST_F(TransitionTest, AnInterruptedTransitionDropsItsActionAndStartsOver) {
    int first = 0, second = 0;
    change->Show([&] { ++first; });
    scene.run_frames(15, dt);  // 0.3 s: half covered
    ASSERT_GT(group->alpha, 0.05f);
    change->Show([&] { ++second; });
    EXPECT_FLOAT_EQ(group->alpha, 0.0f) << "a new transition starts from an uncovered screen";
    float t = step_until([&] { return second > 0; }, 5);
    EXPECT_NEAR(t, 0.5f, 0.07f) << "the full fade runs again";
    step_until([&] { return !covered(); }, 5);
    // Another 0.2 s after the panel has gone, to catch a dropped action that fires late.
    scene.run_frames(10, dt);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(covered());
}

TEST_F(TransitionTest, ATransitionStartedByAnActionReplacesTheOneRunningIt) {
    int inner = 0;
    // The inner Show is called from within the callback of the transition it replaces, so Show is
    // entered while that one is still being stepped.
    change->Show([&] { change->Show([&] { ++inner; }); });
    step_until([&] { return !covered(); }, 5);
    EXPECT_EQ(inner, 1);
    EXPECT_FALSE(covered());
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
}

TEST_F(TransitionTest, WithoutAnActionItOnlyFades) {
    change->Show();
    float peak = 0;
    // The cap of 100 frames, 2 s, ends the loop if the panel never hides; the last check then
    // fails instead of the test hanging.
    for (int i = 0; i < 100 && covered(); ++i) {
        scene.frame(dt);
        peak = std::max(peak, group->alpha);
    }
    EXPECT_FLOAT_EQ(peak, 1.0f);
    EXPECT_FALSE(covered());
}

}  // namespace
