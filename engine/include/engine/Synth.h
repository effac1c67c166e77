#pragma once
// A small synthesizer: a clip is a recipe of notes (a waveform with a pitch, an envelope and an
// optional filter) mixed into one mono track, then scaled to a peak. What each clip sounds like
// is content; this only renders recipes, so no sound files need to ship.
#include <string>
#include <vector>

namespace engine {

enum class SynthWave { Sine, Square, Square25, Triangle, Saw, Noise };

/// One note of a recipe; it adds into the track from `start` for `duration` seconds.
struct SynthNote {
    double start = 0, duration = 0.1;          // seconds
    SynthWave wave = SynthWave::Square;        // Square25: a quarter-duty pulse; Noise: white noise
    double f0 = 440, f1 = 0;                   // Hz; f1 > 0 sweeps exponentially from f0 to f1
    double volume = 0.3;                       // amplitude before the track is scaled to its peak
    double attack = 0.004, release = 0.02;     // linear fade-in and fade-out, seconds
    double decay = 0;                          // > 0: exponential decay time constant, seconds
    double vibrato_hz = 0, vibrato_depth = 0;  // pitch wobble; depth in Hz
    double lowpass = 0;                        // > 0: one-pole low-pass cutoff in Hz (colours noise)
};

/// A named clip: its length, the notes in the order they are mixed, and its loudest sample.
struct SynthRecipe {
    std::string name;
    double seconds = 0;            // track length; notes past it are cut off
    float peak = 0.7f;             // the loudest sample after scaling, in 0..1
    std::vector<SynthNote> notes;  // order matters: noise notes draw from one generator in turn
};

/// Frequency in Hz of MIDI note `note` (69 is A4 = 440 Hz).
double midi_hz(int note);

/// Mono samples in -1..1 at `rate` Hz (seconds * rate + 1 of them); empty when `rate` <= 0.
std::vector<float> synthesize(const SynthRecipe& recipe, int rate);

/// A 16-bit PCM WAV file image of `samples` (mono), for loaders that take files.
std::vector<unsigned char> wav_bytes(const std::vector<float>& samples, int rate);

}  // namespace engine
