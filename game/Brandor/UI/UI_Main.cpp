/*
 * Runs the forge's cycle of strike, offer and experience, and redraws the hub from shared state.
 * btnDaTie() spends a hammer and starts the animation; its completion goes through
 * onDaTieComplete() to roleDaTie(), which opens the offer, and the player's choice comes back
 * through dealMainItem() and getExp(). Coins, hammers, level and experience are static values on
 * App, so nothing redraws by itself: code that changes them has to refresh the texts, usually
 * through dealMainValue().
 */
#include "Brandor/UI/UI_Main.h"

#include "Brandor/App.h"
#include "Brandor/ForgeText.h"
#include "Brandor/Img/ImgHaoshi.h"
#include "Brandor/Img/ImgItem.h"
#include "Brandor/LocalText.h"
#include "Brandor/UI/UI_Break.h"
#include "Brandor/UI/UI_Get.h"
#include "Brandor/UI/UI_Luzi.h"
#include "Brandor/UI/UI_TS.h"
#include "Brandor/UI/UI_Value.h"
#include "Brandor/UI/UI_Video.h"
#include "Common/SharedFlags.h"
#include "engine/Armature.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Ui.h"

namespace Brandor {

namespace {

void set_active(engine::Node* n, bool on) {
    if (n) n->set_active(on);
}

void set_text(engine::Text* t, std::string text) {
    if (t) t->text = std::move(text);
}

// A hook the builder has not wired is a gap in the scene, not a reason to stop: say so and go on.
template <class F, class... A>
void call_hook(const F& hook, const char* name, A&&... args) {
    // Calling an empty std::function would throw, so it is tested first.
    if (hook) {
        hook(std::forward<A>(args)...);
    } else {
        engine::log_warn("Brandor::UI_Main: ", name, " is not wired");
    }
}

}  // namespace

bool UI_Main::english() const { return App::isEnglish(); }

void UI_Main::show() {
    node().set_active(true);
    // init() prepares the slots on opening; later inventory changes go through dealItem() in
    // dealMainItem().
    for (ImgItem* slot : mainItemList)
        if (slot) slot->init();
    if (efx_skill_up) efx_skill_up->node().set_active(false);
    if (efx_datie) efx_datie->play("dj");
    dealMainValue();
    dealSet();
}

void UI_Main::hide() { node().set_active(false); }

void UI_Main::dealMainValue() {
    const App* app = App::Instance();
    if (!app) return;
    const bool en = english();
    for (int i = 0; i < 3 && static_cast<std::size_t>(i) < txt_main_value.size(); ++i)
        set_text(txt_main_value[static_cast<std::size_t>(i)], ForgeText::main_value(i, app->getTotalValue(i), en));
    set_text(txt_total_lv, ForgeText::total_level(app->getTotalLv() + 1, app->getRankName(App::break_level), en));
    const int need = app->levelUpExp();
    set_text(txt_main_exp, ForgeText::experience(App::total_exp, need, en));
    // The cast avoids integer division: 3 of 10 fills 0.3, not 0. A need of zero or less gives an
    // empty bar instead of a division by zero.
    if (img_main_exp) img_main_exp->fill_amount = need > 0 ? static_cast<float>(App::total_exp) / need : 0.0f;
    // The same test as in getExp(): once it holds, experience stops and promotion is the way on.
    // If getMaxBreakLv() returned 10, it would hold from total_level 9.
    const bool promote = App::total_level >= app->getMaxBreakLv() - 1;
    set_active(btn_lvup, promote);
    set_active(hint_lvup, promote);
    // Hammers left do not light the strike hint while promotion is offered, so the two hints are
    // not lit together.
    set_active(hint_datie, !promote && App::total_power > 0);
    set_text(txt_total_money, std::to_string(App::total_money));
    set_text(txt_total_power, std::to_string(App::total_power));
    set_text(txt_luzi_level, ForgeText::luzi_level(App::luzi_level + 1, en));
}

void UI_Main::dealSet() {
    const bool on = SharedFlags::is_sound == 1;
    set_active(btn_on, on);
    set_active(btn_off, !on);
}

void UI_Main::dealMainItem() {
    for (ImgItem* slot : mainItemList)
        if (slot) slot->dealItem();
    dealMainValue();
}

void UI_Main::getExp(int index) {
    const App* app = App::Instance();
    if (!app) return;
    if (App::total_level >= app->getMaxBreakLv() - 1) return;  // the top level of a stage gathers nothing
    const int need = app->levelUpExp();                        // with the level before this gain
    App::total_exp += index;
    // With a need of 10 and 8 gathered, a gain of 10 makes 18: the level rises by one and the 8
    // left over are lost.
    if (App::total_exp >= need) {
        App::total_exp = 0;  // the excess is dropped: one level per gain
        App::total_level += 1;
        makeLvUpEfx();
    }
    dealMainValue();
}

void UI_Main::makeLvUpEfx() {
    if (!efx_skill_up) return;
    efx_skill_up->node().set_active(true);
    efx_skill_up->play("skill_up", 1);
    engine::Armature* efx = efx_skill_up;
    // The lambda holds its own copy of the pointer, so it hides the effect that was started even
    // if the field is later rewired.
    efx_skill_up->add_complete_listener_once(this, [efx](const std::string&) { efx->node().set_active(false); });
}

void UI_Main::addHaoshi() {
    if (!img_haoshi || !efx_layer) {
        engine::log_warn("Brandor::UI_Main: addHaoshi needs img_haoshi and efx_layer");
        return;
    }
    const engine::Vec3 from = haoshi_pos ? haoshi_pos->local_position() : engine::Vec3{};
    engine::Node& icon = scene().instantiate(img_haoshi, *efx_layer, from, 0);
    if (ImgHaoshi* h = icon.get_component<ImgHaoshi>()) {
        h->init(haoshi_moveTo);
    } else {
        engine::log_warn("Brandor::UI_Main: the img_haoshi template has no ImgHaoshi");
    }
}

void UI_Main::btnDaTie() {
    if (App::total_power <= 0) {
        btnAdd(0);
        return;
    }
    App::total_power -= 1;
    set_text(txt_total_power, std::to_string(App::total_power));
    if (App::total_power <= 0) set_active(hint_datie, false);  // the last hammer
    if (as_datie && SharedFlags::is_sound == 1) as_datie->play();
    // The hammer is already spent here, so a scene without the animation still has to open the
    // offer.
    if (!efx_datie) {
        roleDaTie();  // no animation to wait for
        return;
    }
    efx_datie->play("datie", 1);
    efx_datie->add_complete_listener_once(this, [this](const std::string& animation) { onDaTieComplete(animation); });
}

void UI_Main::onDaTieComplete(const std::string& animation) {
    // Completions of other animations are ignored. "dj" restarts before the offer opens, so the
    // anvil is back in its idle loop behind it.
    if (animation != "datie") return;
    if (efx_datie) efx_datie->play("dj");
    roleDaTie();
}

void UI_Main::roleDaTie() {
    App* app = App::Instance();
    if (app && app->ui_get) {
        app->ui_get->show();
    } else {
        engine::log_warn("Brandor::UI_Main: no offer screen to open");
    }
}

void UI_Main::btnLvUp() {
    App* app = App::Instance();
    if (app && app->ui_break) {
        app->ui_break->show();
    } else {
        engine::log_warn("Brandor::UI_Main: no promotion screen to open");
    }
}

void UI_Main::btnAllValue() {
    App* app = App::Instance();
    if (app && app->ui_value) {
        app->ui_value->show();
    } else {
        engine::log_warn("Brandor::UI_Main: no totals panel to open");
    }
}

void UI_Main::btnAdd(int index) {
    if (index != 0 && index != 1) return;
    // May run after btnAdd() has returned: index is therefore captured by value, and App is looked
    // up again inside instead of being captured.
    std::function<void()> reward = [this, index] {
        if (index == 0) {
            App::total_power += 100;
        } else {
            App::total_money += 100;
        }
        dealMainValue();
        App* root = App::Instance();
        if (root && root->ui_ts)
            root->ui_ts->show(LocalText::of([index](bool en) { return ForgeText::video_toast(index, en); }));
        // Comes after the coins are added, so that the home screen's text can show the new total;
        // hammers do not need it.
        if (index == 1) call_hook(refresh_home_money, "refresh_home_money");
    };
    App* app = App::Instance();
    if (app && app->ui_video) {
        app->ui_video->show(LocalText::of([index](bool en) { return ForgeText::video_question(index, en); }),
                            std::move(reward));
    } else {
        engine::log_warn("Brandor::UI_Main: no reward-video prompt to open");
    }
}

void UI_Main::btnDown(int index) {
    switch (index) {
        case 0:
            hide();
            call_hook(open_home, "open_home");
            break;
        case 3:
            if (App* app = App::Instance(); app && app->ui_luzi) {
                app->ui_luzi->show();
            } else {
                engine::log_warn("Brandor::UI_Main: no furnace screen to open");
            }
            break;
        case 4:
            hide();
            // Home has to open before the map select, which lies over it.
            call_hook(open_home, "open_home");
            call_hook(open_map, "open_map");
            break;
        default:
            break;
    }
}

void UI_Main::btnSet(int index) {
    if (index == 1) {
        SharedFlags::is_sound = 1;
        call_hook(set_music, "set_music", true);
    } else if (index == 0) {
        SharedFlags::is_sound = 0;
        call_hook(set_music, "set_music", false);
    }
    // Runs for other numbers too; the switch is then redrawn from the unchanged flag.
    dealSet();
}

}  // namespace Brandor
