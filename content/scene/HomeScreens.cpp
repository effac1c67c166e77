/*
 * Builds the survival game's home screen, the boxes and weapon list that open over it, and the
 * separate reward screen, then hooks them to the game. Small builders create nodes under a parent
 * and store pointers to the parts that change in components such as UI_Main, UI_Weapon, ImgWeapon
 * and UI_Get; the button lambdas just forward presses to those components. build_home_screens has
 * to run first, because it leaves the finished components in the app's ui_main and ui_get.
 * wire_home_screens reads ui_main back from there and adds the map select and the video prompt.
 * One set of button numbers runs through node names, btnMain and coming_message, and has to stay
 * in step.
 */
#include "scene/HomeScreens.h"

#include <string>
#include <vector>

#include "Brandor/App.h"
#include "Brandor/UI/UI_Main.h"
#include "Kestrik/core/AppGame.h"
#include "Kestrik/core/TxtLocal.h"
#include "Kestrik/screens/ImgWeapon.h"
#include "Kestrik/screens/UI_Get.h"
#include "Kestrik/screens/UI_Main.h"
#include "Kestrik/screens/UI_Partner.h"
#include "Kestrik/screens/UI_Video.h"
#include "Kestrik/screens/UI_Weapon.h"
#include "engine/Audio.h"
#include "engine/Scene.h"
#include "engine/Ui.h"
#include "scene/SignScreens.h"
#include "scene/PartnerScreen.h"
#include "scene/HouseLook.h"
#include "scene/UiBuild.h"

namespace content {

using namespace engine;

namespace {

// ---- Home screen geometry (canvas pixels, y up) -------------------------------------------------
constexpr float kTopY = 852;
// The caption's centre sits 100 below the button's centre, so its 52 pixel box covers 74 to 126
// below and starts right at the button's lower edge, which is at 75.
constexpr float kSideX = 420, kSideSize = 150, kSideCaption = 100;
// The centres step by 215. A caption ends 126 below its button's centre and the next button begins
// at 215 - 75 = 140, so 14 pixels stay free; a smaller step soon makes them touch.
constexpr float kSideY[3] = {600, 385, 170};
constexpr float kStatY = -120, kStatStep = 350;

/// A round side button with its icon, an optional video mark and a caption under it.
Button& side_button(Node& home, int index, const char* icon, const char* zh, const char* en, Vec2 pos,
                    bool video) {
    // The index goes into the node's name alone. The number a press sends is bound later, by the
    // loop at the end of build_main_buttons.
    Button& b = ui_button(home, "btn_main" + std::to_string(index), "ui/button_round", "", pos,
                          {kSideSize, kSideSize});
    ui_image(b.node(), "icon", icon, {0, 4}, {92, 92});
    if (video) ui_image(b.node(), "video", "forge/icon_video", {50, -48}, {70, 70});
    outlined_local(b.node(), "caption", zh, en, {0, -kSideCaption}, {230, 52}, 40).wrap = false;
    return b;
}

/// The "coming soon" box, which the home's hook fills and shows.
struct Home {
    // Both pointers stay null until build_boxes fills them. The open_later hook uses them without
    // a check, so build_boxes must run before that hook is made.
    Node* coming = nullptr;
    Text* coming_text = nullptr;
};

// The lambdas capture `ui` by reference. It names the component on the home node, not a local, so
// the buttons stay valid after this returns for as long as that component lives.
void build_top(Node& home, UI_Main& ui) {
    Node& top = ui_node(home, "top", {0, 0}, {kCanvasWidth, kCanvasHeight});
    top.get_component<Widget>()->stretch = true;
    Button& back = ui_button(top, "btn_back", "ui/button_round", "", {-452, kTopY}, {140, 140});
    ui_image(back.node(), "icon", "ui/icon_back", {0, 2}, {84, 84});
    back.bind([&ui](int) { ui.btnBack(); });

    Node& money = ui_node(top, "money", {-40, kTopY}, {420, 123});
    ui_image(money, "plate", "hud/coin_plate", {0, 0}, {420, 123});
    ui.txt_money = &outlined(ui_text(money, "txt_money", "0", {50, 2}, {300, 80}, 56));

    // The sound switch has two looks; each one's button turns sound the other way.
    Button& on = ui_button(top, "btn_set_on", "ui/button_round", "", {452, kTopY}, {140, 140});
    ui_image(on.node(), "icon", "ui/icon_sound_on", {0, 2}, {88, 88});
    // The number after the lambda is what a press passes to it: 0 from the "on" look, 1 from the
    // "off" look. Both buttons lie on the same spot, so UI_Main gets both nodes to show one at a
    // time.
    on.bind([&ui](int a) { ui.btnSet(a); }, 0);
    Button& off = ui_button(top, "btn_set_off", "ui/button_round", "", {452, kTopY}, {140, 140});
    ui_image(off.node(), "icon", "ui/icon_sound_off", {0, 2}, {88, 88});
    off.bind([&ui](int a) { ui.btnSet(a); }, 1);
    ui.btn_set_on = &on.node();
    ui.btn_set_off = &off.node();
}

// Draws the hero as plain pictures for the home screen. The build_hero that takes a Scene makes
// the battle hero instead; the parameter types tell the two apart.
void build_hero(Node& home, UI_Main& ui) {
    ui_image(home, "title_plate", "cover/title_plate", {0, 690}, {600, 206});
    outlined_local(home, "title", "幸存者营地", "Survivor Camp", {0, 704}, {520, 90}, 64, kGold);

    Node& hero = ui_node(home, "hero", {0, 0}, {kCanvasWidth, kCanvasHeight});
    hero.get_component<Widget>()->stretch = true;
    // Partners stand beside the hero once owned.
    const Vec2 partner_at[UI_Main::PARTNER_COUNT] = {{-250, 200}, {250, 200}, {-130, 140}};
    // Positions and pictures are matched by index and list three partners. If PARTNER_COUNT grew
    // without new entries here, the language would fill the rest with a zero position and a null
    // picture name.
    const char* const partner_art[UI_Main::PARTNER_COUNT] = {"partner/dog", "partner/cat", "partner/falcon"};
    for (int i = 0; i < UI_Main::PARTNER_COUNT; ++i) {
        Node& p = ui_node(hero, "partner" + std::to_string(i), partner_at[i], {200, 200});
        ui_image(p, "shadow", "hero/hero_shadow", {0, -80}, {180, 56});
        ui_image(p, "figure", partner_art[i], {0, 0}, {220, 220});
        // Slot i of main_partner is the handle for partner i, shadow and figure together, since
        // both are children of the node hidden here.
        ui.main_partner[static_cast<std::size_t>(i)] = &p;
        p.set_active(false);
    }
    ui_image(hero, "shadow", "hero/hero_shadow", {0, 118}, {300, 94});
    ui_image(hero, "figure", "hero/hero", {0, 300}, {400, 400});

    ui_image(hero, "hp_bg", "ui/bar_bg", {20, 30}, {420, 60});
    // The fill is 20 narrower and 18 lower than its backing, which leaves a rim of 10 at the ends
    // and 9 above and below. UI_Main gets no pointer to it, just to the number on top.
    ui_image(hero, "hp_fill", "ui/bar_fill_hp", {20, 30}, {400, 42});
    ui_image(hero, "hp_icon", "home/icon_hp", {-200, 30}, {92, 92});
    ui.txt_hp = &outlined(ui_text(hero, "txt_hp", "0", {20, 32}, {380, 60}, 48));
}

void build_stats(Node& home, UI_Main& ui) {
    Node& stats = ui_node(home, "stats", {0, kStatY}, {kCanvasWidth, 140});
    // The three arrays and txt_main_value share one order: 0 health, 1 attack, 2 defence.
    // Reordering one alone would put a value beside the wrong icon or label.
    const char* icons[3] = {"home/icon_hp", "home/icon_atk", "home/icon_def"};
    const char* zh[3] = {"生命", "攻击", "防御"};
    const char* en[3] = {"HP", "ATK", "DEF"};
    for (int s = 0; s < 3; ++s) {
        // Subtracting 1 centres the row: s = 0, 1, 2 gives x = -350, 0, 350. Plates are 320 wide,
        // so 30 pixels separate them.
        const float x = kStatStep * static_cast<float>(s - 1);
        Node& plate = ui_node(stats, "stat" + std::to_string(s), {x, 0}, {320, 130});
        ui_image(plate, "plate", "home/plate", {0, 0}, {320, 130});
        ui_image(plate, "icon", icons[s], {-98, 0}, {92, 92});
        outlined_local(plate, "label", zh[s], en[s], {44, 28}, {200, 48}, 40, kCream);
        ui.txt_main_value[static_cast<std::size_t>(s)] =
            &outlined(ui_text(plate, "value" + std::to_string(s), "0", {44, -24}, {200, 60}, 52));
    }
}

void build_main_buttons(Node& home, UI_Main& ui) {
    ui.txt_weapon_info = &outlined(ui_text(home, "txt_weapon_info", "", {0, -284}, {1000, 64}, 46, kGold));

    Button& draw = ui_button(home, "btn_main0", "ui/button_primary", "", {-250, -432}, {480, 200});
    ui_image(draw.node(), "icon", "home/icon_draw", {-150, 10}, {112, 112});
    outlined_local(draw.node(), "label", "抽取武器", "Draw weapon", {56, 30}, {340, 66}, 48).wrap = false;
    ui_image(draw.node(), "coin", "ui/icon_coin", {14, -38}, {54, 54});
    // The label is made from DRAW_PRICE, so changing the constant changes the shown price too.
    outlined(ui_text(draw.node(), "price", std::to_string(UI_Main::DRAW_PRICE), {86, -36}, {120, 56}, 44,
                     Color::white(), TextAlign::Left));

    Button& weapons = ui_button(home, "btn_main5", "ui/button_secondary", "", {250, -432}, {480, 200});
    ui_image(weapons.node(), "icon", "home/icon_armory", {-150, 8}, {112, 112});
    outlined_local(weapons.node(), "label", "武器库", "Weapons", {56, 8}, {300, 70}, 56);

    Button& battle = ui_button(home, "btn_main4", "ui/button_primary", "", {0, -704}, {780, 220});
    ui_image(battle.node(), "icon", "forge/icon_battle", {-220, 8}, {132, 132});
    outlined_local(battle.node(), "label", "出战", "To battle", {70, 10}, {460, 110}, 84);

    Button& free_draw =
        side_button(home, 1, "home/icon_draw", "免费武器", "Free draw", {kSideX, kSideY[0]}, true);
    Button& boost =
        side_button(home, 2, "home/icon_boost", "属性提升", "Stat boost", {kSideX, kSideY[1]}, true);
    Button& coins =
        side_button(home, 3, "home/icon_coins", "500金币", "500 coins", {kSideX, kSideY[2]}, true);
    Button& sign =
        side_button(home, 7, "home/icon_signin", "每日签到", "Daily gift", {-kSideX, kSideY[0]}, false);
    Button& partner =
        side_button(home, 6, "home/icon_partner", "伙伴", "Partners", {-kSideX, kSideY[1]}, false);
    // The marks are children of their buttons and move and hide with them; UI_Main holds their
    // nodes so that a mark can also be switched by itself.
    ui.img_partner_new =
        &ui_image(partner.node(), "img_partner_new", "home/badge_new", {52, 52}, {56, 56}).node();
    ui.img_sign_new = &ui_image(sign.node(), "img_sign_new", "sign/dot", {54, 54}, {56, 56}).node();

    int index = 0;
    // The order of this list sets the numbers: draw 0, free draw 1, boost 2, coins 3, battle 4,
    // weapons 5, partner 6, sign 7. Add new buttons at the end. One inserted before boost would
    // make boost send 3, which coming_message answers with the text about coins.
    for (Button* b : {&draw, &free_draw, &boost, &coins, &battle, &weapons, &partner, &sign})
        b->bind([&ui](int i) { ui.btnMain(i); }, index++);
}

/// A box over the home screen: dim, panel, icon, title, a text and one button.
Node& box(Node& home, const std::string& name, const char* icon, const char* zh, const char* en, Text*& text,
          Button*& ok) {
    // `text` and `ok` are references to the caller's own pointers, set below so that the caller
    // can fill the text and bind the button. Hiding the finished box is also left to the caller.
    Node& screen = dimmed(home, name);
    ui_image(screen, "panel", "ui/panel", {0, 40}, {900, 760});
    ui_image(screen, "icon_bg", "ui/button_round", {0, 300}, {170, 170});
    ui_image(screen, "icon", icon, {0, 304}, {110, 110});
    outlined_local(screen, "title", zh, en, {0, 170}, {820, 100}, 68, kGold);
    text = &outlined(ui_text(screen, "text", "", {0, 20}, {780, 170}, 44));
    ok = &ui_button(screen, "btn_ok", "ui/button_primary", "", {0, -220}, {440, 160});
    outlined_local(ok->node(), "label", "知道了", "OK", {0, 6}, {420, 140}, 60);
    return screen;
}

void build_boxes(Node& home, UI_Main& ui, Home& h) {
    Text* warn_text = nullptr;
    Button* warn_ok = nullptr;
    Node& warn =
        box(home, "ui_warn", "home/icon_warn", "还没有装备武器", "No weapon equipped", warn_text, warn_ok);
    // The warning's text is fixed, so TxtLocal holds it in both languages. The "coming soon" text
    // has no such component because open_later writes it anew at each opening.
    auto& warn_local = warn_text->node().add_component<TxtLocal>();
    warn_local.txt_local = warn_text;
    warn_local.str_ch = "打开武器库，选一把武器装备后再出战。";
    warn_local.str_en = "Open the weapons, pick one and equip it before the battle.";
    // Sets the text for the current language right away, so it is right without waiting for
    // TxtLocal.
    warn_text->text = AppGame::language_english ? warn_local.str_en : warn_local.str_ch;
    warn_ok->bind([&ui](int) { ui.btnWarn(); });
    ui.ui_warn = &warn;
    warn.set_active(false);

    Button* coming_ok = nullptr;
    Node& coming =
        box(home, "ui_coming", "home/icon_coming", "敬请期待", "Coming soon", h.coming_text, coming_ok);
    // Capturing `coming` by reference refers to the node itself, not to the local name, so the
    // lambda still works after build_boxes has returned.
    coming_ok->bind([&coming](int) { coming.set_active(false); });
    h.coming = &coming;
    ui.ui_coming = &coming;
    coming.set_active(false);
}

/// What the "coming soon" box says for a home button whose screen is not built yet.
const char* coming_message(int index) {
    // The language is read on every call, so a switch made while the game runs shows at the next
    // opening.
    const bool en = AppGame::language_english;
    switch (index) {
        case 1:
            return en ? "Free weapons for watching a video are on their way."
                      : "看视频领免费武器，即将开放。";
        case 2:
            return en ? "Stat boosts for watching a video are on their way." : "看视频提升属性，即将开放。";
        case 3:
            return en ? "Coins for watching a video are on their way." : "看视频领金币，即将开放。";
        case 7:
            return en ? "The daily gift opens soon." : "每日签到即将开放。";
        default:
            // Numbers other than 1, 2, 3 and 7 have no message of their own, yet open_later shows
            // the box for them all the same.
            return "";
    }
}

// ---- Weapon screen ----------------------------------------------------------------------------
constexpr float kCardW = 440, kCardH = 390;
// The list runs from y 648 down to -668. That fits between the hint, whose box ends at 666, and
// the equip button, whose top edge is at -697; a taller list would run into them.
constexpr float kListW = 940, kListH = 1316, kListY = -10;
// Rows of cards step so that the fourth row peeks out of the list: there is more below.
constexpr float kCardStepX = 460, kCardStepY = 405;

// Fills the root node of one weapon card. It is registered as a template, so it sets up just the
// parts and their pointers in ImgWeapon; the weapon itself is not known here.
void build_card(Node& root) {
    root.add_component<Widget>().size = {kCardW, kCardH};
    auto& card = root.add_component<ImgWeapon>();
    card.frame_sprites = card_sprites();
    card.img_frame = &ui_image(root, "frame", "home/card_0", {0, 0}, {kCardW, kCardH});
    card.img_wp = &ui_image(root, "img_wp", "", {0, 66}, {224, 224});
    star_row(root, {0, -92}, 46, card.img_star);
    card.txt_wp = &outlined(ui_text(root, "txt_wp", "", {0, -150}, {400, 60}, 46));
    // Badge and label share this node, so switching img_equip shows or hides both.
    Node& equip = ui_node(root, "img_equip", {-78, 152}, {250, 84});
    ui_image(equip, "badge", "home/equip_badge", {0, 0}, {250, 84});
    outlined_local(equip, "label", "已装备", "Equipped", {26, 2}, {190, 56}, 40).wrap = false;
    card.img_equip = &equip;
    // The selection picture is 30 larger than the card each way, so a 15 pixel rim stands out
    // around the frame.
    card.img_select =
        &ui_image(root, "img_select", "home/card_select", {0, 0}, {kCardW + 30, kCardH + 30}).node();
    root.add_component<Button>().bind([&card](int) { card.btnPress(); });
}

// Returns the component with its screen still showing; build_home_screens hides it after the
// awakes have been flushed.
UI_Weapon& build_weapon_screen(Scene& scene, Node& home) {
    Node& screen = dimmed(home, "ui_weapon", 0.6f);
    auto& ui = screen.add_component<UI_Weapon>();
    ui_image(screen, "panel", "home/panel_tall", {0, 0}, {1020, 1800});
    outlined_local(screen, "title", "武器库", "Weapons", {0, 790}, {700, 110}, 80, kGold);
    outlined_local(screen, "hint", "选中一把武器，装备后带进战斗", "Pick a weapon and equip it for battle",
               {0, 694}, {900, 56}, 40, kCream);
    Button& close = ui_button(screen, "btn_close", "ui/button_round", "", {410, 790}, {130, 130});
    ui_image(close.node(), "icon", "ui/icon_close", {0, 2}, {78, 78});
    close.bind([&ui](int) { ui.btnClose(); });

    Node& list = ui_node(screen, "list", {0, kListY}, {kListW, kListH});
    // The list's own backing takes the pointer between the cards, so a drag there scrolls too.
    Image& backing = ui_image(list, "bg", "", {0, 0}, {kListW, kListH}, Color{0, 0, 0, 0});
    backing.raycast_target = true;
    auto& scroll = list.add_component<ScrollView>();
    // The cards' parent starts at the size of the list. Both the scroll view and UI_Weapon get
    // this same node, so the cards placed in it are what scrolls.
    Node& content = ui_node(list, "content", {0, 0}, {kListW, kListH});
    scroll.content = &content;
    ui.wp_scroll = &scroll;
    ui.wp_content = &content;
    ui.unitClone = scene.register_template("home_weapon_card", build_card);
    ui.columns = 2;
    ui.unit_spacing = {kCardStepX, kCardStepY};
    // Centre of the first card, measured from the content's centre: x = -230, so two columns 460
    // apart sit evenly at -230 and 230. y = 658 - 202.5 - 10 = 445.5, which puts the card's top
    // edge at 640.5, 17.5 below the list's.
    ui.unit_origin = {-kCardStepX / 2, kListH / 2 - kCardStepY / 2 - 10};
    ui.txt_empty = &outlined_local(screen, "txt_empty", "还没有武器\n回营地抽一把吧！",
                               "No weapons yet.\nDraw one at the camp!", {0, 100}, {800, 200}, 52)
                        .node();

    Button& equip = ui_button(screen, "btn_equip", "ui/button_primary", "", {0, -782}, {560, 170});
    outlined_local(equip.node(), "label", "装备", "Equip", {0, 6}, {540, 150}, 68);
    equip.bind([&ui](int) { ui.btnEquip(); });
    ui.btn_equip = &equip.node();
    return ui;
}

// ---- Reward screen ----------------------------------------------------------------------------

UI_Get& build_reward_screen(Node& canvas) {
    // The parent is the canvas and not the home node, so the reward screen can show while the home
    // is hidden.
    Node& screen = dimmed(canvas, "ui_get", 0.9f);
    auto& ui = screen.add_component<UI_Get>();
    ui.img_rays = &ui_image(screen, "img_rays", "home/rays", {0, 250}, {820, 820}).node();

    // The weapon, value and money layers share one area and their titles one position, so they are
    // meant to be shown one at a time. UI_Get holds a pointer to each for that.
    Node& weapon = ui_node(screen, "weapon_layer", {0, 0}, {kCanvasWidth, kCanvasHeight});
    outlined_local(weapon, "title", "获得新武器！", "New weapon!", {0, 690}, {900, 120}, 92, kGold);
    ui.frame_sprites = card_sprites();
    ui.img_weapon_frame = &ui_image(weapon, "frame", "home/card_0", {0, 250}, {520, 473});
    ui.img_weapon = &ui_image(weapon, "img_weapon", "", {0, 306}, {350, 350});
    star_row(weapon, {0, 86}, 66, ui.img_wp_star);
    ui.txt_weapon = &outlined(ui_text(weapon, "txt_weapon", "", {0, -90}, {900, 100}, 76));
    ui.weapon_layer = &weapon;

    Node& value = ui_node(screen, "value_layer", {0, 0}, {kCanvasWidth, kCanvasHeight});
    outlined_local(value, "title", "属性提升！", "Stats up!", {0, 690}, {900, 120}, 92, kGold);
    const char* icons[3] = {"home/icon_hp", "home/icon_atk", "home/icon_def"};
    for (int s = 0; s < 3; ++s) {
        // Lines go downwards at y = 420, 230 and 40; with plates 150 tall, 40 pixels lie between
        // them. Index s means the same stat as on the home screen.
        const float y = 420 - 190 * static_cast<float>(s);
        Node& line = ui_node(value, "line" + std::to_string(s), {0, y}, {720, 150});
        ui_image(line, "plate", "home/plate_wide", {0, 0}, {720, 150});
        ui_image(line, "icon", icons[s], {-250, 0}, {112, 112});
        ui.value_line[static_cast<std::size_t>(s)] = &line;
        // The text is the stat panel's own child so that it shows and hides apart from its line.
        ui.txt_value[static_cast<std::size_t>(s)] =
            &outlined(ui_text(value, "txt_value" + std::to_string(s), "", {50, y}, {520, 100}, 68));
    }
    ui.value_layer = &value;

    Node& money = ui_node(screen, "money_layer", {0, 0}, {kCanvasWidth, kCanvasHeight});
    outlined_local(money, "title", "获得金币！", "Coins!", {0, 690}, {900, 120}, 92, kGold);
    ui_image(money, "coins", "pickups/money_10", {0, 300}, {340, 340});
    ui.txt_money = &outlined(ui_text(money, "txt_money", "", {0, 20}, {900, 150}, 120, kGold));
    ui.money_layer = &money;

    Button& ok = ui_button(screen, "btn_ok", "ui/button_primary", "", {0, -620}, {520, 180});
    outlined_local(ok.node(), "label", "确定", "OK", {0, 6}, {500, 160}, 72);
    ok.bind([&ui](int) { ui.btnOK(); });

    auto& sound = screen.add_child("sound").add_component<SoundSource>();
    sound.clip = "levelup";
    sound.volume = 0.7f;
    ui.as_get = &sound;
    return ui;
}

}  // namespace

void build_home_screens(Scene& scene, Node& canvas, AppGame& app, Brandor::App& forge) {
    Node& home = ui_screen(canvas, "ui_main");
    Image& bg = ui_image(home, "bg", "home/home_bg", {0, 0}, {kCanvasWidth, kCanvasHeight});
    bg.raycast_target = true;
    auto& ui = home.add_component<UI_Main>();
    // A local that ends with this function, which is why open_later captures it by value: the
    // copied pointers lead to nodes that live on.
    Home h;
    build_top(home, ui);
    build_hero(home, ui);
    build_stats(home, ui);
    build_main_buttons(home, ui);
    ui.ui_weapon = &build_weapon_screen(scene, home);
    build_boxes(home, ui, h);
    ui.ui_partner = &build_partner_screen(home);
    ui.ui_sign = &build_sign_screen(home);

    ui.open_later = [h](int index) {
        h.coming_text->text = coming_message(index);
        h.coming->set_active(true);
    };
    // Without a map select (wire_home_screens) the battle button goes into battle on the first
    // map the way the forge hub's bar does, once a weapon is equipped.
    ui.open_map = [&ui, &app, &forge] {
        bool equipped = false;
        // Looks for one equipped weapon. An empty list leaves the flag false and so leads to the
        // warning too.
        for (const WeaponData& w : app.weaponManager.weapon_list) equipped = equipped || w.is_equip;
        if (!equipped) {
            if (ui.ui_warn) ui.ui_warn->set_active(true);
            return;
        }
        // This ui_main is the forge hub's, not the home screen kept in app.ui_main. It is looked
        // up at the press, so the hub may be set after this lambda is made; `app` and `forge` must
        // outlive it.
        if (forge.ui_main) forge.ui_main->btnDown(4);
    };
    app.ui_main = &ui;

    UI_Get& get = build_reward_screen(canvas);
    app.ui_get = &get;

    scene.flush_awakes();
    // Hidden apart from the home, or showing the home would bring up the weapon screen with it.
    // The hiding follows flush_awakes, so these three are not yet switched off here when it runs.
    ui.ui_weapon->node().set_active(false);
    home.set_active(false);
    get.node().set_active(false);
}

void wire_home_screens(AppGame& app, UI_Map* map, UI_Video* video) {
    UI_Main* home = app.ui_main;
    // With no home screen built, nothing is wired at all, the video prompt's rewards included.
    if (!home) return;
    home->ui_map = map;
    home->ui_video = video;
    if (home->ui_partner) home->ui_partner->ui_video = video;
    if (video)
        video->open_get = [&app](int kind, int amount) {
            // ui_get is looked up when a reward arrives, so a reward screen set or replaced later
            // is still the one used.
            if (app.ui_get) app.ui_get->init(kind, amount);
        };
}

}  // namespace content
