// The level-up panel built by its real builder: it pauses the game, shows one to three offers
// with their icon, texts and stars, lists the owned skills, grants the pressed choice and closes,
// and level-ups that come while it is open wait their turn on real frames.
#include <set>
#include <string>
#include <vector>

#include "Kestrik/battle/UI_Game.h"
#include "Kestrik/screens/BtnSkillSelect.h"
#include "Kestrik/screens/ImgGameSkill.h"
#include "SkillFixture.h"

namespace {

// Counts active_in_hierarchy rather than the star's own flag, so hiding the row that holds the
// stars brings the count to 0 whatever each star is set to.
int stars_shown(const std::vector<engine::Node*>& stars) {
    int n = 0;
    for (engine::Node* s : stars)
        if (s->active_in_hierarchy()) ++n;
    return n;
}

}  // namespace

// Tests build the scene, give the skills with own or own_everything_capped, and only then call
// show(), because the panel takes its offers and its strip of owned skills at the moment it opens.
class LevelUpTest : public SkillSceneTest {
protected:
    // The slot's button component from the panel's own array, for reading what it displays;
    // choice_node finds the same slot's scene node by path, for taps and visibility. Both take 0
    // to MAX_CHOICES - 1.
    BtnSkillSelect& choice(int i) { return *levelup->btn_skill_select[static_cast<std::size_t>(i)]; }
    engine::Node& choice_node(int i) { return *scene->find("ui/ui_levelup/choice_" + std::to_string(i)); }
};

TEST_F(LevelUpTest, OpeningPausesTheGameAndShowsTheFirstThreeOffers) {
    build();
    own(0, 1);
    ASSERT_FALSE(levelup->is_open());
    levelup->show();
    EXPECT_TRUE(levelup->is_open());
    EXPECT_EQ(scene->time_scale(), 0);

    // Taken after show(), so the ten frames below run entirely at time scale 0 and must add no
    // fixed step.
    const std::uint64_t steps = scene->time().fixed_step_count;
    scene->run_frames(10, dt);
    EXPECT_EQ(scene->time().fixed_step_count, steps) << "no game time passes while choosing";

    ASSERT_EQ(levelup->shown_choice_count(), 3);
    const auto& offers = skills->lvup_skill_list;
    // There are far more offers than slots here; the panel takes them from the front in list
    // order, so slot i must match offer i.
    ASSERT_EQ(offers.size(), 18u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("choice " + std::to_string(i));
        const SkillAll& d = choice(i).data();
        const SkillGame& offer = offers[static_cast<std::size_t>(i)];
        EXPECT_EQ(d.sk_index, offer.skill_index);
        EXPECT_EQ(d.sk_level, offer.skill_level);
        EXPECT_EQ(choice(i).txt_name->text, d.skill_name);
        EXPECT_EQ(choice(i).txt_info->text, d.skill_info);
        EXPECT_EQ(choice(i).img_skill->sprite, res->getSkillSprite(d));
        // Levels count from 0, so a level 0 offer has one star and a level 2 offer three.
        EXPECT_EQ(stars_shown(choice(i).img_star), d.sk_level + 1);
        // Only a base skill that is not owned yet shows its trigger line; from level 1 on it is
        // hidden.
        EXPECT_EQ(choice(i).txt_trigger->node().active_self(), d.is_base() && d.sk_level == 0);
    }
}

TEST_F(LevelUpTest, ShowsAsManyButtonsAsThereAreOffersUpToThree) {
    struct Case {
        std::vector<int> left_unowned;
        int buttons;
    };
    // With nothing left to grow the single button is the full heal. It does not join other offers:
    // two skills left give two buttons, not three. Five skills left are cut to three.
    const Case cases[] = {{{}, 1}, {{104}, 1}, {{4, 104}, 2}, {{4, 5, 104}, 3}, {{1, 2, 4, 5, 104}, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.left_unowned.size()) + " skills left to grow");
        build();
        own_everything_capped(c.left_unowned);
        levelup->show();
        EXPECT_EQ(levelup->shown_choice_count(), c.buttons);
        // The unused slots must be switched off: one button leaves slots 1 and 2 to check, three
        // leave none.
        for (int i = c.buttons; i < UI_LevelUp::MAX_CHOICES; ++i) EXPECT_FALSE(choice_node(i).active_self());
        levelup->closeUI();
    }
}

TEST_F(LevelUpTest, FullHealHasNoStarsHealsAndKeepsTheSkillList) {
    build();
    own_everything_capped();
    const std::size_t owned = skills->game_skill_list.size();
    // A non-zero start is needed, since the heal is recognised by this value falling to 0.
    AppGame::game_del_hp = 75;
    levelup->show();
    ASSERT_EQ(levelup->shown_choice_count(), 1);
    EXPECT_EQ(choice(0).data().sk_index, SkillManager::BASE_SKILL_HEAL);
    EXPECT_EQ(stars_shown(choice(0).img_star), 0);
    EXPECT_FALSE(choice(0).star_row->active_self());
    EXPECT_FALSE(choice(0).txt_trigger->node().active_self());
    EXPECT_EQ(choice(0).img_skill->sprite, "skills/base_109");

    tap(choice_node(0));
    EXPECT_EQ(AppGame::game_del_hp, 0);
    // The heal acts at once and is never stored as a skill, so the list keeps its length and a
    // lookup by its index finds nothing.
    EXPECT_EQ(skills->game_skill_list.size(), owned);
    EXPECT_EQ(skills->getGameSkillByIndex(SkillManager::BASE_SKILL_HEAL), nullptr);
    EXPECT_FALSE(levelup->is_open());
    EXPECT_EQ(scene->time_scale(), 1);
}

TEST_F(LevelUpTest, TappingAChoiceGrantsItClosesAndResumes) {
    build();
    own(0, 0);
    levelup->show();
    // Copied by value before the tap, so the comparison does not depend on what the button holds
    // afterwards. Slot 1 is used to show that the pressed button decides, not the first offer.
    const SkillAll offered = choice(1).data();
    tap(choice_node(1));
    EXPECT_FALSE(levelup->is_open());
    EXPECT_EQ(scene->time_scale(), 1);
    const SkillAll* got = skills->getGameSkillByIndex(offered.sk_index);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->sk_level, offered.sk_level);

    // A late second press on the closed panel grants nothing more.
    const auto before = skills->game_skill_list.size();
    // Called directly instead of through a tap, so the press reaches the button although the panel
    // is closed.
    choice(0).btnPress();
    EXPECT_EQ(skills->game_skill_list.size(), before);
}

TEST_F(LevelUpTest, TapOnTheBackdropDoesNotChoose) {
    build();
    levelup->show();
    // Down and up at one point make a complete click, and a single frame handles both even though
    // game time is stopped.
    scene->input().push_pointer({engine::PointerPhase::Down, {0, 880}});
    scene->input().push_pointer({engine::PointerPhase::Up, {0, 880}});
    scene->frame(dt);
    EXPECT_TRUE(levelup->is_open());
    EXPECT_TRUE(skills->game_skill_list.empty());
}

TEST_F(LevelUpTest, TriggerLineIsYellowOnTheFirstOfferOnlyAndStarsGrowWithLevel) {
    build();
    own_everything_capped({105});  // pickup range is the only skill left to grow
    levelup->show();
    ASSERT_EQ(levelup->shown_choice_count(), 1);
    EXPECT_EQ(choice(0).data().sk_index, 105);
    engine::Text& trigger = *choice(0).txt_trigger;
    EXPECT_TRUE(trigger.node().active_self());
    EXPECT_EQ(trigger.text, skills->getSkillBaseData(105, 0).skill_trigger);
    // rfind limited to position 0 is a starts-with test.
    EXPECT_EQ(trigger.text.rfind("触发", 0), 0u);
    EXPECT_EQ(trigger.color.r, 1);
    EXPECT_EQ(trigger.color.g, 1);
    EXPECT_EQ(trigger.color.b, 0);
    EXPECT_EQ(choice(0).txt_info->text.find('<'), std::string::npos) << "no markup reaches the screen";
    EXPECT_EQ(stars_shown(choice(0).img_star), 1);
    tap(choice_node(0));

    // The tap granted level 0, so the same skill now comes back at level 1: no trigger line and
    // two stars.
    levelup->show();
    EXPECT_EQ(choice(0).data().sk_level, 1);
    EXPECT_FALSE(choice(0).txt_trigger->node().active_self());
    EXPECT_EQ(stars_shown(choice(0).img_star), 2);
}

TEST_F(LevelUpTest, OwnedStripListsTheSkillsInOrderAndIsRebuiltOnEveryOpening) {
    build();
    own(2, 1);
    own(104, 0);
    own(6, 4);
    levelup->show();
    std::vector<ImgGameSkill*> icons = levelup->shown_icons();
    ASSERT_EQ(icons.size(), 3u);
    // Levels 1 and 0 give two stars and one; skill 6 at level 4 shows none instead of five, and
    // has its own adv_ icon.
    const int expected_stars[] = {2, 1, 0};
    for (std::size_t i = 0; i < icons.size(); ++i) {
        SCOPED_TRACE("icon " + std::to_string(i));
        const SkillAll& owned = skills->game_skill_list[i];
        EXPECT_EQ(icons[i]->data().sk_index, owned.sk_index);
        EXPECT_EQ(icons[i]->txt_name->text, owned.skill_name);
        EXPECT_EQ(icons[i]->img_skill->sprite, res->getSkillSprite(owned));
        EXPECT_EQ(stars_shown(icons[i]->img_star), expected_stars[i]);
        EXPECT_TRUE(icons[i]->node().active_in_hierarchy());
    }
    // The sprite name carries the skill index and then its level, here 2 and 1.
    EXPECT_EQ(icons[0]->img_skill->sprite, "weapons/weapon_2_1") << "weapon skills show the weapon";
    EXPECT_EQ(icons[2]->img_skill->sprite, "skills/adv_6");
    EXPECT_LT(icons[0]->node().local_position().x, icons[1]->node().local_position().x);

    // Scrolled along, the next opening starts the strip from its beginning again.
    levelup->skill_scroll->scroll_by(200);
    levelup->closeUI();
    // Raises the skill already owned instead of adding one, so the strip still has three icons and
    // this one stays first.
    own(2, 2);
    levelup->show();
    EXPECT_EQ(levelup->skill_content->local_position().x, 0);
    scene->frame(dt);  // the old icons go at the end of the frame
    icons = levelup->shown_icons();
    ASSERT_EQ(icons.size(), 3u);
    EXPECT_EQ(levelup->skill_content->child_count(), 3u);
    EXPECT_EQ(stars_shown(icons[0]->img_star), 3) << "one star more after the upgrade";
}

TEST_F(LevelUpTest, EnglishPanelShowsEnglishTexts) {
    build(true);
    own_everything_capped({100});
    levelup->show();
    scene->frame(dt);  // the fixed labels pick their language before their first step
    EXPECT_EQ(scene->find("ui/ui_levelup/title")->get_component<engine::Text>()->text, "LEVEL UP!");
    // The first argument selects the field: 0 is the name, 2 the information, 3 its value and 4
    // the trigger.
    EXPECT_EQ(choice(0).txt_name->text, csv->skill_base_data.get(0, 0));
    EXPECT_EQ(choice(0).txt_trigger->text, csv->skill_base_data.get(4, 0)) << "no Chinese word before it";
    // The expected text is the part before {0}, the formatted value, then the rest; the + 3 below
    // skips the three characters of the placeholder.
    const std::string info = csv->skill_base_data.get(2, 0);
    EXPECT_EQ(choice(0).txt_info->text,
              info.substr(0, info.find("{0}")) +
                  SkillManager::formatValue(static_cast<float>(csv->skill_base_data.get_int(3, 0))) +
                  info.substr(info.find("{0}") + 3));
}

TEST_F(LevelUpTest, TwoLevelUpsOpenThePanelTwiceOneAfterTheOther) {
    build();
    own(0, 0);
    // The battle controller owns the waiting routines; its loop is off, nothing else of a battle
    // is in this scene.
    auto& owner = scene->root().add_child("battle").add_component<UI_Game>();
    // Set before flush_awakes, so the panel is already in place when the controller wakes.
    owner.ui_levelup = levelup;
    scene->flush_awakes();
    // Disabling the component does not stop its routines: the waiting one below still opens the
    // panel.
    owner.set_enabled(false);

    // Two level gains in one step: the first opens at once, the second waits.
    owner.start_routine(owner.showLevelUp());
    owner.start_routine(owner.showLevelUp());
    EXPECT_TRUE(levelup->is_open());
    // The first routine opened the panel and ended inside start_routine, so the one counted is the
    // second.
    EXPECT_EQ(owner.routine_count(), 1u);
    scene->run_frames(30, dt);
    EXPECT_TRUE(levelup->is_open());
    EXPECT_EQ(owner.routine_count(), 1u) << "still waiting while the panel is open";
    EXPECT_EQ(scene->time_scale(), 0);

    // A copy is needed because the second opening fills slot 0 again during the tap's frame.
    const SkillAll first = choice(0).data();
    tap(choice_node(0));  // the waiting one sees the panel closed at the end of this frame
    EXPECT_TRUE(levelup->is_open()) << "the second level-up opened the panel again";
    EXPECT_EQ(scene->time_scale(), 0);
    EXPECT_EQ(owner.routine_count(), 0u);
    ASSERT_NE(skills->getGameSkillByIndex(first.sk_index), nullptr);

    const SkillAll second = choice(0).data();
    tap(choice_node(0));
    EXPECT_FALSE(levelup->is_open());
    scene->run_frames(10, dt);
    EXPECT_FALSE(levelup->is_open()) << "two level-ups, two openings";
    EXPECT_EQ(scene->time_scale(), 1);
    // A set, because an offer may raise a skill already owned: first 0 and second 1 would leave
    // two skills, not three.
    const std::set<int> owned{0, first.sk_index, second.sk_index};
    EXPECT_EQ(skills->game_skill_list.size(), owned.size());
}
