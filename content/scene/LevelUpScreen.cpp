/*
 * Builds the level-up panel once and leaves it hidden, with its UI_LevelUp component holding
 * pointers to the parts that change. The three cards are made here in full, each with its own
 * BtnSkillSelect, while the owned-skill icons exist only as a template that build_icon() lays out.
 * Names, descriptions and icons start empty. A press on a card goes straight to that card's
 * BtnSkillSelect, not through UI_LevelUp.
 */
#include "scene/LevelUpScreen.h"

#include <string>

#include "Kestrik/screens/BtnSkillSelect.h"
#include "Kestrik/screens/ImgGameSkill.h"
#include "Kestrik/screens/UI_LevelUp.h"
#include "engine/Audio.h"
#include "engine/Scene.h"
#include "engine/Ui.h"
#include "scene/HouseLook.h"
#include "scene/UiBuild.h"

namespace content {

using namespace engine;

namespace {

const Color kTrigger = Color::hex(0xffff00);

// Choice card geometry (canvas pixels).
constexpr float kCardW = 960, kCardH = 330;
// Centres are 350 apart and a card is 330 high, which leaves 20 between cards. The table needs an
// entry for each of UI_LevelUp::MAX_CHOICES.
constexpr float kCardY[3] = {445, 95, -255};
// Owned-skill strip.
constexpr float kStripW = 960, kStripH = 250, kStripY = -655;
// An icon is 10 narrower than this step (225), so neighbours in the strip do not touch.
constexpr float kIconStep = 235;

// Puts the button and BtnSkillSelect on the same node and stores the card's parts in the
// component; star_row() appends the four filled stars to its img_star.
BtnSkillSelect& choice_card(Node& screen, int i) {
    Button& button = ui_button(screen, "choice_" + std::to_string(i), "ui/button_secondary", "",
                               {0, kCardY[i]}, {kCardW, kCardH});
    Node& card = button.node();
    auto& sel = card.add_component<BtnSkillSelect>();
    ui_image(card, "icon_frame", "ui/panel", {-335, 38}, {196, 196});
    sel.img_skill = &ui_image(card, "icon", "", {-335, 38}, {168, 168});
    sel.star_row = &star_row(card, {-335, -90}, 44, sel.img_star, 4);
    sel.txt_name = &ui_text(card, "name", "", {115, 112}, {650, 70}, 56, Color::white(), TextAlign::Left);
    sel.txt_name->outline = kInk;
    // Description and trigger line may each take two lines of 40 px text.
    sel.txt_info =
        &ui_text(card, "info", "", {115, 26}, {650, 96}, 40, Color::hex(0xf4ecd8), TextAlign::Left);
    sel.txt_info->outline = kInk;
    sel.txt_trigger = &ui_text(card, "trigger", "", {115, -74}, {650, 96}, 40, kTrigger, TextAlign::Left);
    sel.txt_trigger->outline = kInk;
    // The handler ignores the bound index because it already holds this card's own component.
    button.bind([&sel](int) { sel.btnPress(); }, i);
    return sel;
}

// Lays out one owned-skill icon on the root it is given. It captures nothing from the screen, so
// it can serve as a template builder; the pointers it stores lead only to parts under that root.
void build_icon(Node& root) {
    auto& w = root.add_component<Widget>();
    w.size = {kIconStep - 10, kStripH - 20};
    auto& icon = root.add_component<ImgGameSkill>();
    ui_image(root, "icon_frame", "ui/panel", {0, 62}, {120, 120});
    icon.img_skill = &ui_image(root, "icon", "", {0, 62}, {102, 102});
    icon.star_row = &star_row(root, {0, -14}, 30, icon.img_star, 4);
    // Room for two lines under the stars: most English names ("NINJA DARTS") take two.
    icon.txt_name = &ui_text(root, "name", "", {0, -74}, {kIconStep - 10, 84}, 40);
    icon.txt_name->line_spacing = 1.0f;
    icon.txt_name->outline = kInk;
}

}  // namespace

UI_LevelUp& build_levelup_screen(Scene& scene, Node& canvas) {
    Node& screen = ui_screen(canvas, "ui_levelup");
    auto& ui = screen.add_component<UI_LevelUp>();

    // Dim the battle and catch every touch that misses the cards, so the joystick stays put.
    Image& backdrop = ui_image(screen, "backdrop", "", {0, 0}, {kCanvasWidth, kCanvasHeight},
                               Color{0.05f, 0.04f, 0.1f, 0.72f});
    backdrop.stretch = true;
    backdrop.raycast_target = true;

    ui_image(screen, "panel", "ui/panel", {0, -20}, {1040, 1740});
    outlined_local(screen, "title", "升级！", "LEVEL UP!", {0, 760}, {900, 110}, 88, Color::hex(0xffe27a));
    outlined_local(screen, "subtitle", "选择一项技能", "Choose a skill", {0, 660}, {900, 70}, 48, Color::white());

    for (int i = 0; i < UI_LevelUp::MAX_CHOICES; ++i)
        ui.btn_skill_select[static_cast<std::size_t>(i)] = &choice_card(screen, i);

    outlined_local(screen, "owned_title", "已拥有技能", "Owned skills", {0, -480}, {900, 64}, 48,
                  Color::hex(0xffe27a));
    Node& strip = ui_node(screen, "owned", {0, kStripY}, {kStripW, kStripH});
    ui_image(strip, "bg", "", {0, 0}, {kStripW, kStripH}, Color{0, 0, 0, 0.28f});
    auto& scroll = strip.add_component<ScrollView>();
    // The strip moves sideways only. Its content node starts exactly as wide as the strip, 960,
    // with no icons in it.
    scroll.vertical = false;
    Node& content = ui_node(strip, "content", {0, 0}, {kStripW, kStripH});
    scroll.content = &content;
    ui.skill_content = &content;
    ui.skill_scroll = &scroll;
    // The first slot starts flush with the strip's left edge: -480 + 117.5 = -362.5 for its
    // centre, and one step further the second is at -127.5.
    ui.unit_origin = {-kStripW / 2 + kIconStep / 2, 0};
    ui.unit_spacing = kIconStep;
    ui.unitClone = scene.register_template("levelup_skill_icon", build_icon);

    // The sound hangs on the canvas, not on the panel, so hiding the panel does not deactivate the
    // sound's node with it.
    auto& sound = canvas.add_child("levelup_sound").add_component<SoundSource>();
    sound.clip = "levelup";
    ui.as_show = &sound;

    // Comes after the fields above are filled and before the panel is hidden, so components awake
    // with their pointers set and on an active screen.
    scene.flush_awakes();
    screen.set_active(false);
    return ui;
}

}  // namespace content
