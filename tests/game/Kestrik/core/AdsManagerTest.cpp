// The survival game's video bridge in the real scene: a host answer goes to the screen of the
// latest request, the debug switch grants at once without asking the host, and every reward path
// (the revive, the end screen's x5, the home prompts 0 to 2, the map prompts 3 and 4, the
// sign-in's video card by prompt 10 and the partner's two upgrades by prompts 11 and 12) grants
// exactly once when its video is watched and nothing otherwise, with each mode of the desktop
// host, leaving the asking screen usable.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Brandor/App.h"
#include "Common/VideoStandIn.h"
#include "Kestrik/core/AdsManager.h"
#include "Kestrik/core/AppGame.h"
#include "Kestrik/screens/UI_End.h"
#include "RewardVideoFixture.h"

namespace {

class AdsManagerTest : public RewardVideoTest {
protected:
    void post_host_answer(const char* method) {
        scene_->post_message(AdsManager::node_name, method);
        run_frames(1);
    }
    bool revived() const { return !shown("ui/ui_relive") && scene_->time_scale() == 1.0f; }
};

// The revive offer and a victory's end screen both open, their two videos asked for one after
// the other before the host answers: the one answer goes to the later request's screen.
TEST_F(AdsManagerTest, AnAnswerGoesToTheScreenOfTheLatestRequest) {
    struct Case {
        const char* first;
        const char* second;
        bool end_paid_x5;
    };
    for (const Case& c : {Case{"ui/ui_relive/btn_video", "ui/ui_end/btn_video", true},
                          Case{"ui/ui_end/btn_video", "ui/ui_relive/btn_video", false}}) {
        SCOPED_TRACE(c.second);
        rebuild();
        host_.clear_answers();  // the host plays the videos and says nothing yet
        open_battle(0);
        kill_hero();
        ASSERT_TRUE(shown("ui/ui_relive"));
        AppGame::game_get_money = 20;
        AppGame::game_result = AppGame::Win;
        app->ui_end->show();
        press(c.first);
        press(c.second);
        EXPECT_EQ(AdsManager::video_index, c.end_paid_x5 ? AdsManager::VIDEO_END : AdsManager::VIDEO_RELIVE);

        post_host_answer(engine::host_callback::video_success);
        EXPECT_EQ(app->ui_end->payout(), c.end_paid_x5 ? 100 : 20);
        EXPECT_EQ(revived(), !c.end_paid_x5);
        // A skipped or unloaded video changes nothing for either screen.
        post_host_answer(engine::host_callback::video_skipped);
        post_host_answer(engine::host_callback::load_failed);
        EXPECT_EQ(app->ui_end->payout(), c.end_paid_x5 ? 100 : 20);
    }
}

TEST_F(AdsManagerTest, TheDebugSwitchGrantsAtOnceAndSendsNothing) {
    app->is_debug = true;
    host_.clear_answers();
    open_battle(0);
    kill_hero();
    host_.clear();
    press("ui/ui_relive/btn_video");
    EXPECT_TRUE(revived()) << "revived in the frame of the press";

    open_home();
    const int coins = Brandor::App::total_money;
    press("ui/ui_main/btn_main3");
    press("ui/ui_video/btn_yes");
    EXPECT_EQ(Brandor::App::total_money, coins + 500);
    EXPECT_FALSE(shown("ui/ui_video"));
    EXPECT_TRUE(host_.calls().empty()) << "no request reaches the host";
}

// A bridge that was not handed the prompt finds it on the home screen.
TEST_F(AdsManagerTest, WithoutItsOwnPromptTheBridgeAnswersTheHomeScreens) {
    AdsManager::Instance()->ui_video = nullptr;
    open_home();
    const int coins = Brandor::App::total_money;
    press("ui/ui_main/btn_main3");
    press("ui/ui_video/btn_yes");
    run_frames(1);
    EXPECT_EQ(Brandor::App::total_money, coins + 500);
    EXPECT_FALSE(shown("ui/ui_video"));
}

// ---- Every reward path with every host mode ------------------------------------------------

enum class Path { Revive, EndX5, Coins, Stats, Weapon, Hospital, GasStation, SignVideo, PartnerAttack, PartnerSpeed };

struct Watch {
    const char* name;
    engine::CommandHost::Mode mode;
    bool close_early;  // video mode: the stand-in is closed before its end
    bool grants;
};

constexpr Watch kWatches[] = {
    {"instant", engine::CommandHost::Mode::instant, false, true},
    {"video watched", engine::CommandHost::Mode::video, false, true},
    {"video closed", engine::CommandHost::Mode::video, true, false},
    {"skip", engine::CommandHost::Mode::skip, false, false},
    {"fail", engine::CommandHost::Mode::fail, false, false},
};

class RewardPaths : public AdsManagerTest, public ::testing::WithParamInterface<Path> {
protected:
    static int stat_sum() { return AppGame::value_hp + AppGame::value_atk + AppGame::value_def; }

    /// Opens the screen that asks and notes what it holds before.
    void open(Path p) {
        switch (p) {
            case Path::Revive:
                open_battle(0);
                kill_hero();
                break;
            case Path::EndX5:
                open_battle(0);
                AppGame::game_get_money = 20;
                win_battle();
                break;
            case Path::Coins:
            case Path::Stats:
            case Path::Weapon:
                open_home();
                break;
            case Path::Hospital:
            case Path::GasStation:
                AppGame::setMapOpen(map(p), 1);
                open_map_select();
                break;
            case Path::SignVideo:
                // The first day's video card, not taken yet (the store outlives a rebuild).
                AppGame::sign_video_count = 0;
                AppGame::has_sign_video = 0;
                open_home();
                press("ui/ui_main/btn_main7");
                break;
            case Path::PartnerAttack:
            case Path::PartnerSpeed:
                AppGame::setPartnerState(0, 1);
                open_home();
                press("ui/ui_main/btn_main6");
                press("ui/ui_main/ui_partner/btn_info");
                break;
        }
        ASSERT_TRUE(shown(asking_screen(p)));
        coins_ = Brandor::App::total_money;
        stats_ = stat_sum();
        weapons_ = app->weaponManager.weapon_list.size();
        atk_ = AppGame::getPartnerAtk(0);
        speed_ = AppGame::getPartnerSpeed(0);
    }
    /// The player asks for the video: the screen's video button, or the prompt's button and "yes".
    void ask(Path p) {
        switch (p) {
            case Path::Revive: return press("ui/ui_relive/btn_video");
            case Path::EndX5: return press("ui/ui_end/btn_video");
            case Path::Coins: press("ui/ui_main/btn_main3"); break;
            case Path::Stats: press("ui/ui_main/btn_main2"); break;
            case Path::Weapon: press("ui/ui_main/btn_main1"); break;
            case Path::Hospital:
            case Path::GasStation: press("ui/ui_map/btn_map" + std::to_string(map(p))); break;
            case Path::SignVideo: press("ui/ui_main/ui_sign/card_video/btn_video"); break;
            case Path::PartnerAttack: press("ui/ui_main/ui_partner/info_layer/attack/btn_atk"); break;
            case Path::PartnerSpeed: press("ui/ui_main/ui_partner/info_layer/speed/btn_speed"); break;
        }
        ask_again(p);
    }
    /// Asks again from the screen left open.
    void ask_again(Path p) {
        if (p == Path::Revive) return press("ui/ui_relive/btn_video");
        if (p == Path::EndX5) return press("ui/ui_end/btn_video");
        press("ui/ui_video/btn_yes");
    }
    /// The reward of a watched video, granted once.
    void expect_granted(Path p) {
        switch (p) {
            case Path::Revive:
                EXPECT_TRUE(revived());
                break;
            case Path::EndX5:
                EXPECT_EQ(app->ui_end->payout(), 100);
                EXPECT_FALSE(shown("ui/ui_end/btn_video"));
                break;
            case Path::Coins:
                EXPECT_EQ(Brandor::App::total_money, coins_ + 500);
                break;
            case Path::Stats:
                EXPECT_GT(stat_sum(), stats_);
                break;
            case Path::Weapon:
                EXPECT_EQ(app->weaponManager.weapon_list.size(), weapons_ + 1);
                break;
            case Path::Hospital:
            case Path::GasStation: {
                // Open, and the map select redrawn at once: no lock, no video badge.
                const std::string card = "ui/ui_map/btn_map" + std::to_string(map(p));
                EXPECT_EQ(AppGame::getMapOpen(map(p)), 2);
                EXPECT_TRUE(pressable(card));
                EXPECT_FALSE(shown(card + "/img_lock"));
                EXPECT_FALSE(shown(card + "/img_video"));
                break;
            }
            case Path::SignVideo:
                // The first day's video gift is 500 coins; the card shows it taken.
                EXPECT_EQ(Brandor::App::total_money, coins_ + 500);
                EXPECT_EQ(AppGame::has_sign_video, 1);
                EXPECT_TRUE(shown("ui/ui_main/ui_sign/card_video/img_complete"));
                break;
            case Path::PartnerAttack:
                EXPECT_EQ(AppGame::getPartnerAtk(0), atk_ + 1);
                EXPECT_EQ(AppGame::getPartnerSpeed(0), speed_);
                EXPECT_EQ(text("ui/ui_main/ui_partner/info_layer/attack/txt_value0"),
                          std::to_string(10 + 10 * (atk_ + 1)));
                break;
            case Path::PartnerSpeed:
                EXPECT_EQ(AppGame::getPartnerSpeed(0), speed_ + 1);
                EXPECT_EQ(AppGame::getPartnerAtk(0), atk_);
                EXPECT_EQ(text("ui/ui_main/ui_partner/info_layer/speed/txt_value1"),
                          std::to_string(30 + 5 * (speed_ + 1)));
                break;
        }
        if (p != Path::Revive && p != Path::EndX5) {
            EXPECT_FALSE(shown("ui/ui_video")) << "the prompt closes";
        }
    }
    static int map(Path p) { return p == Path::Hospital ? 1 : 2; }
    static const char* asking_screen(Path p) {
        switch (p) {
            case Path::Revive: return "ui/ui_relive";
            case Path::EndX5: return "ui/ui_end";
            case Path::Coins:
            case Path::Stats:
            case Path::Weapon: return "ui/ui_main";
            case Path::SignVideo: return "ui/ui_main/ui_sign";
            case Path::PartnerAttack:
            case Path::PartnerSpeed: return "ui/ui_main/ui_partner/info_layer";
            default: return "ui/ui_map";
        }
    }

    int coins_ = 0;
    int stats_ = 0;
    std::size_t weapons_ = 0;
    int atk_ = 0;
    int speed_ = 0;
};

TEST_P(RewardPaths, GrantedOnceWhenWatchedAndNothingOtherwise) {
    const Path p = GetParam();
    for (const Watch& w : kWatches) {
        SCOPED_TRACE(w.name);
        rebuild();
        use_host(w.mode);
        open(p);
        const std::string before = store();
        ask(p);
        if (w.mode == engine::CommandHost::Mode::video) {
            run_seconds(1.0f);
            ASSERT_TRUE(shown("ui/video_standin")) << "the video plays";
            EXPECT_EQ(store(), before) << "nothing before the end of the video";
            EXPECT_TRUE(shown(asking_screen(p)));
            if (w.close_early) press("ui/video_standin/btn_close");
            else run_seconds(VideoStandIn::video_seconds);
            EXPECT_FALSE(shown("ui/video_standin"));
        }
        run_frames(2);
        if (w.grants) {
            expect_granted(p);
            const std::string granted = store();
            run_seconds(1.0f);
            if (p != Path::Revive) {
                EXPECT_EQ(store(), granted) << "granted once";
            }
            expect_granted(p);
            continue;
        }
        EXPECT_EQ(store(), before) << "no stored value changes";
        EXPECT_TRUE(shown(asking_screen(p))) << "the asking screen stays";
        if (p == Path::Revive) {
            EXPECT_FALSE(revived());
        }
        if (p == Path::EndX5) {
            EXPECT_EQ(app->ui_end->payout(), 20);
        }
        if (p != Path::Revive && p != Path::EndX5) {
            EXPECT_TRUE(shown("ui/ui_video")) << "the prompt stays open";
        }
        // ... and usable: asked again of a host that grants, it grants.
        command_.set_mode(engine::CommandHost::Mode::instant);
        ask_again(p);
        run_frames(2);
        expect_granted(p);
    }
}

std::string path_name(const ::testing::TestParamInfo<Path>& i) {
    static const char* const names[] = {"Revive",   "EndX5",      "Coins",     "Stats",         "Weapon",
                                        "Hospital", "GasStation", "SignVideo", "PartnerAttack", "PartnerSpeed"};
    return names[static_cast<int>(i.param)];
}

INSTANTIATE_TEST_SUITE_P(Survival, RewardPaths,
                         ::testing::Values(Path::Revive, Path::EndX5, Path::Coins, Path::Stats, Path::Weapon,
                                           Path::Hospital, Path::GasStation, Path::SignVideo, Path::PartnerAttack,
                                           Path::PartnerSpeed),
                         path_name);

}  // namespace
