// The weapon screen through the real scene: cards in the inventory's order with their marks,
// selecting and equipping (one equipped weapon, kept over a restart, the one the hero fights
// with), and the card list scrolled by drag and wheel, where a tap without a drag selects.
#include <gtest/gtest.h>

#include "HomeFixture.h"
#include "Kestrik/battle/UI_Game.h"
#include "Kestrik/skills/SkillManager.h"

namespace {

const char* const kOpen = "ui/ui_main/btn_main5";
const char* const kEquip = "ui/ui_main/ui_weapon/btn_equip";

class UI_WeaponTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        build();
    }
    /// Which cards show their selection frame and their equipped mark.
    std::vector<bool> frames() const {
        std::vector<bool> out;
        for (const ImgWeapon* c : cards()) out.push_back(marked(c->img_select));
        return out;
    }
    std::vector<bool> marks() const {
        std::vector<bool> out;
        for (const ImgWeapon* c : cards()) out.push_back(marked(c->img_equip));
        return out;
    }
};

TEST_F(UI_WeaponTest, CardsFollowTheInventoryWithNameStarsAndTierFrame) {
    own_weapons({0, 3, 1});
    app->weaponManager.weapon_list[1].is_equip = true;
    open_home();
    press(kOpen);
    ASSERT_TRUE(shown("ui/ui_main/ui_weapon"));
    ASSERT_EQ(cards().size(), 3u);
    EXPECT_FALSE(shown("ui/ui_main/ui_weapon/txt_empty"));
    EXPECT_FALSE(shown(kEquip)) << "nothing is selected at the opening";
    const char* const names[3] = {"忍者镖", "激光枪", "榴弹炮"};
    for (std::size_t i = 0; i < 3; ++i) {
        const ImgWeapon& c = *cards()[i];
        const WeaponData& w = app->weaponManager.weapon_list[i];
        EXPECT_EQ(c.wp_data, &w);
        EXPECT_EQ(c.txt_wp->text, names[i]);
        int stars = 0;
        for (const engine::Node* s : c.img_star) stars += marked(s) ? 1 : 0;
        EXPECT_EQ(stars, w.weapon_level + 1) << "card " << i;
        EXPECT_EQ(c.img_wp->sprite,
                  "weapons/weapon_" + std::to_string(w.weapon_index) + "_" + std::to_string(w.weapon_level));
        EXPECT_EQ(c.img_frame->sprite, "home/card_" + std::to_string(w.weapon_level));
    }
    EXPECT_EQ(frames(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, false}));

    // Closing destroys the cards; the next opening builds them again, nothing selected.
    press("ui/ui_main/ui_weapon/btn_close");
    EXPECT_FALSE(shown("ui/ui_main/ui_weapon"));
    press(kOpen);
    EXPECT_EQ(cards().size(), 3u);
    EXPECT_EQ(weapons().press_weapon, nullptr);
}

TEST_F(UI_WeaponTest, AnEmptyInventoryShowsTheHintAndNoCards) {
    open_home();
    press(kOpen);
    EXPECT_TRUE(cards().empty());
    EXPECT_TRUE(shown("ui/ui_main/ui_weapon/txt_empty"));
    EXPECT_FALSE(shown(kEquip));
}

TEST_F(UI_WeaponTest, EquippingClearsTheOtherMarkSurvivesARestartAndArmsTheHero) {
    own_weapons({0, 1, 2});
    open_home();
    press(kOpen);

    press_card(0);
    EXPECT_EQ(frames(), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(shown(kEquip));
    press(kEquip);
    EXPECT_EQ(marks(), (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(shown(kEquip));
    EXPECT_EQ(stored_equipped(), (std::vector<std::size_t>{0}));

    press_card(2);
    EXPECT_EQ(frames(), (std::vector<bool>{false, false, true})) << "the frame moves to the pressed card";
    EXPECT_EQ(marks(), (std::vector<bool>{true, false, false}));
    press(kEquip);
    EXPECT_EQ(marks(), (std::vector<bool>{false, false, true})) << "the first card's mark is cleared";
    EXPECT_EQ(stored_equipped(), (std::vector<std::size_t>{2}));

    restart();
    press(kOpen);
    EXPECT_EQ(marks(), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(app->weaponManager.weapon_list[2].is_equip);
    EXPECT_FALSE(app->weaponManager.weapon_list[0].is_equip);

    // The battle opens with the equipped weapon as the hero's first skill, at its level. Hit
    // points come from the forge; a boost stands in for worn armour here.
    AppGame::addValue(0, 5);
    press("ui/ui_main/ui_weapon/btn_close");
    start_battle();
    ASSERT_TRUE(app->ui_game->node().active_in_hierarchy());
    const SkillManager& skills = *SkillManager::Instance();
    ASSERT_FALSE(skills.game_skill_list.empty());
    EXPECT_EQ(skills.game_skill_list[0].sk_index, 2);
    EXPECT_EQ(skills.game_skill_list[0].sk_level, 2);
}

TEST_F(UI_WeaponTest, PressingTheEquippedCardShowsItsFrameButNoEquipButton) {
    own_weapons({1, 2});
    app->weaponManager.weapon_list[1].is_equip = true;
    open_home();
    press(kOpen);
    press_card(1);
    EXPECT_EQ(frames(), (std::vector<bool>{false, true}));
    EXPECT_FALSE(shown(kEquip));
    press_card(0);
    EXPECT_TRUE(shown(kEquip)) << "an unequipped card offers the button";
    press_card(1);
    EXPECT_FALSE(shown(kEquip)) << "and the equipped one takes it away again";
}

// Nine weapons make five rows, more than the list shows: the last card lies below the view and
// cannot be pressed there until a drag or the wheel brings it up; a drag that starts on a card
// selects nothing, and a new opening starts at the top again.
TEST_F(UI_WeaponTest, TheCardListScrollsByDragAndWheelAndATapSelects) {
    own_weapons({0, 1, 2, 0, 1, 2, 0, 1, 2});
    open_home();
    press(kOpen);
    ASSERT_EQ(cards().size(), 9u);
    const engine::Node& list = *node("ui/ui_main/ui_weapon/list");
    const engine::Rect view = engine::UiSystem::layout_of(list).rect();
    auto inside = [&view](engine::Vec2 p) { return p.y > view.y && p.y < view.y + view.h; };
    const engine::Vec2 last_at = centre(cards()[8]->node());
    ASSERT_FALSE(inside(last_at)) << "the last row starts out of view";

    tap(last_at);
    EXPECT_EQ(weapons().press_weapon, nullptr) << "a card out of view takes no press";

    // A drag upwards that starts on the first card scrolls and selects nothing.
    const engine::Vec2 first_at = centre(cards()[0]->node());
    drag(first_at, {0, 700});
    EXPECT_EQ(weapons().press_weapon, nullptr);
    EXPECT_GT(weapons().wp_scroll->offset, 600);
    const engine::Vec2 last_now = centre(cards()[8]->node());
    ASSERT_TRUE(inside(last_now)) << "the drag brought the last row up";
    tap(last_now);
    EXPECT_EQ(weapons().press_weapon, cards()[8]);
    EXPECT_TRUE(marked(cards()[8]->img_select));

    // The wheel turned away from the player goes back to the top, and stops there.
    scene_->input().push_wheel({centre(list), 20});
    run_frames(1);
    EXPECT_FLOAT_EQ(weapons().wp_scroll->offset, 0);
    scene_->input().push_wheel({centre(list), -3});
    run_frames(1);
    EXPECT_FLOAT_EQ(weapons().wp_scroll->offset, 3 * weapons().wp_scroll->wheel_step);

    press("ui/ui_main/ui_weapon/btn_close");
    press(kOpen);
    EXPECT_FLOAT_EQ(weapons().wp_scroll->offset, 0);
    EXPECT_FALSE(inside(centre(cards()[8]->node())));
}

}  // namespace
