// The partner screen through the real scene, opened by the home's partner button: paging within
// the three partners, the not-owned text in both languages, the information button only for an
// owned partner, the displayed values, and the two upgrades bought through their video prompts
// (granted once per watched video, nothing for a declined one).
#include <gtest/gtest.h>

#include <string>

#include "HomeFixture.h"
#include "Kestrik/screens/UI_Partner.h"

namespace {

const std::string kScreen = "ui/ui_main/ui_partner";
const std::string kInfo = kScreen + "/info_layer";
const std::string kAttack = kInfo + "/attack/txt_value0";
const std::string kSpeed = kInfo + "/speed/txt_value1";

class UI_PartnerTest : public HomeTest {
protected:
    void open_partners(bool english = false) {
        build(english);
        open_home();
        press("ui/ui_main/btn_main6");
        ASSERT_TRUE(shown(kScreen)) << "the home's partner button opens the partner screen";
        ASSERT_FALSE(shown("ui/ui_main/ui_coming"));
    }
    /// Which figure is shown, or -1 when not exactly one is.
    int figure_shown() const {
        int shown_index = -1;
        for (int i = 0; i < UI_Partner::PARTNER_COUNT; ++i)
            if (shown(kScreen + "/partner" + std::to_string(i))) {
                if (shown_index >= 0) return -1;
                shown_index = i;
            }
        return shown_index;
    }
};

TEST_F(UI_PartnerTest, TheArrowsPageWithinTheThreePartners) {
    open_partners();
    struct Step {
        const char* arrow;  // pressed before the check; null for the opening
        int shown;
        bool left, right;
    };
    const Step steps[] = {{nullptr, 0, false, true}, {"btn_right", 1, true, true}, {"btn_right", 2, true, false},
                          {"btn_left", 1, true, true}, {"btn_left", 0, false, true}};
    for (const Step& s : steps) {
        if (s.arrow) press(kScreen + "/" + s.arrow);
        EXPECT_EQ(figure_shown(), s.shown) << (s.arrow ? s.arrow : "opening");
        EXPECT_EQ(shown(kScreen + "/btn_left"), s.left) << s.shown;
        EXPECT_EQ(shown(kScreen + "/btn_right"), s.right) << s.shown;
    }
    // The arrows' handler itself never leaves 0 to 2 either.
    UI_Partner& ui = *home->ui_partner;
    ui.btnLR(0);
    EXPECT_EQ(ui.get_select_index(), 0);
    ui.btnLR(1);
    ui.btnLR(1);
    ui.btnLR(1);
    EXPECT_EQ(ui.get_select_index(), 2);

    // The panel opens on partner 0 every time, its information closed.
    press(kScreen + "/btn_close");
    EXPECT_FALSE(shown(kScreen));
    press("ui/ui_main/btn_main6");
    EXPECT_EQ(figure_shown(), 0);
    EXPECT_FALSE(shown(kInfo));
}

// A partner not owned says how to get it and has no information button; an owned one has the
// button and no text.
struct OwnedCase {
    bool english;
    int state0;  // partner 0's stored state
    int partner;
    const char* text;  // null: owned, the text is hidden
};

class PartnerOwnership : public UI_PartnerTest, public ::testing::WithParamInterface<OwnedCase> {};

TEST_P(PartnerOwnership, NotOwnedShowsHowToGetItOwnedShowsTheInformationButton) {
    const OwnedCase& c = GetParam();
    AppGame::setPartnerState(0, c.state0);
    open_partners(c.english);
    for (int i = 0; i < c.partner; ++i) press(kScreen + "/btn_right");
    ASSERT_EQ(figure_shown(), c.partner);
    if (c.text) {
        EXPECT_TRUE(shown(kScreen + "/txt_info"));
        EXPECT_EQ(text(kScreen + "/txt_info"), c.text);
        EXPECT_FALSE(shown(kScreen + "/btn_info")) << "not owned: nothing to upgrade";
    } else {
        EXPECT_FALSE(shown(kScreen + "/txt_info"));
        EXPECT_TRUE(shown(kScreen + "/btn_info"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    States, PartnerOwnership,
    ::testing::Values(OwnedCase{false, 0, 0, "通关庇护所外可获得"}, OwnedCase{true, 0, 0, "Open country can be obtained"},
                      OwnedCase{false, 1, 0, nullptr}, OwnedCase{false, 1, 1, "未开启"},
                      OwnedCase{true, 1, 2, "Unopened"}, OwnedCase{false, 0, 2, "未开启"}));

// The information panel shows 10 + 10 x attack level and 30 + 5 x speed level.
TEST_F(UI_PartnerTest, TheInformationShowsTheDisplayedValuesOfTheLevels) {
    const struct {
        int atk, speed;
        const char* attack_text;
        const char* speed_text;
    } cases[] = {{0, 0, "10", "30"}, {3, 2, "40", "40"}, {12, 9, "130", "75"}};
    AppGame::setPartnerState(0, 1);
    for (const auto& c : cases) {
        AppGame::setPartnerAtk(0, c.atk);
        AppGame::setPartnerSpeed(0, c.speed);
        open_partners();
        press(kScreen + "/btn_info");
        ASSERT_TRUE(shown(kInfo));
        EXPECT_EQ(text(kAttack), c.attack_text) << "attack level " << c.atk;
        EXPECT_EQ(text(kSpeed), c.speed_text) << "speed level " << c.speed;
        press(kInfo + "/btn_close");
        EXPECT_FALSE(shown(kInfo));
        EXPECT_TRUE(shown(kScreen));
    }
}

// Each upgrade asks its own prompt; a declined prompt changes nothing, a watched video raises
// that value by one level, once, with its toast, and the panel shows the new value.
TEST_F(UI_PartnerTest, EachUpgradeIsGrantedOnceThroughItsPrompt) {
    const struct {
        const char* button;
        const char* question;
        int video_code;
        const char* toast;
        const char* attack_after;
        const char* speed_after;
    } cases[] = {
        {"attack/btn_atk", "观看完整视频，增加伙伴攻击力10？", 11, "伙伴攻击提升成功", "20", "30"},
        {"speed/btn_speed", "观看完整视频，增加伙伴移动速度5？", 12, "伙伴速度提升成功", "20", "35"},
    };
    AppGame::setPartnerState(0, 1);
    open_partners();
    press(kScreen + "/btn_info");
    for (const auto& c : cases) {
        const int atk_before = AppGame::getPartnerAtk(0), speed_before = AppGame::getPartnerSpeed(0);
        press(kInfo + "/" + c.button);
        ASSERT_TRUE(shown("ui/ui_video")) << c.button;
        EXPECT_EQ(text("ui/ui_video/txt_video"), c.question);
        press("ui/ui_video/btn_no");
        run_frames(2);
        EXPECT_FALSE(shown("ui/ui_video"));
        EXPECT_EQ(AppGame::getPartnerAtk(0), atk_before) << "declined: " << c.button;
        EXPECT_EQ(AppGame::getPartnerSpeed(0), speed_before);
        EXPECT_FALSE(shown("ui/ui_ts"));

        const std::size_t videos = host_.count(engine::host_method::show_reward_video);
        press(kInfo + "/" + c.button);
        press("ui/ui_video/btn_yes");
        run_frames(2);  // the host's answer comes between frames
        ASSERT_EQ(host_.count(engine::host_method::show_reward_video), videos + 1);
        EXPECT_EQ(std::get<int>(host_.last(engine::host_method::show_reward_video)->args.at(0)), c.video_code);
        EXPECT_FALSE(shown("ui/ui_video"));
        ASSERT_TRUE(shown("ui/ui_ts"));
        EXPECT_EQ(text("ui/ui_ts/txt_ts"), c.toast);
        press("ui/ui_ts/btn_close");
        EXPECT_EQ(text(kAttack), c.attack_after);
        EXPECT_EQ(text(kSpeed), c.speed_after);
    }
    EXPECT_EQ(AppGame::getPartnerAtk(0), 1);
    EXPECT_EQ(AppGame::getPartnerSpeed(0), 1);

    // Stored: a later run shows the raised values.
    restart();
    press("ui/ui_main/btn_main6");
    press(kScreen + "/btn_info");
    EXPECT_EQ(text(kAttack), "20");
    EXPECT_EQ(text(kSpeed), "35");
}

TEST_F(UI_PartnerTest, TheUpgradeTextsAreEnglishWhenTheSwitchIs) {
    AppGame::setPartnerState(0, 1);
    open_partners(true);
    press(kScreen + "/btn_info");
    press(kInfo + "/speed/btn_speed");
    EXPECT_EQ(text("ui/ui_video/txt_video"),
              "Watch the complete video and increase your partner's movement speed by 5?");
    press("ui/ui_video/btn_yes");
    run_frames(2);
    EXPECT_EQ(text("ui/ui_ts/txt_ts"), "Successfully increased partner speed");
    press("ui/ui_ts/btn_close");
    press(kInfo + "/attack/btn_atk");
    press("ui/ui_video/btn_yes");
    run_frames(2);
    EXPECT_EQ(text("ui/ui_ts/txt_ts"), "Successfully increased partner attack");
}

}  // namespace
