/*
 * Builds the start screens and the transition panel as node trees under one canvas and stores each
 * screen's component pointer in AppGame. A builder makes the screen node, then adds pictures and
 * texts from back to front, since later siblings draw over earlier ones. Buttons are bound to the
 * screen's component by reference, so the component must exist before the bind and live as long as
 * its buttons; both sit in the same screen's tree.
 */
#include "scene/StartScreens.h"

#include "Kestrik/core/AppGame.h"
#include "Kestrik/core/UI_Change.h"
#include "Kestrik/screens/UI_Teach.h"
#include "Kestrik/screens/Logo.h"
#include "Kestrik/screens/UI_Cg.h"
#include "Kestrik/screens/UI_Cover.h"
#include "engine/Ui.h"
#include "scene/HouseLook.h"
#include "scene/UiBuild.h"

namespace content {

using namespace engine;

namespace {

// UI_Cover is added before the first bind because the button lambdas capture it. It is also handed
// the nodes of the two sound buttons, which share one position and size.
void build_cover(Node& canvas, AppGame& app) {
    Node& screen = ui_screen(canvas, "ui_cover");
    ui_image(screen, "bg", "cover/cover_bg", {0, 0}, {1080, 1920});
    ui_image(screen, "title_plate", "cover/title_plate", {0, 560}, {960, 330});
    outlined(ui_local_text(screen, "title", "末日守卫", "KESTRIK", {0, 590}, {900, 160}, 128, kGold));
    outlined(ui_local_text(screen, "subtitle", "幸存者的最后防线", "The survivors' last stand", {0, 470}, {900, 80}, 52,
                           kCream));

    auto& start = labelled(screen, "btn_start", "ui/button_primary", "开始游戏", "Start", {0, -560}, {560, 180}, 72);
    auto& cover = screen.add_component<UI_Cover>();
    start.bind([&cover](int) { cover.btnStart(); });

    // The sound switch has two looks; each one's button turns sound the other way.
    auto& on = ui_button(screen, "btn_set_on", "ui/button_round", "", {400, 820}, {160, 160});
    ui_image(on.node(), "icon", "ui/icon_sound_on", {0, 0}, {100, 100});
    // The number tells btnSet which look was pressed: 0 comes from the sound-on look and 1 from
    // the sound-off look.
    on.bind([&cover](int a) { cover.btnSet(a); }, 0);
    auto& off = ui_button(screen, "btn_set_off", "ui/button_round", "", {400, 820}, {160, 160});
    ui_image(off.node(), "icon", "ui/icon_sound_off", {0, 0}, {100, 100});
    off.bind([&cover](int a) { cover.btnSet(a); }, 1);
    cover.btn_set_on = &on.node();
    cover.btn_set_off = &off.node();

    outlined(ui_local_text(screen, "version", "v0.1 · 单机版", "v0.1 · offline", {0, -880}, {600, 60}, 40,
                           Color{1, 1, 1, 0.8f}));
    app.ui_cover = &cover;
}

// Both answers go through the one Logo::btnPress. Inside this function the local `dim` hides the
// helper of the same name that build_teach calls.
void build_logo(Node& canvas, AppGame& app) {
    Node& screen = ui_screen(canvas, "ui_logo");
    auto& dim = ui_image(screen, "dim", "", {0, 0}, {1080, 1920}, Color{0.05f, 0.04f, 0.1f, 0.72f});
    dim.stretch = true;
    dim.raycast_target = true;  // nothing under the consent screen can be pressed
    ui_image(screen, "panel", "ui/panel", {0, 40}, {940, 1240});
    outlined(ui_local_text(screen, "title", "用户协议与隐私政策", "Terms and Privacy", {0, 560}, {860, 110}, 68, kGold));
    auto& body = ui_local_text(
        screen, "body",
        "欢迎来到末日守卫！\n\n开始游戏前，请阅读并同意我们的用户协议与隐私政策。\n\n"
        "游戏进度只保存在本机。观看奖励视频时，会请求设备的广告服务；"
        "你可以随时关闭视频，只是拿不到奖励。\n\n点击“同意”即表示你已阅读并接受上述条款。",
        "Welcome to Kestrik!\n\nBefore you play, please read and accept our terms and privacy policy.\n\n"
        "Your progress is saved on this device only. Reward videos ask the device's ad service for a "
        "video; you may close one at any time, you just won't get the reward.\n\n"
        "Tap Agree to accept these terms.",
        {0, 60}, {740, 860}, 42, kInk);
    body.align = TextAlign::Left;
    auto& logo = screen.add_component<Logo>();
    auto& agree = ui_button(screen, "btn_agree", "ui/button_primary", "", {200, -460}, {380, 150});
    outlined(ui_local_text(agree.node(), "label", "同意", "Agree", {0, 4}, {360, 130}, 60));
    // 1 means agree and 0 below means decline, so the two numbers must not be swapped.
    agree.bind([&logo](int a) { logo.btnPress(a); }, 1);
    auto& decline = ui_button(screen, "btn_decline", "ui/button_secondary", "", {-200, -460}, {380, 150});
    outlined(ui_local_text(decline.node(), "label", "不同意", "Decline", {0, 4}, {360, 130}, 56));
    decline.bind([&logo](int a) { logo.btnPress(a); }, 0);
    app.ui_logo = &logo;
}

// A full-screen backdrop with three captioned pictures. No button is bound here; UI_Cg gets no
// pointers from this builder.
void build_cg(Node& canvas, AppGame& app) {
    Node& screen = ui_screen(canvas, "ui_cg");
    auto& bg = ui_image(screen, "bg", "", {0, 0}, {1080, 1920}, Color::hex(0x120f1f));
    bg.stretch = true;
    // ui_image switches raycast_target off, so the backdrop turns it on again to keep presses from
    // reaching the screens beneath.
    bg.raycast_target = true;
    // Three panels of the story stacked like a comic page.
    const char* panels[] = {"cover/cg_1", "cover/cg_2", "cover/cg_3"};
    // Captions and pictures are matched by index, so the three arrays and the loop's limit of 3
    // must change together.
    const char* zh[] = {"灾变降临，城市沦陷。", "铁匠铺的炉火仍在燃烧。", "拿起武器，守住最后的家园！"};
    const char* en[] = {"The outbreak took the city.", "The forge still burns.", "Take up arms. Hold the line!"};
    for (int i = 0; i < 3; ++i) {
        // The centres are 600, 0 and -600. At 560 high the panels leave gaps of 40, and the outer
        // edges reach 880 and -880, inside the 1920 canvas. A caption's centre is 230 below its
        // panel's, so the first lies at 370, just above that panel's lower edge at 320.
        float y = 600.0f - i * 600.0f;
        ui_image(screen, std::string("panel") + std::to_string(i), panels[i], {0, y}, {1000, 560});
        auto& t = outlined(ui_local_text(screen, std::string("caption") + std::to_string(i), zh[i], en[i],
                                         {0, y - 230}, {960, 70}, 46, kCream));
        (void)t;
    }
    app.ui_cg = &screen.add_component<UI_Cg>();
}

// The panel spans y from 670 down to -430. The button's top edge is at -480, so it stands 50 below
// the panel instead of on it.
void build_teach(Node& canvas, AppGame& app) {
    Node& screen = ui_screen(canvas, "ui_teach");
    dim(screen, 0.7f);
    ui_image(screen, "panel", "ui/panel", {0, 120}, {920, 1100});
    outlined(ui_local_text(screen, "title", "操作说明", "How to play", {0, 560}, {800, 100}, 72, kGold));
    ui_image(screen, "joystick", "cover/teach_joystick_hint", {0, 260}, {420, 420});
    // Added after the joystick picture and overlapping its upper right... so the hand is drawn
    // over it.
    ui_image(screen, "hand", "cover/teach_hand", {120, 160}, {200, 200});
    auto& body = ui_local_text(screen, "body",
                               "按住屏幕任意位置拖动，控制英雄移动。\n技能会自动释放，升级时挑选新技能。\n"
                               "坚持十分钟，击败首领即可获胜！",
                               "Touch and drag anywhere to move.\nSkills fire on their own; pick a new one at "
                               "each level.\nLast ten minutes and beat the boss to win!",
                               {0, -180}, {800, 300}, 44, kInk);
    body.line_spacing = 1.3f;
    auto& teach = screen.add_component<UI_Teach>();
    auto& ok = ui_button(screen, "btn_close", "ui/button_primary", "", {0, -560}, {460, 160});
    outlined(ui_local_text(ok.node(), "label", "知道了", "Got it", {0, 4}, {440, 140}, 64));
    ok.bind([&teach](int) { teach.btnClose(); });
    app.ui_teach = &teach;
}

}  // namespace

// The order sets the layering: the consent screen goes in after the cover and the intro so that it
// lies over both, and the tutorial lies over all three. None of them is hidden here.
void build_start_screens(Node& canvas, AppGame& app) {
    build_cover(canvas, app);
    build_cg(canvas, app);
    build_logo(canvas, app);
    build_teach(canvas, app);
}

// Sets up the same Widget and CanvasGroup as ui_screen, but by hand, because the group is needed
// here for its starting alpha and for UI_Change.
void build_transition(Node& canvas, AppGame& app) {
    Node& screen = canvas.add_child("ui_change");
    screen.add_component<Widget>().stretch = true;
    auto& group = screen.add_component<CanvasGroup>();
    // The panel starts fully transparent; otherwise its dark colour would cover the other screens
    // from the start.
    group.alpha = 0;
    auto& panel = ui_image(screen, "panel", "", {0, 0}, {1080, 1920}, Color::hex(0x0d0b16));
    // The size given above is the design size; stretching lets the panel cover the canvas at other
    // proportions too.
    panel.stretch = true;
    panel.raycast_target = true;  // presses wait until the screen is uncovered
    auto& change = screen.add_component<UI_Change>();
    change.canvasGroup = &group;
    change.showTime = 0.35f;
    app.ui_change = &change;
}

}  // namespace content
