/*
 * Builds short mono sound clips from arithmetic alone, with no sound files. synthesize() looks a
 * clip name up in a table of recipe functions; a recipe adds overlapping notes into one float
 * buffer, and the buffer is then scaled to a chosen peak and handed out. wav_bytes() is a separate
 * step that packs such samples into a 16-bit WAV image in memory. The name list is read from the
 * same table, so it matches what can be synthesized.
 */
#include "engine_sdl/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

namespace engine_sdl {

namespace {

constexpr double kTau = 6.283185307179586;

enum class Wave { Sine, Square, Square25, Triangle, Saw, Noise };

/// One mono track; notes add into it.
class Track {
public:
    // The product is truncated and one sample added, so even a tiny rate gives a buffer that is
    // not empty.
    explicit Track(int rate, double seconds)
        : rate_(rate), data_(static_cast<std::size_t>(seconds * rate) + 1, 0.0f) {}

    struct Note {
        double start = 0, duration = 0.1;
        Wave wave = Wave::Square;
        double f0 = 440, f1 = 0;  // f1 > 0: exponential sweep from f0 to f1
        double volume = 0.3;
        double attack = 0.004, release = 0.02;
        double decay = 0;         // > 0: exponential decay time constant (seconds)
        double vibrato_hz = 0, vibrato_depth = 0;  // depth in Hz
        double lowpass = 0;       // > 0: one-pole low-pass cutoff in Hz (noise colouring)
    };

    // Mixes by addition, so notes may overlap and the sum may pass 1 until finish() scales it. The
    // part of a note beyond the end of the track is dropped.
    void add(const Note& n) {
        std::size_t first = static_cast<std::size_t>(n.start * rate_);
        std::size_t count = static_cast<std::size_t>(n.duration * rate_);
        double phase = 0, lp = 0;
        double dt = 1.0 / rate_;
        // Smoothing factor of the one-pole filter: a 3000 Hz cutoff at a rate of 44100 gives about
        // 0.35, so each sample moves 35% of the way to the new value. With no cutoff it is 1 and
        // the wave passes unchanged.
        double alpha = n.lowpass > 0 ? 1 - std::exp(-kTau * n.lowpass * dt) : 1;
        for (std::size_t i = 0; i < count && first + i < data_.size(); ++i) {
            double t = i * dt;
            // Equal times give equal frequency ratios: from 240 to 80 Hz, the halfway point is 240
            // * sqrt(1/3), about 139 Hz, not 160.
            double f = n.f1 > 0 ? n.f0 * std::pow(n.f1 / n.f0, t / n.duration) : n.f0;
            if (n.vibrato_hz > 0) f += n.vibrato_depth * std::sin(kTau * n.vibrato_hz * t);
            // The phase is summed step by step rather than computed as f * t, so the wave has no
            // jumps while a sweep or vibrato changes f. Taking off the floor keeps it in 0..1,
            // which the shapes below rely on.
            phase += f * dt;
            phase -= std::floor(phase);
            double v = 0;
            switch (n.wave) {
                case Wave::Sine: v = std::sin(kTau * phase); break;
                case Wave::Square: v = phase < 0.5 ? 1 : -1; break;
                case Wave::Square25: v = phase < 0.25 ? 1 : -1; break;
                // Runs from 1 at phase 0 down to -1 at 0.5 and back up.
                case Wave::Triangle: v = 4 * std::abs(phase - 0.5) - 1; break;
                case Wave::Saw: v = 2 * phase - 1; break;
                case Wave::Noise: v = noise(); break;
            }
            lp += alpha * (v - lp);
            v = lp;
            double env = 1;
            // Attack and release ramp the level from and to zero, which avoids clicks at the
            // edges. A length of 0 fails its test, so nothing is divided by zero.
            if (t < n.attack) env = t / n.attack;
            double left = n.duration - t;
            if (left < n.release) env *= std::max(0.0, left / n.release);
            // Multiplies the ramps: with a decay of 0.025 the level is down to about 37% after 25
            // ms.
            if (n.decay > 0) env *= std::exp(-t / n.decay);
            data_[first + i] += static_cast<float>(v * env * n.volume);
        }
    }

    /// Scales the track so its loudest sample reaches `peak`.
    std::vector<float> finish(float peak) {
        // A silent track keeps its zeros, since dividing by a peak of 0 would give NaN.
        float m = 0;
        for (float s : data_) m = std::max(m, std::abs(s));
        if (m > 0)
            for (float& s : data_) s = s / m * peak;
        // The buffer is moved out, so this has to be the last call on the track.
        return std::move(data_);
    }

private:
    // A 64-bit linear congruential generator that wraps on overflow. Its top 24 bits, 0 to 2^24 -
    // 1, are divided by 2^23 and shifted to the range -1 up to just below 1. Each track starts
    // from the same seed, so a clip comes out the same every time.
    double noise() {
        seed_ = seed_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(seed_ >> 40) / static_cast<double>(1ull << 23) - 1.0;
    }
    int rate_;
    std::vector<float> data_;
    std::uint64_t seed_ = 0x2545F4914F6CDD1Dull;
};

using Note = Track::Note;

// Equal temperament with note 69 at 440 Hz; 12 notes up doubles the frequency, so 81 is 880 Hz.
double midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

std::vector<float> hit(int rate) {
    Track t(rate, 0.16);
    t.add({.start = 0, .duration = 0.08, .wave = Wave::Noise, .volume = 0.5, .decay = 0.025, .lowpass = 3000});
    t.add({.start = 0, .duration = 0.12, .wave = Wave::Square, .f0 = 240, .f1 = 80, .volume = 0.35, .decay = 0.05});
    return t.finish(0.8f);
}

std::vector<float> pickup(int rate) {
    Track t(rate, 0.2);
    t.add({.start = 0, .duration = 0.06, .wave = Wave::Square25, .f0 = 880, .volume = 0.3});
    // Starts exactly where the first note ends, so the two follow each other without overlap.
    t.add({.start = 0.06, .duration = 0.12, .wave = Wave::Square25, .f0 = 1318.5, .volume = 0.3, .decay = 0.06});
    return t.finish(0.7f);
}

std::vector<float> coin(int rate) {
    Track t(rate, 0.34);
    t.add({.start = 0, .duration = 0.07, .wave = Wave::Square, .f0 = 987.8, .volume = 0.3});
    t.add({.start = 0.07, .duration = 0.26, .wave = Wave::Square, .f0 = 1318.5, .volume = 0.3, .decay = 0.1});
    return t.finish(0.7f);
}

std::vector<float> death(int rate) {
    Track t(rate, 0.65);
    t.add({.start = 0, .duration = 0.6, .wave = Wave::Saw, .f0 = 440, .f1 = 55, .volume = 0.35, .decay = 0.3,
           .lowpass = 2500});
    t.add({.start = 0, .duration = 0.4, .wave = Wave::Noise, .volume = 0.25, .decay = 0.12, .lowpass = 1500});
    return t.finish(0.8f);
}

std::vector<float> atk0(int rate) {  // a bright shot
    Track t(rate, 0.15);
    t.add({.start = 0, .duration = 0.14, .wave = Wave::Square, .f0 = 1500, .f1 = 300, .volume = 0.3, .decay = 0.06});
    return t.finish(0.6f);
}

std::vector<float> atk1(int rate) {  // a blade's whoosh
    Track t(rate, 0.24);
    // The slow edges make a swell: the level rises for 70 ms, holds until 100 ms, then fades over
    // the last 120 ms.
    t.add({.start = 0, .duration = 0.22, .wave = Wave::Noise, .volume = 0.5, .attack = 0.07, .release = 0.12,
           .lowpass = 1800});
    t.add({.start = 0, .duration = 0.2, .wave = Wave::Triangle, .f0 = 300, .f1 = 150, .volume = 0.15, .attack = 0.05,
           .release = 0.1});
    return t.finish(0.6f);
}

std::vector<float> atk2(int rate) {  // a blast
    Track t(rate, 0.5);
    t.add({.start = 0, .duration = 0.45, .wave = Wave::Noise, .volume = 0.6, .decay = 0.14, .lowpass = 700});
    t.add({.start = 0, .duration = 0.4, .wave = Wave::Sine, .f0 = 120, .f1 = 38, .volume = 0.5, .decay = 0.15});
    return t.finish(0.85f);
}

std::vector<float> atk3(int rate) {  // an electric zap
    Track t(rate, 0.26);
    // The pitch swings between 350 and 1050 Hz 45 times a second. The second note doubles both
    // pitch and depth, so it follows an octave above.
    t.add({.start = 0, .duration = 0.25, .wave = Wave::Triangle, .f0 = 700, .volume = 0.35, .decay = 0.1,
           .vibrato_hz = 45, .vibrato_depth = 350});
    t.add({.start = 0, .duration = 0.2, .wave = Wave::Square25, .f0 = 1400, .volume = 0.12, .decay = 0.06,
           .vibrato_hz = 45, .vibrato_depth = 700});
    return t.finish(0.6f);
}

std::vector<float> anvil(int rate) {
    // A struck bar rings at inharmonic partials that die out at different speeds.
    Track t(rate, 1.0);
    const double ratios[] = {1.0, 2.76, 5.40, 8.93};
    const double amps[] = {0.5, 0.32, 0.2, 0.12};
    const double decays[] = {0.45, 0.28, 0.16, 0.09};
    // The partials lie at 520, about 1435, 2808 and 4644 Hz; the higher ones are quieter and fade
    // sooner.
    for (int i = 0; i < 4; ++i)
        t.add({.start = 0, .duration = 0.95, .wave = Wave::Sine, .f0 = 520 * ratios[i], .volume = amps[i],
               .attack = 0.001, .release = 0.05, .decay = decays[i]});
    t.add({.start = 0, .duration = 0.03, .wave = Wave::Noise, .volume = 0.5, .attack = 0.001, .decay = 0.008});
    return t.finish(0.8f);
}

std::vector<float> equip(int rate) {
    Track t(rate, 0.24);
    t.add({.start = 0, .duration = 0.015, .wave = Wave::Noise, .volume = 0.4, .attack = 0.001, .decay = 0.004});
    t.add({.start = 0.02, .duration = 0.08, .wave = Wave::Triangle, .f0 = 523.3, .volume = 0.4});
    t.add({.start = 0.1, .duration = 0.13, .wave = Wave::Triangle, .f0 = 784, .volume = 0.4, .decay = 0.08});
    return t.finish(0.7f);
}

std::vector<float> levelup(int rate) {
    Track t(rate, 0.75);
    const int notes[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i)
        t.add({.start = i * 0.09, .duration = 0.09, .wave = Wave::Square25, .f0 = midi(notes[i]), .volume = 0.25});
    // 0.27 is three steps of 0.09, so the closing pair enters as the last of the rising notes
    // ends.
    t.add({.start = 0.27, .duration = 0.45, .wave = Wave::Square25, .f0 = midi(84), .volume = 0.25, .decay = 0.25});
    t.add({.start = 0.27, .duration = 0.45, .wave = Wave::Triangle, .f0 = midi(72), .volume = 0.3, .decay = 0.3});
    return t.finish(0.7f);
}

std::vector<float> button(int rate) {
    Track t(rate, 0.06);
    t.add({.start = 0, .duration = 0.05, .wave = Wave::Square, .f0 = 1100, .volume = 0.3, .attack = 0.001,
           .decay = 0.012});
    return t.finish(0.5f);
}

std::vector<float> bgm(int rate) {
    // Eight bars at 120 beats a minute (16 s): a square lead over a triangle bass and soft hats.
    constexpr double beat = 0.5;
    constexpr double bar = 4 * beat;
    Track t(rate, 8 * bar);
    // Start and length in beats, counted from the start of the bar, and a note number for midi().
    struct M {
        double at, len;
        int note;
    };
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
    // One bass root for each bar; pattern adds semitones to it for each eighth note, 7 being a
    // fifth and 12 an octave. The first bar thus plays 48 48 55 48 60 48 55 48.
    const int roots[] = {48, 45, 41, 43, 48, 45, 50, 43};
    const int pattern[] = {0, 0, 7, 0, 12, 0, 7, 0};
    for (int b = 0; b < 8; ++b) {
        double t0 = b * bar;
        // A note sounds for 92% of its length, so a one-beat note lasts 0.46 s of 0.5 and repeated
        // pitches stay apart. The last one ends at 15.92 s, inside the track.
        for (const M& m : melody[static_cast<std::size_t>(b)])
            t.add({.start = t0 + m.at * beat, .duration = m.len * beat * 0.92, .wave = Wave::Square25,
                   .f0 = midi(m.note), .volume = 0.2, .attack = 0.005, .release = 0.04, .decay = 0.6});
        for (int e = 0; e < 8; ++e) {
            t.add({.start = t0 + e * beat * 0.5, .duration = beat * 0.45, .wave = Wave::Triangle,
                   .f0 = midi(roots[b] + pattern[e]), .volume = 0.32, .attack = 0.004, .release = 0.03});
            // Hats fall on the odd eighths, between the beats.
            if (e % 2 == 1)
                t.add({.start = t0 + e * beat * 0.5, .duration = 0.035, .wave = Wave::Noise, .volume = 0.07,
                       .attack = 0.001, .decay = 0.01});
        }
    }
    return t.finish(0.6f);
}

const std::map<std::string, std::function<std::vector<float>(int)>>& recipes() {
    static const std::map<std::string, std::function<std::vector<float>(int)>> r = {
        {"hit", hit},       {"pickup", pickup}, {"coin", coin},     {"death", death},   {"atk0", atk0},
        {"atk1", atk1},     {"atk2", atk2},     {"atk3", atk3},     {"anvil", anvil},   {"equip", equip},
        {"levelup", levelup}, {"button", button}, {"bgm", bgm},
    };
    return r;
}

}  // namespace

// Comes out in alphabetical order, because std::map iterates by key.
const std::vector<std::string>& synth_clip_names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (auto& [k, v] : recipes()) n.push_back(k);
        return n;
    }();
    return names;
}

// An unknown name or a rate that is not positive gives an empty result.
std::vector<float> synthesize(const std::string& clip, int rate) {
    auto it = recipes().find(clip);
    if (it == recipes().end() || rate <= 0) return {};
    return it->second(rate);
}

std::vector<unsigned char> wav_bytes(const std::vector<float>& samples, int rate) {
    const std::uint32_t data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<unsigned char> out(44 + data_bytes);
    std::size_t at = 0;
    // Writes the low byte first, as WAV requires, whatever the byte order of the machine.
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out[at++] = static_cast<unsigned char>(v >> (8 * i));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out[at++] = static_cast<unsigned char>(t[i]);
    };
    tag("RIFF");
    // The RIFF size leaves out its own 8-byte header: 44 + data_bytes - 8.
    put(36 + data_bytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(static_cast<std::uint32_t>(rate), 4);
    // Bytes per second: each mono sample takes 2 bytes, which is also the block size that follows.
    put(static_cast<std::uint32_t>(rate) * 2, 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(data_bytes, 4);
    for (float v : samples) {
        // Without the clamp a sample beyond 1 would wrap round to the opposite sign as a 16-bit
        // value. Going through int16 keeps the two's complement bits: -1.0 becomes -32767, stored
        // as 01 80.
        float c = std::clamp(v, -1.0f, 1.0f);
        put(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32767.0f))), 2);
    }
    return out;
}

}  // namespace engine_sdl
