// The shipped forge tables against the figure the survival game was tuned for: a new player with
// the 200 starting hammers, striking and keeping whatever is stronger, reaches the starter set
// (attack 40, hit points 400, defence 10) within about twenty strikes. Seeded runs through the
// real offer screen; the figures are printed for the tables' README.
#include <algorithm>

#include "ForgeFixture.h"

using Brandor::App;
using Brandor::EquipData;

namespace {

struct Totals {
    float atk = 0, hp = 0, def = 0;
    bool at_least_starter() const { return atk >= 40 && hp >= 400 && def >= 10; }
};

// How a player weighs an item: attack, hit points and defence at about what each is worth in the
// first battles.
float worth(const EquipData& e) { return e.getEquipValue(0) * 10 + e.getEquipValue(1) + e.getEquipValue(2) * 40; }

float percentile(std::vector<float> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

}  // namespace

TEST_F(ForgeTest, ANewPlayerReachesTheStarterSetWithinAboutTwentyStrikes) {
    launch();
    Prefs::bind(nullptr);       // progress in memory: thousands of strikes need no durable writes
    main->efx_datie = nullptr;  // an offer at once after each strike
    main->show();
    constexpr int seeds = 60;
    const int checkpoints[] = {10, 20, 30, 50};
    std::vector<std::vector<Totals>> at(std::size(checkpoints));
    std::vector<float> levels_at_50;
    for (int seed = 1; seed <= seeds; ++seed) {
        engine::shared_random().seed(static_cast<std::uint64_t>(seed));
        App::total_power = 200;
        App::total_level = 0;
        App::total_exp = 0;
        app->equipManager.init();
        std::size_t next = 0;
        for (int strike = 1; strike <= checkpoints[std::size(checkpoints) - 1]; ++strike) {
            main->btnDaTie();
            ASSERT_TRUE(shown(get));
            const int worn = get->hasEquipIndex();
            if (worn < 0) {
                get->btnGet(2);
            } else if (worth(get->get_equip_data()) > worth(app->equipManager.equip_list[static_cast<std::size_t>(worn)])) {
                get->btnGet(1);
            } else {
                get->btnGet(0);
            }
            if (strike == checkpoints[next]) {
                at[next].push_back({app->getTotalValue(0), app->getTotalValue(1), app->getTotalValue(2)});
                ++next;
            }
        }
        EXPECT_EQ(App::total_power, 150);
        levels_at_50.push_back(static_cast<float>(app->getTotalLv() + 1));
    }
    for (std::size_t k = 0; k < std::size(checkpoints); ++k) {
        std::vector<float> atk, hp, def;
        int reached = 0;
        for (const Totals& t : at[k]) {
            atk.push_back(t.atk);
            hp.push_back(t.hp);
            def.push_back(t.def);
            reached += t.at_least_starter() ? 1 : 0;
        }
        std::printf("after %2d strikes: attack %5.1f / %5.1f / %5.1f, hit points %5.1f / %5.1f / %5.1f, "
                    "defence %4.1f / %4.1f / %4.1f (10th / median / 90th of %d runs); starter set or better: %d\n",
                    checkpoints[k], percentile(atk, 0.1), percentile(atk, 0.5), percentile(atk, 0.9),
                    percentile(hp, 0.1), percentile(hp, 0.5), percentile(hp, 0.9), percentile(def, 0.1),
                    percentile(def, 0.5), percentile(def, 0.9), seeds, reached);
        if (checkpoints[k] == 20) {
            EXPECT_GE(reached, seeds * 8 / 10) << "the starter set should come within about 20 strikes";
            EXPECT_GE(percentile(atk, 0.5), 40.0f);
        }
        if (checkpoints[k] == 50) {
            EXPECT_EQ(reached, seeds);
            // Still modest gear: a full set of the top qualities would be several times this.
            EXPECT_LT(percentile(atk, 0.5), 160.0f);
        }
    }
    std::printf("shown level after 50 strikes: median %.0f\n", percentile(levels_at_50, 0.5));
}
