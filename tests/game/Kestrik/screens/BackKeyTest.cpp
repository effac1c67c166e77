// The back key over the home screen's panels in the real scene: each panel opened by its home
// button closes with one press, as its close button would, and leaves the home screen usable; a
// panel opened over another one closes first.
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

// A panel opened over another one (the partner's information over the partner screen, the
// sign-in's reward prompt over its panel) goes first: one press closes the top-most only, the next
// the one under it.
TEST_F(BackKeyTest, ClosesTheTopPanelBeforeTheOneUnderIt) {
    struct Case {
        const char* name;
        const char* open[2];  // the home button of the lower panel, the button on it that opens the top one
        const char* top;
        const char* under;
        const char* kept;  // shown again once the top one is declined (nothing taken), or null
    };
    constexpr Case kCases[] = {
        {"partner information", {"ui/ui_main/btn_main6", "ui/ui_main/ui_partner/btn_info"},
         "ui/ui_main/ui_partner/info_layer", "ui/ui_main/ui_partner", nullptr},
        {"sign-in prompt", {"ui/ui_main/btn_main7", "ui/ui_main/ui_sign/card_video/btn_video"}, "ui/ui_video",
         "ui/ui_main/ui_sign", "ui/ui_main/ui_sign/card_video/btn_video"},
    };
    AppGame::setPartnerState(0, 1);  // the dog owned, so its information can open
    build();
    open_home();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        press(c.open[0]);
        press(c.open[1]);
        ASSERT_TRUE(shown(c.top));
        back();
        EXPECT_FALSE(shown(c.top));
        EXPECT_TRUE(shown(c.under)) << "one press closes the top-most panel only";
        if (c.kept) {
            EXPECT_TRUE(shown(c.kept)) << "declined: nothing taken";
        }
        back();
        EXPECT_FALSE(shown(c.under));
        EXPECT_TRUE(shown("ui/ui_main"));
    }
}

}  // namespace
