#pragma once
// The game's sounds, synthesized from short recipes: no sound files ship with it.
#include <string>
#include <vector>

namespace engine_sdl {

/// Every clip the synthesizer knows: the effects and the looping tune "bgm".
const std::vector<std::string>& synth_clip_names();

/// Mono samples in -1..1 at `rate` Hz; empty for an unknown name.
std::vector<float> synthesize(const std::string& clip, int rate);

/// A 16-bit PCM WAV file image of `samples` (mono), for loaders that take files.
std::vector<unsigned char> wav_bytes(const std::vector<float>& samples, int rate);

}  // namespace engine_sdl
