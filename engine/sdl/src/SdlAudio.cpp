#include "engine_sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine/Log.h"

namespace engine_sdl {

namespace {
constexpr int kChannels = 32;
}

SdlAudio::SdlAudio(const std::vector<engine::SynthRecipe>& clips) {
    for (const engine::SynthRecipe& r : clips) known_.insert(r.name);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::log_warn("audio: no audio subsystem (", SDL_GetError(), "); sound is off");
        return;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        engine::log_warn("audio: cannot open the audio device (", Mix_GetError(), "); sound is off");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    Mix_AllocateChannels(kChannels);
    channel_voice_.assign(kChannels, 0);
    int rate = 44100;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    for (const engine::SynthRecipe& r : clips) {
        std::vector<unsigned char> wav = engine::wav_bytes(engine::synthesize(r, rate), rate);
        Mix_Chunk* c = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
        if (!c) {
            engine::log_warn("audio: cannot load the synthesized clip ", r.name, " (", Mix_GetError(), ")");
            continue;
        }
        chunks_[r.name] = c;
    }
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [name, c] : chunks_) Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudio::play(const std::string& clip, bool loop, float volume) {
    auto it = chunks_.find(clip);
    bool known = open_ ? it != chunks_.end() : known_.count(clip) != 0;
    if (!known) {
        if (unknown_logged_.insert(clip).second) engine::log_warn("audio: unknown clip '", clip, "'");
        return -1;
    }
    if (!open_) return silent_.play(clip, loop, volume);
    int ch = Mix_PlayChannel(-1, it->second, loop ? -1 : 0);
    if (ch < 0 || ch >= kChannels) return -1;
    Mix_Volume(ch, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    int voice = next_voice_++;
    channel_voice_[static_cast<std::size_t>(ch)] = voice;
    return voice;
}

void SdlAudio::stop(int voice) {
    if (!open_) {
        silent_.stop(voice);
        return;
    }
    for (int ch = 0; ch < kChannels; ++ch)
        if (channel_voice_[static_cast<std::size_t>(ch)] == voice) {
            Mix_HaltChannel(ch);
            channel_voice_[static_cast<std::size_t>(ch)] = 0;
        }
}

void SdlAudio::set_volume(int voice, float volume) {
    if (!open_) {
        silent_.set_volume(voice, volume);
        return;
    }
    if (voice <= 0) return;
    for (int ch = 0; ch < kChannels; ++ch)
        if (channel_voice_[static_cast<std::size_t>(ch)] == voice)
            Mix_Volume(ch, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

bool SdlAudio::is_playing(int voice) const {
    if (!open_) return silent_.is_playing(voice);
    if (voice <= 0) return false;
    for (int ch = 0; ch < kChannels; ++ch)
        if (channel_voice_[static_cast<std::size_t>(ch)] == voice) return Mix_Playing(ch) != 0;
    return false;
}

}  // namespace engine_sdl
