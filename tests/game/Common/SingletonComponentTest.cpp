/*
 * Checks that a singleton component keeps one instance per type. The first to awake takes the
 * slot; a later one has its whole node destroyed and leaves the slot alone. Destroying the holder,
 * or the scene around it, empties the slot, and the last test applies the duplicate rule to the
 * game's root.
 */
#include "Common/SingletonComponent.h"

#include <gtest/gtest.h>

#include "AppSceneFixture.h"

namespace {

class Probe : public SingletonComponent<Probe> {};

TEST(SingletonComponent, TheFirstOneWinsAndALaterOneRemovesItsOwnNode) {
    engine::Scene scene;
    EXPECT_EQ(Probe::Instance(), nullptr);
    EXPECT_FALSE(Probe::Exists());

    engine::Node& a = scene.root().add_child("a");
    Probe& first = a.add_component<Probe>();
    scene.flush_awakes();
    EXPECT_EQ(Probe::Instance(), &first);
    EXPECT_TRUE(Probe::Exists());

    engine::Node& b = scene.root().add_child("b");
    b.add_child("child");
    b.add_component<Probe>();
    scene.flush_awakes();
    EXPECT_TRUE(b.destroyed());
    EXPECT_EQ(Probe::Instance(), &first);

    scene.frame(0.02f);  // the duplicate's node goes at the end of the frame
    EXPECT_EQ(scene.root().child("b"), nullptr);
    EXPECT_EQ(Probe::Instance(), &first) << "removing the duplicate must not clear the slot";
    EXPECT_FALSE(a.destroyed());

    a.destroy();
    scene.frame(0.02f);
    EXPECT_FALSE(Probe::Exists());
    EXPECT_EQ(Probe::Instance(), nullptr);

    // With the slot free, the next one registers.
    Probe& next = scene.root().add_child("c").add_component<Probe>();
    scene.flush_awakes();
    EXPECT_EQ(Probe::Instance(), &next);
}

TEST(SingletonComponent, TheSlotIsClearedWhenTheSceneGoes) {
    {
        // The inner block ends the scene's life before the check; a slot still set after that
        // would point at a destroyed component.
        engine::Scene scene;
        scene.root().add_child("a").add_component<Probe>();
        scene.flush_awakes();
        ASSERT_TRUE(Probe::Exists());
    }
    EXPECT_FALSE(Probe::Exists());
}

using SingletonRootTest = AppSceneTest;

TEST_F(SingletonRootTest, ADuplicateRootDoesNotStartTheGameAgain) {
    AppGame::has_agree = 1;
    build();
    engine::Node& extra = scene_->root().add_child("kestrik_copy");
    extra.add_component<AppGame>();
    scene_->flush_awakes();
    EXPECT_TRUE(extra.destroyed());
    // Gives a duplicate root time to start, so a second initGameSDK call would show up in the
    // count below.
    run_seconds(0.2f);
    EXPECT_EQ(AppGame::Instance(), app);
    EXPECT_EQ(host_.count("initGameSDK"), 1u);
}

}  // namespace
