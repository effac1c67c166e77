/*
 * Shows one day's sign-in reward on a card and grants it once. init redraws the card through
 * dealReward, which reads the table cells for the current day into sign_type and sign_info and
 * sets has_reward_. A press on btnSign leads to signSuccess, directly for the normal card or
 * through the video prompt for the other. signSuccess parses the same stored cells again, grants,
 * sets the static taken flag and calls init to redraw. Both cards share this code, and sign_index
 * picks the counter, flag, table rows and button.
 */
#include "Kestrik/screens/ImgDaySign.h"

#include <cstddef>
#include <optional>
#include <string_view>

#include "Common/table/CsvTable.h"
#include "Kestrik/core/AppGame.h"
#include "Kestrik/data/CsvManager.h"
#include "Kestrik/data/ResManager.h"
#include "Kestrik/data/WeaponData.h"
#include "Kestrik/screens/UI_Main.h"
#include "Kestrik/screens/UI_TS.h"
#include "Kestrik/screens/UI_Video.h"
#include "engine/Log.h"
#include "engine/Ui.h"

namespace {

void set_shown(engine::Node* n, bool on) {
    if (n) n->set_active(on);
}

/// A reward cell pair read: coins, or a weapon of a kind at a level.
struct Reward {
    bool money = false;
    int amount = 0;
    int kind = 0;
    int level = 0;
};

/// Reads a type and value pair of the sign-in table; nullopt (with `why`) when it names nothing
/// the game can grant.
std::optional<Reward> read_reward(const std::string& type, const std::string& info, std::string& why) {
    Reward r;
    if (type == "money") {
        r.money = true;
        // Zero and negative amounts are refused along with text that does not parse, so a coin
        // reward adds at least 1.
        if (!parse_table_int(info, r.amount) || r.amount < 1) {
            why = "coin value \"" + info + "\" is not a whole number of 1 or more";
            return std::nullopt;
        }
        return r;
    }
    if (type == "equip") {
        const std::size_t bar = info.find('|');
        int stars = 0;
        // The missing bar is tested first, so the two halves are cut only around a real position.
        // For "2|3" they are kind 2 and stars 3.
        if (bar == std::string::npos || !parse_table_int(std::string_view(info).substr(0, bar), r.kind) ||
            !parse_table_int(std::string_view(info).substr(bar + 1), stars)) {
            why = "weapon value \"" + info + "\" is not kind|stars";
            return std::nullopt;
        }
        if (r.kind < 0 || r.kind >= WeaponData::KIND_COUNT || stars < 1 || stars > WeaponData::LEVEL_COUNT) {
            why = "weapon value \"" + info + "\" names no weapon (kind 0 to 3, stars 1 to 4)";
            return std::nullopt;
        }
        // Stars count from 1 in the table and levels from 0 in the game, so 3 stars become level
        // 2.
        r.level = stars - 1;
        return r;
    }
    why = "type \"" + type + "\" is neither money nor equip";
    return std::nullopt;
}

}  // namespace

std::string ImgDaySign::successText() {
    return AppGame::language_english ? "Successfully signed in" : "签到成功";
}

std::string ImgDaySign::dayText(int day) {
    const std::string n = std::to_string(day);
    return AppGame::language_english ? "Day " + n : "第" + n + "天";
}

void ImgDaySign::dealLanguage() {
    // A hidden card is skipped and keeps its old text until its next init.
    if (node().active_in_hierarchy()) init();
}

bool ImgDaySign::taken() const {
    return (sign_index == VIDEO ? AppGame::has_sign_video : AppGame::has_sign_normal) == 1;
}

void ImgDaySign::init() {
    // Everything is hidden before the early returns below, so a card with nothing to take keeps no
    // button or mark from an earlier draw.
    set_shown(img_complete, false);
    set_shown(btn_get, false);
    set_shown(btn_video, false);
    dealReward(sign_index);
    if (AppGame::sign_normal_count > AppGame::SIGN_MAX - 1) return;  // over for both cards
    if (!has_reward_) return;  // finished or unreadable: nothing to take, nothing taken
    const bool done = taken();
    set_shown(sign_index == VIDEO ? btn_video : btn_get, !done);
    set_shown(img_complete, done);
}

void ImgDaySign::dealReward(int index) {
    set_shown(img_weapon, false);
    set_shown(img_money, false);
    set_shown(txt_no, false);
    // Reset before any return, so has_reward_ is true only after this call has read a valid
    // reward.
    has_reward_ = false;
    sign_type.clear();
    sign_info.clear();
    if (txt_day) txt_day->text.clear();
    set_shown(img_day, false);
    // The normal count ends both cards, even if the video count is still behind.
    if (AppGame::sign_normal_count > AppGame::SIGN_MAX - 1) {
        set_shown(txt_no, true);
        return;
    }
    // For the normal card the limit was already tested above, so the next test matters only for
    // the video card.
    const int count = index == VIDEO ? AppGame::sign_video_count : AppGame::sign_normal_count;
    // The table ends at the last day: a card whose own count got there has nothing left.
    if (count >= AppGame::SIGN_MAX) {
        set_shown(txt_no, true);
        return;
    }
    if (txt_day) txt_day->text = dayText(count + 1);
    set_shown(img_day, true);
    // Rows 0 and 1 hold the normal card's type and value, rows 2 and 3 the video card's.
    const std::size_t type_row = index == VIDEO ? 2 : 0;
    const CsvManager* csv = CsvManager::Instance();
    // Column 0 is skipped: a count of 4 reads column 5 and shows day 5. A negative count is
    // replaced by 0 before the cast, which would otherwise wrap to a huge index, and is then
    // rejected below.
    const std::size_t column = static_cast<std::size_t>(count < 0 ? 0 : count + 1);
    if (!csv || count < 0 || !csv->sign_data.has(column, type_row + 1)) {
        engine::log_warn("sign-in card ", index, ": the table has no day ", count + 1, "; nothing to take");
        return;
    }
    sign_type = csv->sign_data.get(column, type_row);
    sign_info = csv->sign_data.get(column, type_row + 1);
    std::string why;
    const std::optional<Reward> reward = read_reward(sign_type, sign_info, why);
    if (!reward) {
        engine::log_warn("sign-in card ", index, ", day ", count + 1, ": ", why, "; nothing to take");
        return;
    }
    has_reward_ = true;
    if (reward->money) {
        set_shown(img_money, true);
        if (txt_money) txt_money->text = sign_info;
        return;
    }
    set_shown(img_weapon, true);
    if (img_wp) {
        const ResManager* res = ResManager::Instance();
        img_wp->sprite = res ? res->getWeaponSprite(reward->kind, reward->level) : std::string();
    }
    if (txt_weapon) txt_weapon->text = WeaponData{reward->kind, reward->level, false}.weapon_name();
    // Level 2 lights indices 0, 1 and 2, which is three stars.
    for (std::size_t i = 0; i < img_wp_star.size(); ++i) set_shown(img_wp_star[i], static_cast<int>(i) <= reward->level);
    const auto level = static_cast<std::size_t>(reward->level);
    // A level with no entry in frame_sprites leaves the frame as it was.
    if (img_frame && level < frame_sprites.size()) img_frame->sprite = frame_sprites[level];
}

void ImgDaySign::btnSign() {
    if (!has_reward_ || taken()) {
        engine::log("sign-in card ", sign_index, ": nothing to take now");
        return;
    }
    if (sign_index != VIDEO) {
        signSuccess();
        return;
    }
    AppGame* app = AppGame::Instance();
    UI_Video* video = app && app->ui_main ? app->ui_main->ui_video : nullptr;
    if (!video) {
        engine::log_warn("sign-in video card: no reward prompt wired; nothing asked for");
        return;
    }
    // The callback holds this card by pointer, so the card must still exist when the prompt
    // reports success. Nothing is marked as taken until then.
    video->showEx(VIDEO_PROMPT, [this] { signSuccess(); });
}

void ImgDaySign::signSuccess() {
    // The prompt passes on every success report; one day's reward is still granted once.
    if (taken()) {
        engine::log("sign-in card ", sign_index, ": today's reward was already taken");
        return;
    }
    std::string why;
    // Read from the stored cells, so the grant matches what dealReward last put on the card.
    const std::optional<Reward> reward = read_reward(sign_type, sign_info, why);
    if (!reward) {
        engine::log_warn("sign-in card ", sign_index, ": ", why.empty() ? "no reward shown" : why, "; nothing granted");
        return;
    }
    AppGame* app = AppGame::Instance();
    // Coins go through a static call and need no AppGame instance, while a weapon needs the
    // instance's inventory.
    if (reward->money) {
        AppGame::AddMoney(reward->amount);
    } else if (app) {
        app->weaponManager.weapon_list.push_back({reward->kind, reward->level, false});
        app->saveWeaponData();
    } else {
        engine::log_warn("sign-in card ", sign_index, ": no weapon inventory in the scene; nothing granted");
        // Leaves before the flag is set, so the day's reward can still be taken later.
        return;
    }
    if (app && app->ui_ts) app->ui_ts->show(successText());
    if (app && app->ui_main) app->ui_main->dealMoney();
    (sign_index == VIDEO ? AppGame::has_sign_video : AppGame::has_sign_normal) = 1;
    // The day count is not advanced here, so the card redraws the same day, now with the complete
    // mark instead of its button.
    init();
}
