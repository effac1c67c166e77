/*
 * Shows a finished battle's result and pays its coins. show resets the multiplier, computes the
 * payout and writes the statistics; a watched video raises the multiplier and recomputes the
 * payout. Nothing reaches the purse until btnOK, whose transition callback adds the total, closes
 * the screen, clears the battle and opens the home screen.
 */
#include "Kestrik/screens/UI_End.h"

#include <algorithm>
#include <cmath>

#include "Kestrik/battle/UI_Game.h"
#include "Kestrik/core/AdsManager.h"
#include "Kestrik/core/AppGame.h"
#include "Kestrik/screens/ImgSkillDamage.h"
#include "Kestrik/screens/UI_Main.h"
#include "Kestrik/skills/SkillManager.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Ui.h"

namespace {

void set_shown(engine::Node* n, bool on) {
    if (n) n->set_active(on);
}

}  // namespace

void UI_End::show() {
    node().set_active(true);
    scene().set_time_scale(0);
    set_shown(img_win, false);
    set_shown(img_lose, false);
    set_shown(img_item, false);
    const bool win = AppGame::game_result == AppGame::Win;
    if (win) {
        set_shown(img_win, true);
        // btnOK grants the partner later, so state 0 here still means that this win is the one
        // that brings it.
        if (AppGame::getPartnerState(0) == 0) set_shown(img_item, true);
    } else {
        set_shown(img_lose, true);
        if (AdsManager* ads = AdsManager::Instance()) ads->showInser();
    }
    // Must come before dealInfo, which multiplies by it; a 5 left by an earlier opening would
    // inflate the payout.
    end_get_bs = 1;
    dealInfo();
    set_shown(btn_video, win);
    dealStats();
    engine::log("UI_End.show result=", static_cast<int>(AppGame::game_result), " coins=", AppGame::game_get_money);
}

void UI_End::hide() { node().set_active(false); }

void UI_End::btnVideo() {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowRewardVideo(AdsManager::VIDEO_END);
    else engine::log("UI_End: no AdsManager in the scene; the coin video is not asked for");
}

// A report that comes in after the screen was closed is dropped as well, and show arms the bonus
// again by setting the multiplier to 1.
void UI_End::videoSuccess() {
    // The button is gone once the video paid; a late second report must not pay five times again.
    if (!node().active_in_hierarchy() || end_get_bs != 1) return;
    set_shown(btn_video, false);
    end_get_bs *= 5;
    dealInfo();
}

void UI_End::dealInfo() {
    // 30 coins pay 30 at first and 150 once the video has raised the multiplier to 5.
    end_total = end_get_bs * AppGame::game_get_money;
    if (txt_money) txt_money->text = "+ " + std::to_string(end_total);
}

void UI_End::dealStats() {
    const AppGame* app = AppGame::Instance();
    const UI_Game* game = app ? app->ui_game : nullptr;
    const BattleStats stats = game ? game->battle_stats : BattleStats{};
    if (txt_time) txt_time->text = UI_Game::TimeToString(std::round(stats.time_alive));
    if (txt_kill) txt_kill->text = std::to_string(stats.kills);
    if (txt_level) txt_level->text = "Lv." + std::to_string((game ? game->game_level : 0) + 1);
    if (txt_get) txt_get->text = std::to_string(AppGame::game_get_money);

    // The attack skills owned at the end, best first (ties keep the order they were gained in).
    std::vector<const SkillAll*> owned;
    // The index test keeps the skill_damage lookups below in range.
    if (const SkillManager* skills = SkillManager::Instance())
        for (const SkillAll& s : skills->game_skill_list)
            if (!s.is_base() && s.sk_index >= 0 && s.sk_index < BattleStats::SKILL_COUNT) owned.push_back(&s);
    auto damage = [&stats](const SkillAll* s) { return stats.skill_damage[static_cast<std::size_t>(s->sk_index)]; };
    std::stable_sort(owned.begin(), owned.end(),
                     [&damage](const SkillAll* a, const SkillAll* b) { return damage(a) > damage(b); });
    const long long best = stats.maxDamage();
    // With three owned skills and five rows, rows 0 to 2 are filled and rows 3 and 4 hidden;
    // skills beyond the last row are not drawn.
    for (std::size_t i = 0; i < damage_rows.size(); ++i) {
        ImgSkillDamage* row = damage_rows[i];
        if (!row) continue;
        row->node().set_active(i < owned.size());
        if (i < owned.size()) row->init(*owned[i], damage(owned[i]), best);
    }
}

void UI_End::btnOK() {
    AppGame* app = AppGame::Instance();
    if (!app) return;
    app->ChangeEffect([this, app] {
        // end_total is read when the callback runs, so a video reward that lands during the
        // transition still counts.
        AppGame::AddMoney(end_total);
        hide();
        if (AppGame::game_result == AppGame::Win && AppGame::getPartnerState(0) == 0) AppGame::setPartnerState(0, 1);
        if (app->ui_game) {
            app->ui_game->cleanGame();
            app->ui_game->hide();
        }
        if (app->ui_main) app->ui_main->show();
    });
}
