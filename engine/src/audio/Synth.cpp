/*
 * Renders short mono clips from note recipes and packs float samples as a 16-bit PCM WAV image in
 * memory. For one recipe, synthesize() mixes each note into a single Track, then scales the sum to
 * the recipe's peak. Noise notes draw on one generator per Track, so their order in the recipe
 * changes the result.
 */
#include "engine/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

constexpr double kTau = 6.283185307179586;

/// One mono track; notes add into it.
class Track {
public:
    // The extra sample keeps the buffer non-empty even for a zero-length clip.
    Track(int rate, double seconds)
        : rate_(rate), data_(static_cast<std::size_t>(seconds * rate) + 1, 0.0f) {}

    void add(const SynthNote& n) {
        std::size_t first = static_cast<std::size_t>(n.start * rate_);
        std::size_t count = static_cast<std::size_t>(n.duration * rate_);
        double phase = 0, lp = 0;
        double dt = 1.0 / rate_;
        // Coefficient of a one-pole low-pass; at 1 the filter below passes the wave through
        // unchanged.
        double alpha = n.lowpass > 0 ? 1 - std::exp(-kTau * n.lowpass * dt) : 1;
        for (std::size_t i = 0; i < count && first + i < data_.size(); ++i) {
            double t = i * dt;
            // The glide is exponential, so pitch moves evenly by ear: from 200 to 800 Hz, the
            // halfway point is 400 Hz.
            double f = n.f1 > 0 ? n.f0 * std::pow(n.f1 / n.f0, t / n.duration) : n.f0;
            if (n.vibrato_hz > 0) f += n.vibrato_depth * std::sin(kTau * n.vibrato_hz * t);
            // Phase is accumulated in cycles rather than computed from t, so a changing frequency
            // causes no jumps; wrapping to [0, 1) is what the wave formulas below rely on.
            phase += f * dt;
            phase -= std::floor(phase);
            double v = 0;
            switch (n.wave) {
                case SynthWave::Sine:
                    v = std::sin(kTau * phase);
                    break;
                case SynthWave::Square:
                    v = phase < 0.5 ? 1 : -1;
                    break;
                case SynthWave::Square25:
                    v = phase < 0.25 ? 1 : -1;
                    break;
                case SynthWave::Triangle:
                    v = 4 * std::abs(phase - 0.5) - 1;
                    break;
                case SynthWave::Saw:
                    v = 2 * phase - 1;
                    break;
                case SynthWave::Noise:
                    v = noise();
                    break;
            }
            lp += alpha * (v - lp);
            v = lp;
            double env = 1;
            if (t < n.attack) env = t / n.attack;
            // The release fades inside the duration, not after it: with duration 1 and release
            // 0.2, t = 0.9 gives a factor of 0.5.
            double left = n.duration - t;
            if (left < n.release) env *= std::max(0.0, left / n.release);
            if (n.decay > 0) env *= std::exp(-t / n.decay);
            data_[first + i] += static_cast<float>(v * env * n.volume);
        }
    }

    /// Scales the track so its loudest sample reaches `peak`.
    std::vector<float> finish(float peak) {
        float m = 0;
        for (float s : data_) m = std::max(m, std::abs(s));
        // A silent track stays silent instead of dividing by zero.
        if (m > 0)
            for (float& s : data_) s = s / m * peak;
        // Moves the buffer out, so finish() is the last call on a Track.
        return std::move(data_);
    }

private:
    // A fixed-seed LCG, so a clip comes out the same on every run and machine.
    double noise() {
        seed_ = seed_ * 6364136223846793005ull + 1442695040888963407ull;
        // The top 24 bits, scaled to [-1, 1); an LCG's low bits are far less random.
        return static_cast<double>(seed_ >> 40) / static_cast<double>(1ull << 23) - 1.0;
    }
    int rate_;
    std::vector<float> data_;
    std::uint64_t seed_ = 0x2545F4914F6CDD1Dull;
};

}  // namespace

double midi_hz(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

std::vector<float> synthesize(const SynthRecipe& recipe, int rate) {
    if (rate <= 0) return {};
    Track t(rate, recipe.seconds);
    for (const SynthNote& n : recipe.notes) t.add(n);
    return t.finish(recipe.peak);
}

std::vector<unsigned char> wav_bytes(const std::vector<float>& samples, int rate) {
    const std::uint32_t data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<unsigned char> out(44 + data_bytes);
    std::size_t at = 0;
    // Writes the low byte first, as RIFF requires, whatever the host's byte order.
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out[at++] = static_cast<unsigned char>(v >> (8 * i));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out[at++] = static_cast<unsigned char>(t[i]);
    };
    tag("RIFF");
    // The RIFF size leaves out its own first 8 bytes: two samples give 4 data bytes and a size of
    // 40.
    put(36 + data_bytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(static_cast<std::uint32_t>(rate), 4);
    put(static_cast<std::uint32_t>(rate) * 2, 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(data_bytes, 4);
    for (float v : samples) {
        // Without the clamp, a sample beyond full scale would wrap round in the 16-bit cast.
        float c = std::clamp(v, -1.0f, 1.0f);
        put(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32767.0f))), 2);
    }
    return out;
}

}  // namespace engine
