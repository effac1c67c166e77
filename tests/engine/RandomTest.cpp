#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <map>
#include <numeric>

#include "engine/Random.h"

using engine::Random;

TEST(Random, KnownSeedGivesPinnedSequence) {
    // xoshiro128** seeded through splitmix64 with 12345, checked against the published reference
    // code; a change of algorithm, seeding or mapping breaks replays and must show up here.
    Random r(12345);
    const std::array<std::uint32_t, 5> expected{2314518269u, 2498321016u, 2055377852u, 4042509560u,
                                                1267802836u};
    for (std::uint32_t e : expected) EXPECT_EQ(r.next_u32(), e);

    Random q(12345);
    const std::array<int, 5> ranged{53, 58, 47, 94, 29};
    for (int e : ranged) EXPECT_EQ(q.range(0, 100), e);

    Random s(12345);
    std::vector<int> v{1, 2, 3, 4, 5, 6};
    s.shuffle(v);
    EXPECT_EQ(v, (std::vector<int>{6, 1, 5, 2, 3, 4}));
}

TEST(Random, SameSeedSameSequenceAndReseedRestarts) {
    Random a(7), b(7), c(8);
    std::vector<std::uint32_t> first;
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        auto x = a.next_u32();
        first.push_back(x);
        EXPECT_EQ(x, b.next_u32());
        differs |= x != c.next_u32();
    }
    EXPECT_TRUE(differs);
    a.seed(7);
    for (auto x : first) EXPECT_EQ(a.next_u32(), x);
    EXPECT_EQ(a.seed_value(), 7u);
}

TEST(Random, IntRangeExcludesUpperBoundAndCoversEveryValue) {
    struct Case {
        int lo, hi;
    };
    for (Case c : {Case{0, 1}, Case{0, 2}, Case{-3, 4}, Case{10, 17}, Case{-100, -90}}) {
        Random r(99);
        std::map<int, int> seen;
        for (int i = 0; i < 5000; ++i) {
            int v = r.range(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LT(v, c.hi);
            ++seen[v];
        }
        EXPECT_EQ(static_cast<int>(seen.size()), c.hi - c.lo) << c.lo << ".." << c.hi;
    }
    Random r(1);
    EXPECT_EQ(r.range(5, 5), 5);
    EXPECT_EQ(r.range(5, 2), 5);
    // The widest span must not overflow.
    for (int i = 0; i < 1000; ++i) {
        int v = r.range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
    }
}

TEST(Random, IntRangeIsUnbiasedForAnAwkwardSpan) {
    // A span of 3 * 2^30 is where a plain modulo would favour the low third twice over.
    Random r(2024);
    const std::uint32_t n = 3u << 30;
    int low_third = 0;
    const int draws = 60000;
    for (int i = 0; i < draws; ++i)
        if (r.below(n) < (1u << 30)) ++low_third;
    EXPECT_NEAR(low_third / double(draws), 1.0 / 3.0, 0.015);
}

TEST(Random, FloatRangeStaysWithinInclusiveBounds) {
    struct Case {
        float lo, hi;
    };
    for (Case c :
         {Case{0.f, 1.f}, Case{-2.5f, 2.5f}, Case{3.f, 3.f}, Case{1e6f, 1e6f + 1.f}, Case{5.f, -5.f}}) {
        Random r(5);
        float mn = 1e30f, mx = -1e30f;
        for (int i = 0; i < 20000; ++i) {
            float v = r.range(c.lo, c.hi);
            ASSERT_GE(v, std::min(c.lo, c.hi));
            ASSERT_LE(v, std::max(c.lo, c.hi));
            mn = std::min(mn, v);
            mx = std::max(mx, v);
        }
        // The draws spread over the range rather than sticking to one end.
        const float span = std::abs(c.hi - c.lo);
        EXPECT_LE(mn - std::min(c.lo, c.hi), span * 0.01f);
        EXPECT_GE(mx - std::min(c.lo, c.hi), span * 0.99f);
    }
    Random r(3);
    double sum = 0;
    for (int i = 0; i < 20000; ++i) {
        float v = r.value();
        ASSERT_GE(v, 0.f);
        ASSERT_LE(v, 1.f);
        sum += v;
    }
    EXPECT_NEAR(sum / 20000, 0.5, 0.01);
}

TEST(Random, ShuffleKeepsElementsAndMakesEveryOrderEquallyLikely) {
    Random r(42);
    std::vector<int> big(200);
    std::iota(big.begin(), big.end(), 0);
    auto copy = big;
    r.shuffle(copy);
    EXPECT_NE(copy, big);
    std::sort(copy.begin(), copy.end());
    EXPECT_EQ(copy, big);

    std::vector<int> empty;
    r.shuffle(empty);
    EXPECT_TRUE(empty.empty());
    std::vector<int> one{9};
    r.shuffle(one);
    EXPECT_EQ(one, std::vector<int>{9});

    // Six orders of three: chi-square with 5 degrees of freedom; 25 is far beyond p = 0.001
    // (20.5), yet a biased shuffle (e.g. swapping with any index each step) lands in the hundreds.
    std::map<std::vector<int>, int> counts;
    const int trials = 60000;
    for (int i = 0; i < trials; ++i) {
        std::vector<int> v{0, 1, 2};
        r.shuffle(v);
        ++counts[v];
    }
    ASSERT_EQ(counts.size(), 6u);
    const double expected = trials / 6.0;
    double chi2 = 0;
    for (auto& [order, n] : counts) chi2 += (n - expected) * (n - expected) / expected;
    EXPECT_LT(chi2, 25.0);
}

TEST(Random, SharedGeneratorIsOneAndSeedable) {
    Random& a = engine::shared_random();
    EXPECT_EQ(&a, &engine::shared_random());
    a.seed(12345);
    EXPECT_EQ(engine::shared_random().next_u32(), 2314518269u);
}
