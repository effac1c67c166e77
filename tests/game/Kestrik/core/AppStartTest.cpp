// Start-up and the start screens: consent, cover, intro, sound switch.
#include <gtest/gtest.h>

#include "AppSceneFixture.h"

namespace {

using AppStartTest = AppSceneTest;

// No consent is stored here, so this counts as a first run. The test follows three stages: after
// the first frame, after a second of waiting, and after accepting. Only the last may reach the
// host.
TEST_F(AppStartTest, FirstRunShowsConsentOverTheCoverAndStartsTheSdkOnlyOnAccept) {
    build();
    // Hiding the screen between the build and the first frame means that finding it shown
    // afterwards is the work of start-up, not of its initial state.
    logo->node().set_active(false);  // as authored: the consent screen starts hidden
    scene_->frame(dt);

    EXPECT_TRUE(shown(cover));
    EXPECT_TRUE(shown(logo));
    EXPECT_FALSE(shown(cg));
    EXPECT_FALSE(shown(app->ui_main));
    EXPECT_FALSE(shown(change));
    EXPECT_EQ(host_.count("initGameSDK"), 0u);
    // A fresh install stores the empty inventory during start-up.
    EXPECT_EQ(reread()->get_string("WeaponManager"), R"({"weapon_list":[]})");

    run_seconds(1);
    EXPECT_EQ(host_.count("initGameSDK"), 0u) << "nothing is sent while consent is missing";

    logo->btnPress(1);
    EXPECT_FALSE(shown(logo));
    EXPECT_EQ(host_.count("initGameSDK"), 1u);
    EXPECT_TRUE(host_.last("initGameSDK")->args.empty());
    EXPECT_EQ(reread()->get_int("has_agree"), 1);
    EXPECT_FALSE(scene_->quit_requested());
}

TEST_F(AppStartTest, DecliningConsentQuitsAndTheNextStartAsksAgain) {
    launch();
    ASSERT_TRUE(shown(logo));
    logo->btnPress(0);
    EXPECT_TRUE(scene_->quit_requested());
    EXPECT_EQ(host_.count("initGameSDK"), 0u);
    // The default of -1 tells an absent key from a stored 0, so this proves that nothing was
    // written.
    EXPECT_EQ(reread()->get_int("has_agree", -1), -1) << "declining stores nothing";

    restart();
    EXPECT_TRUE(shown(logo));
    EXPECT_EQ(host_.count("initGameSDK"), 0u);
}

TEST_F(AppStartTest, AfterConsentALaterRunSendsInitOnceWithoutTheConsentScreen) {
    launch();
    logo->btnPress(1);

    restart();
    EXPECT_FALSE(shown(logo));
    EXPECT_TRUE(shown(cover));
    run_seconds(1);
    // Accepting already sent one call in the first run, so a count of one here covers the new run
    // alone.
    EXPECT_EQ(host_.count("initGameSDK"), 1u);
}

TEST_F(AppStartTest, AFailingHostDoesNotStopStartUp) {
    // Consent is set before the launch, so start-up itself makes the host call and no button press
    // is needed.
    AppGame::has_agree = 1;
    host_.fail_method("initGameSDK", "no such method");
    engine::LogCapture log;
    launch();
    EXPECT_TRUE(shown(cover));
    // A failed call is still counted. The failure shows only in the log, and the cover is up
    // regardless.
    EXPECT_EQ(host_.count("initGameSDK"), 1u);
    EXPECT_TRUE(log.contains("initGameSDK() failed"));

    // Without any host the game starts too.
    restart();
    host_.detach();
    // Accepting is what sends the start call, so pressing it by hand takes that path with no host
    // attached.
    logo->btnPress(1);
    EXPECT_FALSE(shown(logo));
}

// Counted from the press, the swap comes at 0.5 s and the checks at 0.6, 2.6, 3.6 and 4.8 s. The
// intro's three seconds run from the swap and end at 3.5 s, between the second and third checks.
TEST_F(AppStartTest, TheIntroPlaysOnceThenStartGoesStraightToTheHub) {
    AppGame::has_agree = 1;
    launch();
    cover->btnStart();
    EXPECT_TRUE(shown(change));
    run_seconds(0.6f);  // fade in (0.5 s) done: the cover is swapped for the intro
    EXPECT_FALSE(shown(cover));
    EXPECT_TRUE(shown(cg));
    EXPECT_EQ(reread()->get_int("is_show_cg"), 0);

    run_seconds(2.0f);  // fade out, then most of the intro's three seconds
    EXPECT_TRUE(shown(cg));
    EXPECT_EQ(reread()->get_int("is_show_cg"), 0);
    EXPECT_FALSE(shown(hub));
    run_seconds(1.0f);  // three seconds are up: marked seen, and the transition starts
    EXPECT_EQ(reread()->get_int("is_show_cg"), 1);
    run_seconds(1.2f);
    EXPECT_FALSE(shown(cg));
    EXPECT_TRUE(shown(hub));
    EXPECT_FALSE(shown(change));

    restart();
    cover->btnStart();
    run_seconds(1.2f);
    EXPECT_TRUE(shown(hub));
    EXPECT_FALSE(shown(cover));
    run_seconds(4);
    EXPECT_FALSE(shown(cg)) << "the intro is seen once per installation";
}

TEST_F(AppStartTest, AnIntroCutShortPlaysAgainOnTheNextStart) {
    AppGame::has_agree = 1;
    launch();
    cover->btnStart();
    // Two seconds after the press the intro has run for about 1.5 s. The seen mark is written only
    // at its end, so the restart finds it still unset.
    run_seconds(2);  // the intro is on screen, not yet finished
    ASSERT_TRUE(shown(cg));
    restart();
    cover->btnStart();
    run_seconds(1.2f);
    EXPECT_TRUE(shown(cg));
    EXPECT_FALSE(shown(hub));
}

TEST_F(AppStartTest, TheCoverSoundSwitchFollowsTheStoredFlag) {
    AppGame::has_agree = 1;
    AppGame::is_sound = 0;
    launch();
    EXPECT_EQ(audio_.play_count("bgm"), 0u) << "with sound off the cover starts silent";
    EXPECT_FALSE(cover->btn_set_on->active_self());
    EXPECT_TRUE(cover->btn_set_off->active_self());

    // One press has three effects that must stay in step: the flag is stored, the music starts or
    // stops, and the on and off buttons trade places.
    cover->btnSet(1);
    EXPECT_EQ(reread()->get_int("is_sound"), 1);
    EXPECT_TRUE(bg->is_playing());
    EXPECT_TRUE(cover->btn_set_on->active_self());
    EXPECT_FALSE(cover->btn_set_off->active_self());

    cover->btnSet(0);
    EXPECT_EQ(reread()->get_int("is_sound"), 0);
    EXPECT_FALSE(bg->is_playing());
    EXPECT_TRUE(cover->btn_set_off->active_self());

    cover->btnSet(1);
    restart();  // sound on: the cover starts the music
    EXPECT_TRUE(bg->is_playing());
    // The switch was turned on twice before the restart, so a count of one belongs to the new run
    // and shows that the cover starts the music once.
    EXPECT_EQ(audio_.play_count("bgm"), 1u);
}

TEST_F(AppStartTest, TheTutorialFreezesTheBattleUntilClosed) {
    launch();
    // The tutorial is opened directly, without a battle, because the freeze lies in the scene's
    // time scale. Closing it must restore the scale to 1 and also store first_game.
    app->ui_teach->show();
    EXPECT_TRUE(shown(app->ui_teach));
    EXPECT_EQ(scene_->time_scale(), 0.0f);
    app->ui_teach->btnClose();
    EXPECT_FALSE(shown(app->ui_teach));
    EXPECT_EQ(scene_->time_scale(), 1.0f);
    EXPECT_EQ(reread()->get_int("first_game"), 1);
}

}  // namespace
