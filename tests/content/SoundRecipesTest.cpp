// The game's clip recipes: every clip the game plays is there, audible and of a fitting length,
// and each one comes out sample for sample as it was pinned.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/Synth.h"
#include "sound/SoundRecipes.h"

namespace {

const engine::SynthRecipe* find_recipe(const std::string& name) {
    for (const engine::SynthRecipe& r : content::sound_recipes())
        if (r.name == name) return &r;
    return nullptr;
}

/// FNV-1a over the bit patterns of the samples: any change of any sample changes it.
std::uint64_t fnv1a(const std::vector<float>& samples) {
    std::uint64_t h = 14695981039346656037ull;
    for (float v : samples) {
        std::uint32_t b;
        std::memcpy(&b, &v, sizeof b);
        for (int i = 0; i < 4; ++i) {
            h ^= (b >> (8 * i)) & 0xffu;
            h *= 1099511628211ull;
        }
    }
    return h;
}

TEST(SoundRecipes, EveryClipIsAudibleAndInRange) {
    const std::vector<std::string> needed = {"hit",  "pickup", "coin",  "death",   "atk0",   "atk1", "atk2",
                                             "atk3", "anvil",  "equip", "levelup", "button", "bgm"};
    for (const std::string& n : needed) {
        SCOPED_TRACE(n);
        const engine::SynthRecipe* r = find_recipe(n);
        ASSERT_NE(r, nullptr);
        std::vector<float> s = engine::synthesize(*r, 22050);
        ASSERT_FALSE(s.empty());
        float peak = 0;
        double energy = 0;
        for (float v : s) {
            peak = std::max(peak, std::abs(v));
            energy += v * v;
        }
        EXPECT_LE(peak, 1.0f);
        EXPECT_GT(std::sqrt(energy / s.size()), 0.02) << "audible, not silence";
        double seconds = s.size() / 22050.0;
        if (n == "bgm") {
            EXPECT_GE(seconds, 8.0);
            EXPECT_LE(seconds, 16.1);
        } else {
            EXPECT_LT(seconds, 1.5) << "effects are short";
        }
    }
    // Names key the mixer's clips: a repeated one would hide the other recipe.
    std::set<std::string> names;
    for (const engine::SynthRecipe& r : content::sound_recipes())
        EXPECT_TRUE(names.insert(r.name).second) << r.name;
    EXPECT_EQ(find_recipe("no_such_clip"), nullptr);
}

TEST(SoundRecipes, ClipsComeOutAsPinned) {
    // Sample counts and hashes of every clip at the tests' rate and the device's, recorded from
    // the synthesizer before the recipes became data. A changed note, order or constant shows here.
    struct Pin {
        const char* clip;
        int rate;
        std::size_t samples;
        std::uint64_t hash;
    };
    const std::vector<Pin> pins = {
        {"anvil", 22050, 22051, 0x9e92cb83d52805e6ull},   {"atk0", 22050, 3308, 0xf89b7586805cc4dcull},
        {"atk1", 22050, 5293, 0x14d87b96a2353c2eull},     {"atk2", 22050, 11026, 0x905c8abb42adb2acull},
        {"atk3", 22050, 5734, 0xdc53d5cb48240effull},     {"bgm", 22050, 352801, 0xff01b762d22f7cc0ull},
        {"button", 22050, 1324, 0x5fc4aef773576483ull},   {"coin", 22050, 7498, 0xaa8f81b65cbb9817ull},
        {"death", 22050, 14333, 0x426a0522f732a948ull},   {"equip", 22050, 5293, 0x90fb0ef113b0b866ull},
        {"hit", 22050, 3529, 0x5f1da979d18d78e0ull},      {"levelup", 22050, 16538, 0xa0a1bf2468bbb2fcull},
        {"pickup", 22050, 4411, 0x2e816d276281e455ull},   {"anvil", 44100, 44101, 0xe7c7668c165f60c5ull},
        {"atk0", 44100, 6616, 0xc38b8572b95ad4bdull},     {"atk1", 44100, 10585, 0x45bb98feb85c2932ull},
        {"atk2", 44100, 22051, 0x0d193ccce798e51cull},    {"atk3", 44100, 11467, 0x6522092f212d697dull},
        {"bgm", 44100, 705601, 0xa6cd48a14491004full},    {"button", 44100, 2647, 0xdf311c7adf5259e9ull},
        {"coin", 44100, 14995, 0x4c37edb5b4c34704ull},    {"death", 44100, 28666, 0xa7b806e78ccaa27cull},
        {"equip", 44100, 10585, 0x0982438928be01ddull},   {"hit", 44100, 7057, 0x595ae252b59e7217ull},
        {"levelup", 44100, 33076, 0x51ef4efab6190f54ull}, {"pickup", 44100, 8821, 0x075cb9b341be7e53ull},
    };
    std::set<std::string> pinned;
    for (const Pin& p : pins) {
        SCOPED_TRACE(std::string(p.clip) + " at " + std::to_string(p.rate));
        pinned.insert(p.clip);
        const engine::SynthRecipe* r = find_recipe(p.clip);
        ASSERT_NE(r, nullptr);
        std::vector<float> s = engine::synthesize(*r, p.rate);
        EXPECT_EQ(s.size(), p.samples);
        EXPECT_EQ(fnv1a(s), p.hash);
    }
    for (const engine::SynthRecipe& r : content::sound_recipes())
        EXPECT_TRUE(pinned.count(r.name)) << r.name << " has no pin";
}

}  // namespace
