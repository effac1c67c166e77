// The synthesizer on recipes made here: track length and scaling, what a note's pitch and sweep
// put into the samples, and the WAV image handed to file loaders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Synth.h"

using engine::SynthNote;
using engine::SynthRecipe;
using engine::SynthWave;

namespace {

/// Upward zero crossings in samples [from, to): about the cycles a tone runs there.
int rising_crossings(const std::vector<float>& s, std::size_t from, std::size_t to) {
    int n = 0;
    for (std::size_t i = std::max<std::size_t>(from, 1); i < to; ++i)
        if (s[i - 1] < 0 && s[i] >= 0) ++n;
    return n;
}

float peak_of(const std::vector<float>& s) {
    float m = 0;
    for (float v : s) m = std::max(m, std::abs(v));
    return m;
}

TEST(Synth, TrackLengthAndPeakFollowTheRecipe) {
    struct Case {
        const char* what;
        SynthRecipe recipe;
        int rate;
        std::size_t samples;
        float peak;
    };
    const std::vector<Case> cases = {
        {"one quiet tone is raised to the peak",
         {"a", 0.5, 0.7f, {{.duration = 0.4, .volume = 0.05}}},
         1000,
         501,
         0.7f},
        {"two loud overlapping notes are brought down to it",
         {"b", 0.25, 0.5f, {{.duration = 0.2, .volume = 0.9}, {.duration = 0.2, .volume = 0.9}}},
         8000,
         2001,
         0.5f},
        {"a note past the end leaves silence, not NaN",
         {"c", 0.1, 0.8f, {{.start = 0.2, .duration = 0.1}}},
         8000,
         801,
         0.0f},
        {"no notes: silence", {"d", 0.1, 0.8f, {}}, 8000, 801, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> s = engine::synthesize(c.recipe, c.rate);
        ASSERT_EQ(s.size(), c.samples);
        EXPECT_NEAR(peak_of(s), c.peak, 1e-6f);
        for (float v : s) ASSERT_TRUE(std::isfinite(v));
    }
    EXPECT_TRUE(engine::synthesize(cases[0].recipe, 0).empty());
    EXPECT_TRUE(engine::synthesize(cases[0].recipe, -44100).empty());
}

TEST(Synth, NotesSoundAtTheirPitchAndPlace) {
    constexpr int rate = 48000;
    // 440 Hz for 0.5 s from 0.25 s: about 220 cycles there, nothing before or after.
    SynthRecipe tone{
        "tone", 1.0, 0.8f, {{.start = 0.25, .duration = 0.5, .wave = SynthWave::Sine, .f0 = 440}}};
    std::vector<float> s = engine::synthesize(tone, rate);
    EXPECT_NEAR(rising_crossings(s, rate / 4, 3 * rate / 4), 220, 2);
    EXPECT_EQ(peak_of({s.begin(), s.begin() + rate / 4}), 0.0f);
    EXPECT_EQ(peak_of({s.begin() + 3 * rate / 4 + 1, s.end()}), 0.0f);

    // A sweep from 200 Hz to 800 Hz runs slower in its first quarter than in its last.
    SynthRecipe sweep{"sweep", 1.0, 0.8f, {{.duration = 1.0, .wave = SynthWave::Saw, .f0 = 200, .f1 = 800}}};
    std::vector<float> w = engine::synthesize(sweep, rate);
    int first = rising_crossings(w, 0, rate / 4);
    int last = rising_crossings(w, 3 * rate / 4, rate);
    // Exponential, f(t) = 200 * 4^t: a quarter runs the integral of f over it in cycles.
    EXPECT_NEAR(first, 200 * (std::pow(4.0, 0.25) - 1) / std::log(4.0), 3);
    EXPECT_NEAR(last, 200 * (4 - std::pow(4.0, 0.75)) / std::log(4.0), 3);

    EXPECT_DOUBLE_EQ(engine::midi_hz(69), 440.0);
    EXPECT_NEAR(engine::midi_hz(81), 880.0, 1e-9);
    EXPECT_NEAR(engine::midi_hz(60), 261.6256, 1e-4);
}

TEST(Synth, NoiseIsTheSameEveryRun) {
    SynthRecipe hiss{"hiss", 0.1, 0.8f, {{.duration = 0.1, .wave = SynthWave::Noise, .lowpass = 2000}}};
    std::vector<float> a = engine::synthesize(hiss, 22050);
    EXPECT_EQ(a, engine::synthesize(hiss, 22050));
    EXPECT_GT(rising_crossings(a, 0, a.size()), 50) << "noise, not a flat line";
}

TEST(Synth, WavBytesAreA16BitMonoPcmFile) {
    std::vector<unsigned char> wav = engine::wav_bytes({0.0f, 1.0f, -1.0f, 2.0f}, 22050);
    ASSERT_EQ(wav.size(), 44u + 8u);
    auto u16 = [&](std::size_t at) { return wav[at] | (wav[at + 1] << 8); };
    auto u32 = [&](std::size_t at) {
        return static_cast<unsigned>(u16(at)) | (static_cast<unsigned>(u16(at + 2)) << 16);
    };
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(u32(4), 36u + 8u);
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u16(20), 1);  // PCM
    EXPECT_EQ(u16(22), 1);  // mono
    EXPECT_EQ(u32(24), 22050u);
    EXPECT_EQ(u16(34), 16);
    EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
    EXPECT_EQ(u32(40), 8u);
    EXPECT_EQ(u16(44), 0);
    EXPECT_EQ(u16(46), 32767);
    EXPECT_EQ(u16(48), 0x10000 - 32767);  // -1 in two's complement
    EXPECT_EQ(u16(50), 32767) << "clamped, not wrapped";
}

}  // namespace
