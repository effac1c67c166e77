// The back key over the home screen's panels in the real scene: each panel opened by its home
// button closes with one press, as its close button would, and leaves the home screen usable; the
// partner's information panel closes before the partner screen around it.
#include <gtest/gtest.h>

#include <string>

#include "HomeFixture.h"
#include "Kestrik/core/AppGame.h"
#include "engine/Input.h"

namespace {

class BackKeyTest : public HomeTest {
protected:
    void back() {
        scene_->input().set_key(engine::Key::Escape, true);
        run_frames(1);
        scene_->input().set_key(engine::Key::Escape, false);
        run_frames(1);
    }
};

TEST_F(BackKeyTest, ClosesEachHomePanelOpenedByItsButton) {
    struct Case {
        const char* button;
        const char* panel;
    };
    constexpr Case kCases[] = {
        {"ui/ui_main/btn_main5", "ui/ui_main/ui_weapon"},
        {"ui/ui_main/btn_main6", "ui/ui_main/ui_partner"},
        {"ui/ui_main/btn_main7", "ui/ui_main/ui_sign"},
    };
    build();
    open_home();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.panel);
        press(c.button);
        ASSERT_TRUE(shown(c.panel));
        back();
        EXPECT_FALSE(shown(c.panel));
        EXPECT_TRUE(shown("ui/ui_main"));
        // Closed for good: the home's button opens it again.
        press(c.button);
        EXPECT_TRUE(shown(c.panel));
        back();
    }
}

TEST_F(BackKeyTest, ClosesThePartnerInformationBeforeThePartnerScreen) {
    AppGame::setPartnerState(0, 1);
    build();
    open_home();
    press("ui/ui_main/btn_main6");
    press("ui/ui_main/ui_partner/btn_info");
    ASSERT_TRUE(shown("ui/ui_main/ui_partner/info_layer"));
    back();
    EXPECT_FALSE(shown("ui/ui_main/ui_partner/info_layer"));
    EXPECT_TRUE(shown("ui/ui_main/ui_partner")) << "one press closes the top-most panel only";
    back();
    EXPECT_FALSE(shown("ui/ui_main/ui_partner"));
    EXPECT_TRUE(shown("ui/ui_main"));
}

// The sign-in's reward prompt sits above the panel: the key declines it first.
TEST_F(BackKeyTest, ClosesTheSignInPromptBeforeThePanel) {
    build();
    open_home();
    press("ui/ui_main/btn_main7");
    press("ui/ui_main/ui_sign/card_video/btn_video");
    ASSERT_TRUE(shown("ui/ui_video"));
    back();
    EXPECT_FALSE(shown("ui/ui_video"));
    EXPECT_TRUE(shown("ui/ui_main/ui_sign"));
    EXPECT_TRUE(shown("ui/ui_main/ui_sign/card_video/btn_video")) << "declined: nothing taken";
}

}  // namespace
