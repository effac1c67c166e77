// The daily sign-in through the real scene: five days of the free gift, a day without a claim,
// a second opening on one day, a weapon reward, the video card through its prompt, a video card
// that has run out before the free one, and reward cells the game cannot read. The table is a
// small fixture of known rewards put in place of the shipped one; the date is the fixture's.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Brandor/App.h"
#include "Common/table/CsvTable.h"
#include "HomeFixture.h"
#include "Kestrik/data/CsvManager.h"
#include "Kestrik/data/ResManager.h"
#include "Kestrik/screens/ImgDaySign.h"

namespace {

// Day d is column d. Rows: free type, free value, video type, video value.
std::string sign_table(const std::string& normal_types, const std::string& normal_values,
                       const std::string& video_types, const std::string& video_values) {
    // Each argument holds five comma-separated cells, one per day, so it fills its row after the
    // field name. The rows end in CRLF, and the last one has no line end.
    return "field,day1,day2,day3,day4,day5\r\nname,1,2,3,4,5\r\nnormal_type," + normal_types +
           "\r\nnormal_value," + normal_values + "\r\nvideo_type," + video_types + "\r\nvideo_value," +
           video_values;
}

// Read it by column: day 3 is the free "equip" cell 2|3 beside 3000 video coins, and day 2 is 200
// free coins beside the video "equip" cell 0|1. An "equip" value is the weapon kind, a bar, then
// the number of stars counted from one.
const std::string kTable = sign_table("money,money,equip,money,money", "100,200,2|3,400,500",
                                      "money,equip,money,money,equip", "1000,0|1,3000,4000,3|4");

// The paths below are built from this one while the globals are initialised in the order they are
// written, so it has to stay above them.
const std::string kPanel = "ui/ui_main/ui_sign";
const std::string kFree = kPanel + "/card_normal";
const std::string kVideo = kPanel + "/card_video";
// The mark on the home button that opens the panel; it is expected for as long as either card has
// a gift to take today.
const std::string kDot = "ui/ui_main/btn_main7/img_sign_new";

class UI_SignTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        // The lambda reads the member on each call, so a test moves the game's calendar just by
        // changing date_.
        date_source = [this] { return date_; };
    }

    /// The scene with the fixture table `table`, at the home screen.
    void build_home(const std::string& table = kTable, bool english = false) {
        // The table is swapped after the scene is built and before the home opens, so the home's
        // first opening already works from the fixture rewards.
        build(english);
        CsvManager::Instance()->sign_data = CsvTable::parse(table, "sign.csv");
        open_home();
    }

    /// The next calendar day, and the home screen opened again from the hub (its opening rolls
    /// the day over).
    void next_day() {
        // Only the day number moves and nothing carries over at a month's end. The longest test
        // takes six steps.
        date_.day += 1;
        reopen_home();
    }
    // Leaves for the hub and comes back without touching the date, so on its own it checks that a
    // second opening on the same day changes nothing.
    void reopen_home() {
        press("ui/ui_main/top/btn_back");
        press("ui/forge_main/bar/btn_home");
        ASSERT_TRUE(shown("ui/ui_main"));
    }

    // A failed ASSERT in this and the other helpers returns from the helper only; the test that
    // called it runs on.
    void open_sign() {
        press("ui/ui_main/btn_main7");
        ASSERT_TRUE(shown(kPanel));
    }
    void close_sign() {
        press(kPanel + "/btn_close");
        ASSERT_FALSE(shown(kPanel));
    }
    /// Closes the toast of a claim, which must say the claim succeeded.
    void close_toast() {
        ASSERT_TRUE(shown("ui/ui_ts"));
        // The expected words follow the game's current language, so the same helper serves the
        // Chinese and the English tests.
        EXPECT_EQ(text("ui/ui_ts/txt_ts"), AppGame::language_english ? "Successfully signed in" : "签到成功");
        press("ui/ui_ts/btn_close");
    }
    // Leaves the panel open, so a test can look at the card's stamp right after the claim.
    void claim_free() {
        press(kFree + "/btn_get");
        close_toast();
    }
    /// The video card's button, then "yes" in the prompt; the host watches the video.
    void claim_video() {
        press(kVideo + "/btn_video");
        ASSERT_TRUE(shown("ui/ui_video"));
        press("ui/ui_video/btn_yes");
        run_frames(2);  // the host's answer comes between frames
        close_toast();
    }

    /// What a card shows, in one line, so that a failure says all of it.
    std::string card_state(const std::string& card) const {
        // The parts are added in a fixed order, which lets tests compare whole strings such as
        // "coins:100 stamp". A card that shows none of them gives an empty string. The day label
        // is not included, so tests check it apart.
        std::string s;
        if (shown(card + "/txt_no")) s += "none-left ";
        if (shown(card + "/img_money")) s += "coins:" + text(card + "/img_money/txt_money") + " ";
        if (shown(card + "/img_weapon")) s += "weapon:" + text(card + "/img_weapon/txt_weapon") + " ";
        // The free card's button is btn_get and the video card's is btn_video; both read as
        // "button", so one helper describes either card.
        if (shown(card + "/btn_get") || shown(card + "/btn_video")) s += "button ";
        if (shown(card + "/img_complete")) s += "stamp ";
        // Every part ends in a space, so the last one is cut. The check is needed because pop_back
        // on an empty string is undefined.
        if (!s.empty()) s.pop_back();
        return s;
    }

    int money() const { return Brandor::App::total_money; }

    // GoogleTest makes a new fixture object for each test, so every test starts from this same
    // date.
    AppGame::LocalDate date_{5, 12};
};

TEST_F(UI_SignTest, FiveDaysOfTheFreeGiftEndBothCardsEvenWithoutTheVideoOnes) {
    build_home();
    // The null entry marks day 3, whose free gift is a weapon and adds no coins.
    const char* const coins[] = {"100", "200", nullptr, "400", "500"};
    int expected_money = money();
    for (int day = 1; day <= 5; ++day) {
        SCOPED_TRACE("day " + std::to_string(day));
        EXPECT_TRUE(shown(kDot)) << "a gift waits";
        open_sign();
        EXPECT_EQ(text(kFree + "/img_day/txt_day"), "第" + std::to_string(day) + "天");
        EXPECT_EQ(text(kVideo + "/img_day/txt_day"), "第1天") << "the video card stays on its first day";
        if (const char* c = coins[day - 1]) {
            EXPECT_EQ(card_state(kFree), std::string("coins:") + c + " button");
            // Over the five days this adds 100 + 200 + 400 + 500 = 1200 coins.
            expected_money += std::stoi(c);
        } else {
            EXPECT_EQ(card_state(kFree), "weapon:榴弹炮 button");
        }
        claim_free();
        EXPECT_EQ(money(), expected_money);
        EXPECT_EQ(text("ui/ui_main/top/money/txt_money"), std::to_string(expected_money)) << "the home's coins";
        // Only the missing button is checked here, because the rest of the string differs between
        // coin days and the weapon day.
        EXPECT_EQ(card_state(kFree).find("button"), std::string::npos) << card_state(kFree);
        EXPECT_TRUE(shown(kFree + "/img_complete"));
        close_sign();
        EXPECT_TRUE(shown(kDot)) << "the video gift still waits today";
        // This also runs after the fifth claim, so the checks below the loop see the sixth day,
        // when the free card has used up its five gifts.
        next_day();
    }
    EXPECT_EQ(AppGame::sign_normal_count, 5);
    EXPECT_EQ(AppGame::sign_video_count, 0);
    EXPECT_FALSE(shown(kDot)) << "nothing is left to take";
    open_sign();
    EXPECT_EQ(card_state(kFree), "none-left");
    // The video count is still 0 here, so it is the free card's fifth gift that closes the video
    // card too.
    EXPECT_EQ(card_state(kVideo), "none-left") << "the sign-in is over for both cards";
    EXPECT_FALSE(shown(kFree + "/img_day"));
    EXPECT_FALSE(shown(kVideo + "/img_day"));
    EXPECT_FALSE(shown(kPanel + "/txt_tomorrow")) << "no next gifts to come back for";
    close_sign();

    next_day();
    EXPECT_EQ(AppGame::sign_normal_count, 5) << "the count stops at five";
    EXPECT_EQ(money(), expected_money);
}

TEST_F(UI_SignTest, ADayWithoutAClaimDoesNotMoveTheCardOn) {
    build_home();
    open_sign();
    EXPECT_EQ(card_state(kFree), "coins:100 button");
    close_sign();
    // Two date changes with no claim between them: the card has to stay on day 1, since only
    // claimed days count.
    next_day();
    next_day();
    open_sign();
    EXPECT_EQ(text(kFree + "/img_day/txt_day"), "第1天") << "two days went by without a claim";
    EXPECT_EQ(card_state(kFree), "coins:100 button");
    claim_free();
    close_sign();

    reopen_home();  // the same day: no rollover
    open_sign();
    EXPECT_EQ(text(kFree + "/img_day/txt_day"), "第1天");
    EXPECT_EQ(card_state(kFree), "coins:100 stamp");
    close_sign();

    next_day();
    open_sign();
    EXPECT_EQ(text(kFree + "/img_day/txt_day"), "第2天");
    EXPECT_EQ(card_state(kFree), "coins:200 button");
    // The starting 200 coins plus the one claim of 100; the second day's gift is on show but not
    // yet taken.
    EXPECT_EQ(money(), 200 + 100);
}

TEST_F(UI_SignTest, OpeningTwiceOnOneDayAfterBothClaimsShowsTwoStampsAndNoButtons) {
    build_home();
    open_sign();
    claim_free();
    claim_video();
    EXPECT_EQ(money(), 200 + 100 + 1000);
    close_sign();
    EXPECT_FALSE(shown(kDot)) << "both gifts of the day are taken";
    // The first pass reopens only the panel, the second goes through the hub and opens the home
    // again; neither may bring a button back.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE("opening " + std::to_string(opening));
        if (opening == 1) reopen_home();
        open_sign();
        EXPECT_EQ(card_state(kFree), "coins:100 stamp");
        EXPECT_EQ(card_state(kVideo), "coins:1000 stamp");
        close_sign();
    }
    EXPECT_EQ(money(), 200 + 100 + 1000) << "nothing granted twice";
    EXPECT_EQ(AppGame::has_sign_normal, 1);
    EXPECT_EQ(AppGame::has_sign_video, 1);
}

TEST_F(UI_SignTest, AnEquipRewardOfKind2WithThreeStarsGivesALevel2WeaponKept) {
    // The count is the number of gifts already taken, so 2 puts the card on day 3. It is set
    // before the scene is built and the test relies on the build keeping it.
    AppGame::sign_normal_count = 2;  // day 3: "equip" 2|3
    build_home();
    open_sign();
    EXPECT_EQ(card_state(kFree), "weapon:榴弹炮 button");
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(shown(kFree + "/img_weapon/stars/star_" + std::to_string(k)), k < 3) << "star " << k;
    const auto* picture = node(kFree + "/img_weapon/img_wp")->get_component<engine::Image>();
    // Stars count from one and levels from zero, so the cell 2|3 means kind 2 at level 2.
    EXPECT_EQ(picture->sprite, ResManager::Instance()->getWeaponSprite(2, 2));
    // Two empty names would also compare equal, so this check is what gives the comparison above
    // its meaning.
    EXPECT_FALSE(picture->sprite.empty());
    claim_free();
    EXPECT_EQ(money(), 200) << "a weapon day grants no coins";
    close_sign();

    restart();  // the weapon was saved with the inventory
    ASSERT_EQ(app->weaponManager.weapon_list.size(), 1u);
    const WeaponData& w = app->weaponManager.weapon_list[0];
    EXPECT_EQ(w.weapon_index, 2);
    EXPECT_EQ(w.weapon_level, 2);
    // The gift lands in the inventory without being put on.
    EXPECT_FALSE(w.is_equip);
    press("ui/ui_main/btn_main5");
    ASSERT_EQ(cards().size(), 1u) << "the weapon screen lists it";
}

TEST_F(UI_SignTest, TheVideoCardGrantsOnceThroughItsPromptAndNothingWhenDeclined) {
    AppGame::sign_video_count = 1;  // day 2: "equip" 0|1
    build_home();
    open_sign();
    EXPECT_EQ(card_state(kVideo), "weapon:忍者镖 button");

    press(kVideo + "/btn_video");
    ASSERT_TRUE(shown("ui/ui_video"));
    EXPECT_EQ(text("ui/ui_video/txt_video"), "观看完整视频，领取特殊签到奖励？");
    press("ui/ui_video/btn_no");
    run_frames(2);
    EXPECT_FALSE(shown("ui/ui_video"));
    EXPECT_EQ(host_.count(engine::host_method::show_reward_video), 0u) << "declined: no video";
    EXPECT_TRUE(app->weaponManager.weapon_list.empty());
    // Declining must leave the day's flag clear, otherwise the claim further down would have no
    // button to press.
    EXPECT_EQ(AppGame::has_sign_video, 0);
    EXPECT_EQ(card_state(kVideo), "weapon:忍者镖 button") << "still to take";

    claim_video();
    const engine::RecordingHost::Call* call = host_.last(engine::host_method::show_reward_video);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(std::get<int>(call->args.at(0)), 10);
    EXPECT_FALSE(shown("ui/ui_video"));
    ASSERT_EQ(app->weaponManager.weapon_list.size(), 1u);
    // The cell 0|1 gives kind 0, and its one star becomes level 0.
    EXPECT_EQ(app->weaponManager.weapon_list[0].weapon_index, 0);
    EXPECT_EQ(app->weaponManager.weapon_list[0].weapon_level, 0);
    EXPECT_EQ(card_state(kVideo), "weapon:忍者镖 stamp");
    EXPECT_EQ(card_state(kFree), "coins:100 button") << "the free card is its own";

    // A host that reports the same video twice: the prompt passes it on, the card grants once.
    AdsManager::Instance()->videoSuccess();
    // One frame passes before the count, so that work the second report might leave for the next
    // frame would show up too.
    run_frames(1);
    EXPECT_EQ(app->weaponManager.weapon_list.size(), 1u);
}

// The reverse of the five free days: a used-up video card closes only itself, and the free card
// still offers its day 3 weapon.
TEST_F(UI_SignTest, AVideoCardAtItsLastDayShowsItIsFinishedWhileTheFreeCardGoesOn) {
    AppGame::sign_video_count = 5;
    AppGame::sign_normal_count = 2;
    build_home();
    open_sign();
    EXPECT_EQ(card_state(kVideo), "none-left");
    EXPECT_FALSE(shown(kVideo + "/img_day"));
    EXPECT_EQ(card_state(kFree), "weapon:榴弹炮 button");
    claim_free();
    EXPECT_EQ(card_state(kVideo), "none-left");
    close_sign();
    EXPECT_FALSE(shown(kDot)) << "the free gift is taken and the video card has none";
}

TEST_F(UI_SignTest, TheCardsSpeakEnglishWhenTheGameDoes) {
    AppGame::sign_video_count = 1;
    build_home(kTable, true);
    open_sign();
    EXPECT_EQ(text(kPanel + "/title"), "Daily Gift");
    EXPECT_EQ(text(kFree + "/title"), "Free gift");
    EXPECT_EQ(text(kVideo + "/title"), "Video bonus");
    EXPECT_EQ(text(kFree + "/img_day/txt_day"), "Day 1");
    EXPECT_EQ(text(kVideo + "/img_day/txt_day"), "Day 2");
    EXPECT_EQ(card_state(kVideo), "weapon:NINJA DARTS button");
    press(kVideo + "/btn_video");
    EXPECT_EQ(text("ui/ui_video/txt_video"), "Watch the complete video and claim special rewards?");
    press("ui/ui_video/btn_yes");
    run_frames(2);
    close_toast();
    EXPECT_EQ(text(kVideo + "/img_complete/label"), "Claimed");
    close_sign();

    // The count changes while the scene is running, so the text below also shows that opening the
    // panel reads the count afresh.
    AppGame::sign_normal_count = 5;
    open_sign();
    EXPECT_EQ(text(kFree + "/txt_no/text"), "No rewards left");
}

// One unreadable reward: the name becomes the test's suffix, and the type and value fill day 1 of
// both cards.
struct BadCell {
    const char* name;
    const char* type;
    const char* value;
};

class UnreadableReward : public UI_SignTest, public ::testing::WithParamInterface<BadCell> {};

TEST_P(UnreadableReward, IsLoggedShowsNoButtonAndGrantsNothing) {
    const BadCell& c = GetParam();
    // The capture starts before the scene is built, so a complaint made while building or opening
    // the home is caught as well.
    engine::LogCapture log;
    // Only day 1 is bad; the other four days are plain one-coin gifts, so a complaint about day 1
    // can come only from the cell under test.
    build_home(sign_table(std::string(c.type) + ",money,money,money,money", std::string(c.value) + ",1,1,1,1",
                          std::string(c.type) + ",money,money,money,money", std::string(c.value) + ",1,1,1,1"));
    open_sign();
    for (const std::string& card : {kFree, kVideo}) {
        // An empty state means no coins, no weapon, no button and no stamp, and also no
        // "none-left" text: the card is unreadable, not finished.
        EXPECT_EQ(card_state(card), "") << card;
        // Even a claim that reaches the card (a late video answer) finds nothing to grant.
        node(card)->get_component<ImgDaySign>()->signSuccess();
    }
    EXPECT_EQ(money(), 200);
    EXPECT_TRUE(app->weaponManager.weapon_list.empty());
    // The flags stay 0, so a failed grant is not counted as the day's claim.
    EXPECT_EQ(AppGame::has_sign_normal, 0);
    EXPECT_EQ(AppGame::has_sign_video, 0);
    EXPECT_FALSE(shown("ui/ui_ts")) << "no success toast";
    const std::string type = c.type;
    // The log must quote the cell at fault: for a known type that is the value, as "lots" for
    // money, and for an unknown type it is the type itself, as "gold".
    const std::string cell = type == "money" || type == "equip" ? c.value : c.type;
    const auto& lines = log.lines();
    // The quotes are part of the search, so a short cell such as 2 cannot match a digit elsewhere
    // in the line. Only card 0 has to be named.
    const bool named = std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find("sign-in card 0, day 1") != std::string::npos &&
               l.find("\"" + cell + "\"") != std::string::npos;
    });
    EXPECT_TRUE(named) << "the log names the card, the day and the cell";
}

// Each case fails for its own reason; "1|0", for one, has a valid shape but zero stars, which
// would be level -1. The lambda supplies the test names, which GoogleTest requires to be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cells, UnreadableReward,
    ::testing::Values(BadCell{"UnknownType", "gold", "100"}, BadCell{"MoneyNotANumber", "money", "lots"},
                      BadCell{"MoneyNegative", "money", "-5"}, BadCell{"EquipWithoutBar", "equip", "2"},
                      BadCell{"EquipNotNumbers", "equip", "a|b"}, BadCell{"EquipNoSuchKind", "equip", "7|1"},
                      BadCell{"EquipNoStars", "equip", "1|0"}),
    [](const ::testing::TestParamInfo<BadCell>& p) { return std::string(p.param.name); });

}  // namespace
