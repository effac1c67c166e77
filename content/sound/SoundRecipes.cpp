/*
 * Describes the game's sounds as lists of synthesizer notes instead of recorded samples. Each
 * builder layers or chains a few notes and wraps them with a clip name and a length in seconds,
 * and sound_recipes() collects the results into one list built on first use. Times inside a recipe
 * count from its own start, and its length is a little more than the end of its last note, so a
 * note made longer or later may need a longer recipe too. Named fields have to keep the order in
 * which SynthNote declares them, or the code does not compile.
 */
#include "sound/SoundRecipes.h"

#include <cstddef>

namespace content {

namespace {

using engine::midi_hz;
using engine::SynthNote;
using engine::SynthRecipe;
using W = engine::SynthWave;

// Notes start at 0 unless they say otherwise.

SynthRecipe hit() {
    std::vector<SynthNote> n = {
        {.duration = 0.08, .wave = W::Noise, .volume = 0.5, .decay = 0.025, .lowpass = 3000},
        {.duration = 0.12, .wave = W::Square, .f0 = 240, .f1 = 80, .volume = 0.35, .decay = 0.05},
    };
    return {"hit", 0.16, 0.8f, n};
}

// The second note starts as the first ends, at 0.06, and is a fifth higher (880 to 1318.5 Hz). It
// ends at 0.18, inside the 0.2 s length.
SynthRecipe pickup() {
    std::vector<SynthNote> n = {
        {.duration = 0.06, .wave = W::Square25, .f0 = 880, .volume = 0.3},
        {.start = 0.06, .duration = 0.12, .wave = W::Square25, .f0 = 1318.5, .volume = 0.3, .decay = 0.06},
    };
    return {"pickup", 0.2, 0.7f, n};
}

// Two chained notes like pickup(), but a fourth apart, with the second held much longer so that it
// rings out.
SynthRecipe coin() {
    std::vector<SynthNote> n = {
        {.duration = 0.07, .wave = W::Square, .f0 = 987.8, .volume = 0.3},
        {.start = 0.07, .duration = 0.26, .wave = W::Square, .f0 = 1318.5, .volume = 0.3, .decay = 0.1},
    };
    return {"coin", 0.34, 0.7f, n};
}

// The saw falls three octaves, 440 to 55 Hz, while a shorter noise burst covers its start.
SynthRecipe death() {
    std::vector<SynthNote> n = {
        {.duration = 0.6, .wave = W::Saw, .f0 = 440, .f1 = 55, .volume = 0.35, .decay = 0.3, .lowpass = 2500},
        {.duration = 0.4, .wave = W::Noise, .volume = 0.25, .decay = 0.12, .lowpass = 1500},
    };
    return {"death", 0.65, 0.8f, n};
}

SynthRecipe atk0() {  // a bright shot
    std::vector<SynthNote> n = {
        {.duration = 0.14, .wave = W::Square, .f0 = 1500, .f1 = 300, .volume = 0.3, .decay = 0.06},
    };
    return {"atk0", 0.15, 0.6f, n};
}

SynthRecipe atk1() {  // a blade's whoosh
    std::vector<SynthNote> n = {
        {.duration = 0.22, .wave = W::Noise, .volume = 0.5, .attack = 0.07, .release = 0.12, .lowpass = 1800},
        {.duration = 0.2, .wave = W::Triangle, .f0 = 300, .f1 = 150, .volume = 0.15, .attack = 0.05,
         .release = 0.1},
    };
    return {"atk1", 0.24, 0.6f, n};
}

SynthRecipe atk2() {  // a blast
    std::vector<SynthNote> n = {
        {.duration = 0.45, .wave = W::Noise, .volume = 0.6, .decay = 0.14, .lowpass = 700},
        {.duration = 0.4, .wave = W::Sine, .f0 = 120, .f1 = 38, .volume = 0.5, .decay = 0.15},
    };
    return {"atk2", 0.5, 0.85f, n};
}

// Both layers wobble at the same rate with a depth of half their own pitch (350 of 700, 700 of
// 1400), so the upper one shadows the lower an octave above.
SynthRecipe atk3() {  // an electric zap
    std::vector<SynthNote> n = {
        {.duration = 0.25, .wave = W::Triangle, .f0 = 700, .volume = 0.35, .decay = 0.1, .vibrato_hz = 45,
         .vibrato_depth = 350},
        {.duration = 0.2, .wave = W::Square25, .f0 = 1400, .volume = 0.12, .decay = 0.06, .vibrato_hz = 45,
         .vibrato_depth = 700},
    };
    return {"atk3", 0.26, 0.6f, n};
}

SynthRecipe anvil() {
    // A struck bar rings at inharmonic partials that die out at different speeds.
    const double ratios[] = {1.0, 2.76, 5.40, 8.93};
    // Runs parallel to `ratios` and `decays`: index i describes one partial in all three. Another
    // partial needs an entry in each array and a higher loop bound.
    const double amps[] = {0.5, 0.32, 0.2, 0.12};
    const double decays[] = {0.45, 0.28, 0.16, 0.09};
    std::vector<SynthNote> n;
    for (int i = 0; i < 4; ++i)
        n.push_back({.duration = 0.95, .wave = W::Sine, .f0 = 520 * ratios[i], .volume = amps[i],
                     .attack = 0.001, .release = 0.05, .decay = decays[i]});
    // A very short noise burst on top of the partials gives the hammer's contact.
    n.push_back({.duration = 0.03, .wave = W::Noise, .volume = 0.5, .attack = 0.001, .decay = 0.008});
    return {"anvil", 1.0, 0.8f, n};
}

SynthRecipe equip() {
    std::vector<SynthNote> n = {
        {.duration = 0.015, .wave = W::Noise, .volume = 0.4, .attack = 0.001, .decay = 0.004},
        {.start = 0.02, .duration = 0.08, .wave = W::Triangle, .f0 = 523.3, .volume = 0.4},
        {.start = 0.1, .duration = 0.13, .wave = W::Triangle, .f0 = 784, .volume = 0.4, .decay = 0.08},
    };
    return {"equip", 0.24, 0.7f, n};
}

SynthRecipe levelup() {
    const int arpeggio[] = {72, 76, 79};
    std::vector<SynthNote> n;
    for (int i = 0; i < 3; ++i)
        n.push_back({.start = i * 0.09, .duration = 0.09, .wave = W::Square25, .f0 = midi_hz(arpeggio[i]),
                     .volume = 0.25});
    n.push_back({.start = 0.27, .duration = 0.45, .wave = W::Square25, .f0 = midi_hz(84), .volume = 0.25,
                 .decay = 0.25});
    n.push_back({.start = 0.27, .duration = 0.45, .wave = W::Triangle, .f0 = midi_hz(72), .volume = 0.3,
                 .decay = 0.3});
    return {"levelup", 0.75, 0.7f, n};
}

SynthRecipe button() {
    std::vector<SynthNote> n = {
        {.duration = 0.05, .wave = W::Square, .f0 = 1100, .volume = 0.3, .attack = 0.001, .decay = 0.012},
    };
    return {"button", 0.06, 0.5f, n};
}

SynthRecipe bgm() {
    // Eight bars at 120 beats a minute (16 s): a square lead over a triangle bass and soft hats.
    constexpr double beat = 0.5;
    constexpr double bar = 4 * beat;
    struct M {
        double at, len;  // beats into the bar
        int note;
    };
    // One row per bar. The lengths in a row add up to 4 beats, which keeps the lead free of gaps
    // and overlaps between bars.
    const std::vector<std::vector<M>> melody = {
        {{0, 1, 76}, {1, 1, 79}, {2, 1, 84}, {3, 1, 79}},
        {{0, 1, 81}, {1, 0.5, 76}, {1.5, 0.5, 81}, {2, 1, 84}, {3, 1, 83}},
        {{0, 1, 81}, {1, 1, 77}, {2, 1, 84}, {3, 1, 81}},
        {{0, 1, 83}, {1, 0.5, 86}, {1.5, 0.5, 83}, {2, 2, 79}},
        {{0, 0.5, 79}, {0.5, 0.5, 76}, {1, 0.5, 79}, {1.5, 0.5, 84}, {2, 1, 88}, {3, 1, 86}},
        {{0, 1, 84}, {1, 1, 81}, {2, 1, 76}, {3, 1, 81}},
        {{0, 1, 77}, {1, 1, 81}, {2, 1, 86}, {3, 1, 84}},
        {{0, 1, 83}, {1, 0.5, 81}, {1.5, 0.5, 79}, {2, 2, 74}},
    };
    // The bass note of each bar as a MIDI number, in step with the rows of `melody`.
    const int roots[] = {48, 45, 41, 43, 48, 45, 50, 43};
    // Semitones above the root for the eight half-beat steps of a bar: root, fifth (7) and octave
    // (12).
    const int pattern[] = {0, 0, 7, 0, 12, 0, 7, 0};
    std::vector<SynthNote> n;
    for (int b = 0; b < 8; ++b) {
        double t0 = b * bar;
        // Beats become seconds here. In the second bar t0 is 2, so {1, 0.5, 76} starts at 2.5 s
        // and lasts 0.23 s; the factor 0.92 leaves a small gap that separates repeated notes.
        for (const M& m : melody[static_cast<std::size_t>(b)])
            n.push_back({.start = t0 + m.at * beat, .duration = m.len * beat * 0.92, .wave = W::Square25,
                         .f0 = midi_hz(m.note), .volume = 0.2, .attack = 0.005, .release = 0.04,
                         .decay = 0.6});
        // Steps are 0.25 s apart. In the first bar e = 4 plays 48 + 12 = 60 at 1.0 s.
        for (int e = 0; e < 8; ++e) {
            n.push_back({.start = t0 + e * beat * 0.5, .duration = beat * 0.45, .wave = W::Triangle,
                         .f0 = midi_hz(roots[b] + pattern[e]), .volume = 0.32, .attack = 0.004,
                         .release = 0.03});
            // Hats fall on the odd steps, halfway between beats.
            if (e % 2 == 1)
                n.push_back({.start = t0 + e * beat * 0.5, .duration = 0.035, .wave = W::Noise,
                             .volume = 0.07, .attack = 0.001, .decay = 0.01});
        }
    }
    // Exactly eight bars, so a loop comes round on the beat. The last bass note ends at 15.975 s,
    // just before the 16 s mark.
    return {"bgm", 8 * bar, 0.6f, n};
}

}  // namespace

// A new builder has to be listed here as well, or its clip is not part of the game's set.
const std::vector<engine::SynthRecipe>& sound_recipes() {
    // Built once; the recipes never change while the game runs.
    static const std::vector<engine::SynthRecipe> recipes = {
        hit(),  pickup(), coin(),  death(),   atk0(),   atk1(), atk2(),
        atk3(), anvil(),  equip(), levelup(), button(), bgm(),
    };
    return recipes;
}

}  // namespace content
