// The map select through the real screens: the buttons' looks for each stored open state, the
// unlock that winning brings and the one a watched video brings, and the warnings that refuse a
// battle without a weapon or without hit points.
#include <gtest/gtest.h>

#include <string>

#include "GameFlowFixture.h"
#include "Kestrik/screens/UI_Map.h"
#include "Kestrik/screens/UI_Video.h"

namespace {

class UI_MapTest : public GameFlowTest {
protected:
    static std::string card(int map) { return "ui/ui_map/btn_map" + std::to_string(map); }

    /// The look of map `map`'s button: pressable, lock shown, video badge shown.
    struct Look {
        bool pressable, lock, video;
        bool operator==(const Look&) const = default;
    };
    Look look(int map) const {
        return {pressable(card(map)), shown(card(map) + "/img_lock"), shown(card(map) + "/img_video")};
    }
};

TEST_F(UI_MapTest, EachOpenStateHasItsLook) {
    struct Case {
        int state;
        Look expected;
    };
    const Case cases[] = {
        {0, {false, true, false}},  // locked: cannot be pressed at all
        {1, {true, true, true}},    // earned: the lock and the video badge
        {2, {true, false, false}},  // open
    };
    open_map_select();
    EXPECT_EQ(look(0), (Look{true, false, false})) << "map 0 is always open";
    for (const Case& c : cases) {
        AppGame::setMapOpen(1, c.state);
        AppGame::setMapOpen(2, c.state);
        map_select().dealMap();
        EXPECT_EQ(look(1), c.expected) << "state " << c.state;
        EXPECT_EQ(look(2), c.expected) << "state " << c.state;
    }
}

TEST_F(UI_MapTest, WinsMakeTheNextMapUnlockableAndTheVideoOpensIt) {
    // What a result does to maps 1 and 2, from the states before it.
    struct Case {
        int fought;
        AppGame::Result_type result;
        int map1, map2;              // before
        int want_map1, want_map2;    // after
    };
    const Case cases[] = {
        {0, AppGame::Win, 0, 0, 1, 0},   // the first win on the shelter earns the hospital
        {0, AppGame::Win, 1, 0, 1, 0},   // a second win on it changes nothing
        {0, AppGame::Win, 2, 0, 2, 0},
        {0, AppGame::Lose, 0, 0, 0, 0},  // a loss never unlocks
        {1, AppGame::Win, 2, 0, 2, 1},   // the hospital earns the gas station
        {1, AppGame::Win, 2, 2, 2, 2},
        {2, AppGame::Win, 2, 2, 2, 2},   // nothing after the last map
    };
    for (const Case& c : cases) {
        AppGame::setMapOpen(1, c.map1);
        AppGame::setMapOpen(2, c.map2);
        AppGame::game_fight_index = c.fought;
        app->resultGame(c.result);
        EXPECT_EQ(AppGame::getMapOpen(1), c.want_map1) << "map " << c.fought << " result " << c.result;
        EXPECT_EQ(AppGame::getMapOpen(2), c.want_map2) << "map " << c.fought << " result " << c.result;
        app->ui_end->hide();
    }

    // Map 1 earned: its tap offers the hospital's video; watching it opens the map at once.
    AppGame::setMapOpen(1, 1);
    AppGame::setMapOpen(2, 0);
    open_map_select();
    press(card(1));
    ASSERT_TRUE(shown("ui/ui_video"));
    EXPECT_EQ(text("ui/ui_video/txt_video"), "观看完整视频开启医院关卡？");
    EXPECT_EQ(AppGame::getMapOpen(1), 1) << "nothing before the video";
    press("ui/ui_video/btn_yes");
    const auto* call = host_.last(engine::host_method::show_reward_video);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(std::get<int>(call->args.at(0)), 5) << "the hospital's video code";
    run_frames(2);  // the host's answer arrives between frames
    EXPECT_EQ(AppGame::getMapOpen(1), 2);
    EXPECT_FALSE(shown("ui/ui_video"));
    EXPECT_EQ(look(1), (Look{true, false, false})) << "redrawn at once";
    EXPECT_FALSE(pressable(card(2))) << "the gas station is still locked";
}

TEST_F(UI_MapTest, DecliningTheVideoOrAVideoThatNeverEndsOpensNothing) {
    AppGame::setMapOpen(2, 1);
    open_map_select();
    press(card(2));
    EXPECT_EQ(text("ui/ui_video/txt_video"), "观看完整视频开启加油站关卡？");
    press("ui/ui_video/btn_no");
    EXPECT_FALSE(shown("ui/ui_video"));
    host_.clear_answers();  // from now on the host plays the video but never reports it watched
    press(card(2));
    press("ui/ui_video/btn_yes");
    run_frames(5);
    EXPECT_EQ(AppGame::getMapOpen(2), 1);
    EXPECT_TRUE(shown("ui/ui_video")) << "the question stays open";
    EXPECT_EQ(host_.count(engine::host_method::show_reward_video), 1u);
}

TEST_F(UI_MapTest, ABattleNeedsAnEquippedWeaponAndHitPoints) {
    struct Case {
        bool weapon, hit_points;
        const char* warning;  // the message shown, or null when the battle starts
    };
    const Case cases[] = {
        {false, true, "ui/ui_map_warn/txt_no_weapon"},
        {false, false, "ui/ui_map_warn/txt_no_weapon"},
        {true, false, "ui/ui_map_warn/txt_no_hp"},
        {true, true, nullptr},
    };
    AppGame::first_game = 1;
    for (const Case& c : cases) {
        ready_hero(c.weapon, c.hit_points);
        open_map_select();
        press(card(0));
        if (c.warning) {
            EXPECT_TRUE(shown(c.warning)) << c.warning;
            EXPECT_EQ(shown("ui/ui_map_warn/txt_no_weapon") + shown("ui/ui_map_warn/txt_no_hp"), 1)
                << "one message at a time";
            EXPECT_FALSE(game->node().active_in_hierarchy()) << "no battle";
            EXPECT_TRUE(shown("ui/ui_map")) << "the map select stays";
            press("ui/ui_map_warn/btn_ok");
            EXPECT_FALSE(shown("ui/ui_map_warn"));
        } else {
            EXPECT_TRUE(game->node().active_in_hierarchy());
            EXPECT_EQ(AppGame::game_fight_index, 0);
            EXPECT_FALSE(shown("ui/ui_map")) << "the map select closes into the battle";
            EXPECT_FALSE(shown("ui/ui_map_warn"));
        }
    }
}

TEST_F(UI_MapTest, APartnerMarkerShowsUntilThatPartnerIsOwned) {
    open_map_select();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(shown(card(i) + "/partner")) << i;
    AppGame::setPartnerState(0, 1);
    map_select().dealMap();
    EXPECT_FALSE(shown(card(0) + "/partner"));
    EXPECT_TRUE(shown(card(1) + "/partner"));
}

}  // namespace
