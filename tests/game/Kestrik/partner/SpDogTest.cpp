// The partner dog in a real battle: joining when partner 0 is owned, its values from the stored
// upgrade levels (bite and running speed measured in the battle), seeking only within reach,
// facing, one bite per contact that begins while chasing, the rest after a bite or a vanished
// target, and idling once the battle is decided.
#include <cmath>

#include "BattleActorsFixture.h"
#include "Kestrik/partner/SpDog.h"
#include "engine/Armature.h"

namespace battle_test {
namespace {

class SpDogTest : public BattleActorsTest {
protected:
    void SetUp() override {
        BattleActorsTest::SetUp();
        row(0, 1000, 0, 0.0f);  // enemies that stand where they are born and do not hurt
    }

    SpDog& dog_at(Vec3 pos) {
        game->addPartner(0, pos);
        std::vector<engine::Node*> dogs = made_from(game->sp_layer, "sp_dog");
        EXPECT_EQ(dogs.size(), 1u);
        return *dogs.back()->get_component<SpDog>();
    }
    EnemyGame& enemy_at(Vec3 pos, int hp = 1000) {
        EnemyGame& e = spawn(0, pos);
        e.node().get_component<engine::Body>()->is_static = true;
        e.enemy_hp = e.enemy_max_hp = hp;
        return e;
    }
    /// Steps until the dog bites (its rest starts), at most `limit` steps; returns the steps run.
    int until_bite(const SpDog& dog, int limit = 500) {
        for (int i = 1; i <= limit; ++i) {
            steps(1);
            if (dog.get_act_state() == 10) return i;
        }
        ADD_FAILURE() << "no bite within " << limit << " steps";
        return limit;
    }
    static float dist(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }
    int big_numbers() const { return static_cast<int>(made_from(game->num_layer, "sp_game_big_num").size()); }
};

TEST_F(SpDogTest, OnlyPartnerZeroHasADog) {
    const struct {
        int index;
        std::size_t dogs;
    } cases[] = {{0, 1}, {1, 0}, {2, 0}, {-1, 0}};
    for (const auto& c : cases) {
        game->addPartner(c.index, {3, 4, 0});
        EXPECT_EQ(made_from(game->sp_layer, "sp_dog").size(), c.dogs) << "partner " << c.index;
        EXPECT_EQ(count(game->sp_layer, "partner"), static_cast<int>(c.dogs));
        game->cleanGame();
        steps(1);
    }
    SpDog& dog = dog_at({3, 4, 0});
    EXPECT_EQ(dog.node().position().x, 3.0f);
    EXPECT_EQ(dog.node().position().y, 4.0f);
    EXPECT_EQ(dog.get_act_index(), SpDog::dj);
    EXPECT_EQ(dog.sp_efx->current(), "dj");
    EXPECT_EQ(dog.get_act_state(), 0);
    EXPECT_EQ(dog.get_target_enemy(), nullptr);
}

// The battle's start brings the dog beside the hero exactly when partner 0's state is 1, and
// the next battle's clean-up takes the old one away.
TEST_F(SpDogTest, TheDogJoinsABattleWhenPartnerZeroIsOwned) {
    const struct {
        int state;
        int dogs;
    } cases[] = {{0, 0}, {1, 1}, {2, 0}};
    for (const auto& c : cases) {
        AppGame::setPartnerState(0, c.state);
        for (int battle = 0; battle < 2; ++battle) {
            game->show(0);
            quiet();
            steps(1);
            ASSERT_EQ(count(game->sp_layer, "partner"), c.dogs) << "state " << c.state << ", battle " << battle;
        }
        if (c.dogs == 1) {
            const engine::Node* dog = made_from(game->sp_layer, "sp_dog").front();
            EXPECT_LT(dist(dog->position(), hero->node().position()), 1e-4f);
        }
    }
}

// Bite damage and running speed follow the stored levels; both are measured in the battle.
struct LevelCase {
    int atk_level, speed_level;
    int bite;
    float speed;  // units per second
};

class DogLevels : public SpDogTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(DogLevels, BitesAndRunsAsItsLevelsSay) {
    const LevelCase& c = GetParam();
    AppGame::setPartnerAtk(0, c.atk_level);
    AppGame::setPartnerSpeed(0, c.speed_level);
    EXPECT_EQ(SpDog::getValue(0), static_cast<float>(c.bite));
    EXPECT_FLOAT_EQ(SpDog::getValue(1), c.speed);
    EXPECT_EQ(SpDog::getValue(2), 0.0f);

    // An enemy 9.5 units to the right (aimed at 0.3 above its feet): one second of running.
    SpDog& dog = dog_at({-6, 10, 0});
    EnemyGame& enemy = enemy_at({3.5f, 9.7f, 0});
    seconds(1);
    EXPECT_EQ(dog.get_act_state(), 1);
    EXPECT_NEAR(dog.node().position().x, -6 + c.speed, 0.03f);
    EXPECT_NEAR(dog.node().position().y, 10.0f, 1e-4f);

    until_bite(dog);
    EXPECT_EQ(enemy.enemy_hp, 1000 - c.bite);
    EXPECT_EQ(big_numbers(), 1) << "a bite shows the big number";
}

INSTANTIATE_TEST_SUITE_P(Levels, DogLevels,
                         ::testing::Values(LevelCase{0, 0, 10, 3.0f}, LevelCase{2, 4, 30, 5.0f},
                                           LevelCase{3, 2, 40, 4.0f}, LevelCase{1, 7, 20, 6.5f}));

TEST_F(SpDogTest, StandsStillWithNoEnemyWithinReach) {
    SpDog& dog = dog_at({5, 5, 0});
    // Exactly 10 away (to the raised aim point) and farther: out of reach.
    enemy_at({15, 4.7f, 0});
    enemy_at({5, -5.3f - 0.5f, 0});
    hero->node().set_position({-8, -8, 0});  // the dog does not follow the hero
    seconds(2);
    EXPECT_EQ(dog.node().position().x, 5.0f);
    EXPECT_EQ(dog.node().position().y, 5.0f);
    EXPECT_EQ(dog.get_act_state(), 0);
    EXPECT_EQ(dog.sp_efx->current(), "dj");

    // Just inside: the dog picks it in the next step and runs.
    EnemyGame& near = enemy_at({14.9f, 4.7f, 0});
    steps(1);
    EXPECT_EQ(dog.get_act_state(), 1);
    EXPECT_EQ(dog.get_target_enemy(), &near.node());
    EXPECT_EQ(dog.sp_efx->current(), "xz");
    EXPECT_GT(dog.node().position().x, 5.0f);
}

TEST_F(SpDogTest, ChoosesTheNearestAndFacesWhereItRuns) {
    const struct {
        Vec3 near, far;
        bool left;
    } cases[] = {{{-3, 2, 0}, {8, 2, 0}, true}, {{7, 3, 0}, {-7, 3, 0}, false}};
    for (const auto& c : cases) {
        SpDog& dog = dog_at({2, 2, 0});
        EnemyGame& near = enemy_at(c.near);
        enemy_at(c.far);
        steps(5);
        EXPECT_EQ(dog.get_target_enemy(), &near.node());
        EXPECT_EQ(dog.sp_efx->flip_x(), c.left);
        EXPECT_LT(dist(dog.node().position(), near.node().position()), dist({2, 2, 0}, near.node().position()));
        game->cleanGame();
        steps(1);
    }
}

// A bite needs a contact that begins while chasing: a dog left on top of an enemy bites it once;
// once the contact has ended and begun anew it bites again.
TEST_F(SpDogTest, OneBitePerContactBegin) {
    SpDog& dog = dog_at({-8, 10, 0});
    EnemyGame& enemy = enemy_at({-5, 9.7f, 0});
    until_bite(dog);
    EXPECT_EQ(dog.sp_efx->current(), "gj");
    EXPECT_EQ(enemy.enemy_hp, 990);
    seconds(3);  // rested, chasing the same enemy again, still touching it
    EXPECT_EQ(dog.get_act_state(), 1);
    EXPECT_EQ(dog.get_target_enemy(), &enemy.node());
    EXPECT_EQ(enemy.enemy_hp, 990) << "a contact that goes on is one bite";
    EXPECT_EQ(big_numbers(), 0) << "the first bite's number is gone, no second one came";

    enemy.node().set_position({-1, 9.7f, 0});  // the contact ends; the dog runs after it
    until_bite(dog);
    EXPECT_EQ(enemy.enemy_hp, 980);
}

// Any enemy body met while chasing is bitten, not only the target.
TEST_F(SpDogTest, BitesTheEnemyItMeetsOnTheWay) {
    SpDog& dog = dog_at({-8, 10, 0});
    EnemyGame& target = enemy_at({1, 9.7f, 0});
    steps(1);
    ASSERT_EQ(dog.get_target_enemy(), &target.node());
    EnemyGame& in_the_way = enemy_at({-5, 9.7f, 0});
    until_bite(dog);
    EXPECT_EQ(in_the_way.enemy_hp, 990);
    EXPECT_EQ(target.enemy_hp, 1000);
}

TEST_F(SpDogTest, RestsOneSecondAfterABiteThenChoosesAgain) {
    SpDog& dog = dog_at({-8, 10, 0});
    EnemyGame& first = enemy_at({-6, 9.7f, 0}, 10);  // the bite kills it
    EnemyGame& next = enemy_at({-8, 3.7f, 0});
    const engine::NodeRef first_node(&first.node());
    until_bite(dog);
    steps(1);
    EXPECT_FALSE(alive(first_node)) << "a bite for 10 kills an enemy with 10 hit points";
    const Vec3 at = dog.node().position();
    // An enemy that walks into the resting dog is not bitten: the contact did not begin in a chase.
    EnemyGame& passer = enemy_at({at.x, at.y - 0.3f, 0});
    steps(47);  // 48 steps since the bite: still resting, standing still
    EXPECT_EQ(dog.get_act_state(), 10);
    EXPECT_EQ(dog.node().position().x, at.x);
    EXPECT_EQ(dog.node().position().y, at.y);
    EXPECT_EQ(passer.enemy_hp, 1000);
    passer.node().destroy();
    steps(4);
    EXPECT_EQ(dog.get_act_state(), 1);
    EXPECT_EQ(dog.get_target_enemy(), &next.node());
}

// A target killed by someone else while the dog runs to it: the dog rests a second, then chooses.
TEST_F(SpDogTest, ATargetKilledMeanwhileMakesItRestThenChooseAgain) {
    SpDog& dog = dog_at({-8, 10, 0});
    EnemyGame& target = enemy_at({-2, 9.7f, 0});
    steps(10);
    ASSERT_EQ(dog.get_target_enemy(), &target.node());
    EnemyGame& other = enemy_at({-8, 2.7f, 0});
    target.addHit(1000, 0);  // the hero's hit
    steps(1);
    EXPECT_EQ(dog.get_act_state(), 10);
    EXPECT_EQ(dog.sp_efx->current(), "dj");
    const Vec3 at = dog.node().position();
    steps(47);
    EXPECT_EQ(dog.get_act_state(), 10);
    EXPECT_EQ(dog.node().position().x, at.x);
    steps(4);
    EXPECT_EQ(dog.get_act_state(), 1);
    EXPECT_EQ(dog.get_target_enemy(), &other.node());
}

TEST_F(SpDogTest, IdlesOnceTheBattleIsDecided) {
    SpDog& dog = dog_at({-8, 10, 0});
    EnemyGame& enemy = enemy_at({-4, 9.7f, 0});
    steps(5);
    ASSERT_EQ(dog.sp_efx->current(), "xz");
    game->game_is_win = UI_Game::Win;
    const Vec3 at = dog.node().position();
    seconds(2);
    EXPECT_EQ(dog.node().position().x, at.x);
    EXPECT_EQ(dog.sp_efx->current(), "dj");
    EXPECT_EQ(enemy.enemy_hp, 1000);
}

}  // namespace
}  // namespace battle_test
