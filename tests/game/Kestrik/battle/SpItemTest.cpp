// Pick-ups and hazards in a real battle: the attraction radius, what each type gives (with its
// truncation), the one picture each has (the book's by language), the magnet and the bomb; the
// first boss's ground hands and the bomb explosion.
#include "BattleActorsFixture.h"
#include "Kestrik/battle/EfxDanBomb.h"
#include "Kestrik/battle/ShowJsHand.h"
#include "engine/Armature.h"
#include "engine/Sprite.h"

namespace battle_test {
namespace {

using PickupTest = BattleActorsTest;

SpItem& drop(UI_Game& game, Vec3 pos, int type) {
    game.addItem(pos, type);
    engine::Node* last = nullptr;
    for (auto& ch : game.hun_layer->children())
        if (ch->compare_tag("item") && !ch->destroyed()) last = ch.get();
    return *last->get_component<SpItem>();
}

TEST_F(PickupTest, AttractedOnlyStrictlyInsideTheRadius) {
    AppGame::base_wide_add = 3;
    // addItem scatters by up to half a unit; the test places the pick-ups itself.
    SpItem& at = drop(*game, {0, 0, 0}, SpItem::Exp1);
    at.node().set_position({3, 0, 0});
    SpItem& inside = drop(*game, {0, 0, 0}, SpItem::Exp1);
    inside.node().set_position({0, -2.99f, 0});
    steps(1);
    EXPECT_EQ(at.node().position(), Vec3(3, 0, 0));
    EXPECT_GT(inside.node().position().y, -2.99f);
    steps(15);
    EXPECT_EQ(at.node().position(), Vec3(3, 0, 0));
    EXPECT_TRUE(at.node().active_in_hierarchy());
    EXPECT_EQ(game->game_exp, 1);  // the inside one flew in and was collected
}

struct GainCase {
    int type;
    float exp_add;
    float money_add;
    int exp_gain;    // experience added (from level 75 up, where the need is 80)
    int money_gain;  // coins added
};

class PickupGainTest : public BattleActorsTest, public ::testing::WithParamInterface<GainCase> {};

TEST_P(PickupGainTest, TouchingTheHeroAppliesTheTruncatedValue) {
    const GainCase c = GetParam();
    AppGame::base_exp_add = c.exp_add;
    AppGame::base_money_add = c.money_add;
    AppGame::game_get_money = 0;
    game->game_level = 75;
    game->game_max_exp = 80;
    game->game_exp = 0;
    SpItem& item = drop(*game, {0, 0, 0}, c.type);
    engine::NodeRef node = &item.node();
    steps(1);
    EXPECT_FALSE(alive(node));
    if (c.exp_gain == 80) {
        EXPECT_EQ(game->game_level, 76);  // a gain of exactly 80 is one whole level
        EXPECT_EQ(game->game_exp, 0);
    } else {
        EXPECT_EQ(game->game_level, 75);
        EXPECT_EQ(game->game_exp, c.exp_gain);
    }
    EXPECT_EQ(AppGame::game_get_money, c.money_gain);
    EXPECT_EQ(game->txt_get_hun->text, std::to_string(c.money_gain));
}

INSTANTIATE_TEST_SUITE_P(Types, PickupGainTest,
                         ::testing::Values(GainCase{SpItem::Exp1, 1.9f, 1, 1, 0},
                                           GainCase{SpItem::Exp10, 1.55f, 1, 15, 0},
                                           GainCase{SpItem::Money1, 1, 1.5f, 0, 1},
                                           GainCase{SpItem::Money10, 1, 1.5f, 0, 15},
                                           GainCase{SpItem::Book, 1.0f, 1, 80, 0},
                                           GainCase{SpItem::Book, 0.9f, 1, 72, 0}));

// The one picture a pick-up has, shown, and what it draws.
std::string shown_picture(const SpItem& item) {
    if (item.node().child_count() != 1 || item.img_item != item.node().child_at(0)) return "not one picture";
    if (!item.img_item->active_self()) return "hidden";
    auto* s = item.img_item->get_component<engine::SpriteRenderer>();
    return s ? s->sprite : "no sprite";
}

TEST_F(PickupTest, EachPickupHasOnlyThePictureOfItsTypeAndTheBookFollowsTheLanguage) {
    struct Case {
        int type;
        bool english;
        const char* sprite;
    };
    for (const Case& c : {Case{SpItem::Book, false, "pickups/book_zh"}, Case{SpItem::Book, true, "pickups/book_en"},
                          Case{SpItem::Exp1, false, "pickups/exp_1"}, Case{SpItem::Exp10, true, "pickups/exp_10"},
                          Case{SpItem::Money1, true, "pickups/money_1"}, Case{SpItem::Money10, false, "pickups/money_10"},
                          Case{SpItem::Magnet, true, "pickups/magnet"}, Case{SpItem::Bomb, false, "pickups/bomb"}}) {
        AppGame::language_english = c.english;
        SpItem& item = drop(*game, {12, 12, 0}, c.type);
        EXPECT_EQ(shown_picture(item), c.sprite) << "type " << c.type << (c.english ? " in English" : " in Chinese");
    }
    // Its glow plays from the first step.
    SpItem& gem = drop(*game, {12, 12, 0}, SpItem::Exp1);
    steps(1);
    auto* glow = gem.img_item->get_component<engine::Armature>();
    ASSERT_NE(glow, nullptr);
    EXPECT_TRUE(glow->is_playing());
    EXPECT_EQ(glow->current(), "glow");
}

TEST_F(PickupTest, MagnetPullsEveryPickupOnTheGround) {
    for (int i = 0; i < 4; ++i) {
        SpItem& gem = drop(*game, {0, 0, 0}, SpItem::Exp1);
        gem.node().set_position({-10.0f + i, 9, 0});
    }
    drop(*game, {0, 0, 0}, SpItem::Magnet);
    steps(2);
    // The gems fly in (0.2 s) and are collected as they touch the hero.
    seconds(0.4f);
    EXPECT_EQ(count(game->hun_layer, "item"), 0);
    EXPECT_EQ(game->game_exp, 4);
}

TEST_F(PickupTest, SeveralPullsInOneStepKeepOneFlightAPickupThatStillLands) {
    std::vector<engine::NodeRef> gems;
    for (int i = 0; i < 4; ++i) {
        SpItem& gem = drop(*game, {0, 0, 0}, SpItem::Exp1);
        gem.node().set_position({-10.0f + i, 9, 0});
        gems.push_back(&gem.node());
    }
    const std::size_t before = scene->tweens().count();
    for (int magnets = 0; magnets < 3; ++magnets) game->dealPullItem();  // three magnets taken at once
    EXPECT_EQ(scene->tweens().count() - before, gems.size());
    seconds(0.4f);
    for (const engine::NodeRef& g : gems) EXPECT_FALSE(alive(g));
    EXPECT_EQ(game->game_exp, 4);
}

TEST_F(PickupTest, BombExplodesAroundTheHeroAndHitsEachEnemyInsideOnce) {
    AppGame::base_atk_add = 40;
    row(0, 100, 5, 0.0f);
    row(1, 30, 5, 0.0f);
    EnemyGame& near = spawn(0, {1.8f, 1.5f, 0});
    EnemyGame& dies = spawn(1, {-1.8f, 1.5f, 0});
    engine::NodeRef dies_node = &dies.node();
    EnemyGame& far = spawn(0, {9, 9, 0});
    steps(1);
    drop(*game, {0, 0, 0}, SpItem::Bomb);
    steps(2);  // collected in the first step, the explosion's contacts in the next
    auto bombs = made_from(game->sp_layer, "efx_dan_bomb");
    ASSERT_EQ(bombs.size(), 1u);
    EXPECT_EQ(bombs[0]->local_scale(), Vec2(1.5f, 1.5f));
    EXPECT_EQ(bombs[0]->get_component<EfxDanBomb>()->bomb_atk, 40);
    EXPECT_EQ(near.enemy_hp, 60);
    EXPECT_FALSE(alive(dies_node));
    EXPECT_EQ(made_from(game->sp_layer, "efx_dead").size(), 1u);
    EXPECT_EQ(far.enemy_hp, 100);
    seconds(1.0f);
    EXPECT_EQ(near.enemy_hp, 60);  // once, however long it stays inside
    EXPECT_EQ(made_from(game->sp_layer, "efx_dan_bomb").size(), 0u);
}

TEST_F(PickupTest, HandWarningBecomesAHandThatHitsTheHeroOncePerContact) {
    game->addShowJsHand(11);
    EXPECT_EQ(count(game->hun_layer, "js_hand"), 8);
    // A mark right under the hero.
    game->addSpsHand({0, 0, 0}, 11);
    steps(1);
    EXPECT_EQ(damage_taken(), 11);
    seconds(1.0f);
    EXPECT_EQ(damage_taken(), 11);  // staying inside is not hit again
    seconds(0.5f);
    // The hand appeared, stayed and went (its two animations).
    std::size_t hands = 0;
    for (auto& ch : game->sp_layer->children())
        if (ch->compare_tag("js_hand") && !ch->destroyed()) ++hands;
    EXPECT_EQ(hands, 0u);

    // The marks call their hands up after two seconds each, with their damage.
    auto marks = made_from(game->hun_layer, "show_js_hand");
    ASSERT_EQ(marks.size(), 8u);
    for (engine::Node* m : marks) {
        EXPECT_EQ(m->get_component<ShowJsHand>()->hand_atk, 11);
        m->set_position({0, 0, 0});  // every hand on the hero
    }
    seconds(0.5f);
    EXPECT_EQ(count(game->hun_layer, "js_hand"), 0);
    EXPECT_EQ(damage_taken(), 11 + 8 * 11);
}

}  // namespace
}  // namespace battle_test
