#include "scene/SettingsScreen.h"

#include <string>

#include "Brandor/App.h"
#include "Brandor/Manager/ResManager.h"
#include "Kestrik/core/AppGame.h"
#include "Kestrik/screens/BackKey.h"
#include "Kestrik/screens/UI_Main.h"
#include "Kestrik/screens/UI_Pause.h"
#include "Kestrik/screens/UI_Settings.h"
#include "engine/Scene.h"
#include "engine/Ui.h"
#include "scene/BrandorScreens.h"
#include "scene/HouseLook.h"
#include "scene/UiBuild.h"

namespace content {

using namespace engine;

namespace {

// ---- Geometry (canvas pixels, y up) -------------------------------------------------------------
constexpr float kPanelW = 940, kPanelH = 1400;
constexpr float kIconX = -360, kLabelX = -300, kLabelW = 420, kValueX = 380;
constexpr float kSoundY = 390, kMusicY = 230, kEffectsY = 10, kLanguageY = -210, kNumbersY = -390;
constexpr float kStepLine = -96;  // the -/+ line and the language chips, under their row's title

/// A row: its node, the icon and the caption on the left.
Node& row(Node& box, const std::string& name, const char* icon, const char* zh, const char* en, float y) {
    Node& r = ui_node(box, name, {0, y}, {kPanelW - 80, 160});
    ui_image(r, "icon_bg", "ui/button_round", {kIconX, 0}, {104, 104});
    ui_image(r, "icon", icon, {kIconX, 4}, {68, 68});
    ui_local_text(r, "label", zh, en, {kLabelX + kLabelW / 2, 0}, {kLabelW, 64}, 48, kBrown, TextAlign::Left).wrap =
        false;
    return r;
}

/// The two looks of an on/off switch on the right of a row; each one's button turns it the other way.
void on_off(Node& r, const std::string& prefix, Node*& on, Node*& off, const std::function<void(int)>& handler) {
    Button& b_on = ui_button(r, prefix + "_on", "settings/toggle_on", "", {300, 0}, {200, 100});
    b_on.bind(handler, 0);
    Button& b_off = ui_button(r, prefix + "_off", "settings/toggle_off", "", {300, 0}, {200, 100});
    b_off.bind(handler, 1);
    on = &b_on.node();
    off = &b_off.node();
}

/// A volume row: its value on the right, and under the caption a bar between - and +.
void volume(Node& r, Text*& value, Image*& bar, const std::function<void(int)>& handler) {
    value = &outlined(ui_text(r, "txt_value", "100%", {kValueX - 70, 0}, {200, 64}, 52, kGold, TextAlign::Right));
    Button& minus = ui_button(r, "btn_minus", "ui/button_secondary", "", {-250, kStepLine}, {130, 110});
    ui_image(minus.node(), "icon", "settings/icon_minus", {0, 4}, {72, 72});
    minus.bind(handler, -1);
    ui_image(r, "bar_bg", "ui/bar_bg", {40, kStepLine}, {400, 56});
    Image& fill = ui_image(r, "bar_fill", "ui/bar_fill_exp", {40, kStepLine}, {384, 40});
    fill.fill_method = FillMethod::Horizontal;
    bar = &fill;
    Button& plus = ui_button(r, "btn_plus", "ui/button_secondary", "", {330, kStepLine}, {130, 110});
    ui_image(plus.node(), "icon", "settings/icon_plus", {0, 4}, {72, 72});
    plus.bind(handler, 1);
}

/// A language chip: a button with the language's own name and a check mark when chosen.
Node& chip(Node& r, const std::string& name, const char* label, float x, UI_Settings& ui, int english) {
    Button& b = ui_button(r, name, "ui/button_secondary", "", {x, kStepLine}, {320, 120});
    outlined(ui_text(b.node(), "label", label, {0, 6}, {300, 100}, 52));
    b.bind([&ui](int e) { ui.btnLanguage(e); }, english);
    return ui_image(b.node(), "img_chosen", "ui/checkmark", {130, 40}, {72, 72}).node();
}

UI_Settings& build_box(Node& parent) {
    Node& box = ui_screen(parent, "ui_settings");
    dim(box, 0.72f);
    auto& ui = box.add_component<UI_Settings>();
    ui_image(box, "panel", "ui/panel", {0, 0}, {kPanelW, kPanelH});
    ui_image(box, "icon", "settings/icon_gear", {-250, 580}, {96, 96});
    outlined(ui_local_text(box, "title", "设置", "Settings", {0, 580}, {400, 110}, 84, kGold));
    Button& close = ui_button(box, "btn_close", "ui/button_round", "", {380, 600}, {130, 130});
    ui_image(close.node(), "icon", "ui/icon_close", {0, 2}, {78, 78});
    close.bind([&ui](int) { ui.btnClose(); });

    Node& sound = row(box, "sound", "ui/icon_sound_on", "声音", "Sound", kSoundY);
    on_off(sound, "btn_sound", ui.btn_sound_on, ui.btn_sound_off, [&ui](int i) { ui.btnSound(i); });

    Node& music = row(box, "music", "settings/icon_music", "音乐音量", "Music volume", kMusicY);
    volume(music, ui.txt_music, ui.img_music, [&ui](int s) { ui.btnMusic(s); });
    Node& effects = row(box, "effects", "settings/icon_effects", "音效音量", "Effects volume", kEffectsY);
    volume(effects, ui.txt_effects, ui.img_effects, [&ui](int s) { ui.btnEffects(s); });

    // Each language is named in its own script, so a player who cannot read the other one finds it.
    Node& language = row(box, "language", "settings/icon_language", "语言", "Language", kLanguageY);
    ui.img_lang_ch = &chip(language, "btn_ch", "中文", -140, ui, 0);
    ui.img_lang_en = &chip(language, "btn_en", "English", 220, ui, 1);

    Node& numbers = row(box, "numbers", "settings/icon_numbers", "伤害数字", "Damage numbers", kNumbersY);
    on_off(numbers, "btn_num", ui.btn_num_on, ui.btn_num_off, [&ui](int i) { ui.btnNumbers(i); });

    Button& ok = labelled(box, "btn_ok", "ui/button_primary", "完成", "Done", {0, -610}, {460, 150}, 64);
    ok.bind([&ui](int) { ui.btnClose(); });
    ui_local_text(box, "note", "设置会自动保存", "Changes are saved at once", {0, -490}, {800, 56}, 40, kMuted);
    return ui;
}

/// A round gear button; it opens its box once that is built.
Button& gear(Node& parent, const std::string& name, Vec2 pos, float size) {
    Button& b = ui_button(parent, name, "ui/button_round", "", pos, {size, size});
    ui_image(b.node(), "icon", "settings/icon_gear", {0, 2}, {size * 0.62f, size * 0.62f});
    return b;
}

}  // namespace

void build_settings_boxes(Scene& scene, AppGame& app, Brandor::App& forge) {
    UI_Main& home = *app.ui_main;
    UI_Pause& pause = *app.ui_pause;

    // Each gear goes in before its box, so that the open box lies over it.
    UI_Settings* home_box = nullptr;
    if (Node* top = home.node().child("top")) {
        Button& g = gear(*top, "btn_settings", {300, 852}, 140);
        home_box = &build_box(home.node());
        g.bind([home_box](int) { home_box->show(); });
    }
    Button& pause_gear = gear(pause.node(), "btn_settings", {330, 410}, 120);
    UI_Settings& pause_box = build_box(pause.node());
    pause_gear.bind([&pause_box](int) { pause_box.show(); });

    // The forge's part of a change of language; the texts built in two forms have changed
    // already, and the survival game's screens redraw themselves after it (LanguageRedraw).
    auto redraw = [&forge] {
        // The forge's slot labels and name tables, then its open screens.
        if (Brandor::ResManager* res = Brandor::ResManager::Instance())
            fill_brandor_res_manager(*res, AppGame::language_english);
        forge.dealLocal();
    };
    pause_box.redraw_open_screens = redraw;
    if (home_box) home_box->redraw_open_screens = redraw;
    home.ui_settings = home_box ? &home_box->node() : nullptr;
    pause.ui_settings = &pause_box;

    // Outside a battle the back key closes the home's box like its close button.
    Node* back_node = scene.root().child("back_key");
    if (BackKey* back = back_node ? back_node->get_component<BackKey>() : nullptr; back && home_box)
        back->boxes.push_back({&home_box->node(), [home_box] { home_box->btnClose(); }});

    scene.flush_awakes();
    if (home_box) home_box->hide();
    pause_box.hide();
    UI_Settings::applyVolumes(scene.audio());
}

}  // namespace content
