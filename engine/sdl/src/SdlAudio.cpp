#include "engine_sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <system_error>

#include "engine/Log.h"

namespace engine_sdl {

namespace {
constexpr int kChannels = 32;
}

SdlAudio::SdlAudio(const std::vector<engine::SynthRecipe>& clips, std::function<void()> on_worker) {
    for (const engine::SynthRecipe& r : clips) known_.insert(r.name);
    // The recipes are captured by copy, since the worker can outlive the caller's vector.
    auto work = [this, clips, hook = std::move(on_worker)] {
        if (hook) hook();
        open(clips);
        done_.store(true, std::memory_order_release);
    };
#ifdef __EMSCRIPTEN__
    work();  // the page's build has no threads
#else
    try {
        // SDL keeps per-thread data (its error text) for a thread it did not start; let it go
        // before the thread ends, or it is lost for good.
        worker_ = std::thread([work] {
            work();
            SDL_TLSCleanup();
        });
    } catch (const std::system_error&) {
        // worker_ stays unjoinable here, so later calls take the device as settled at once.
        work();  // no thread to be had: open it here
    }
#endif
}

void SdlAudio::open(const std::vector<engine::SynthRecipe>& clips) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::log_warn("audio: no audio subsystem (", SDL_GetError(), "); sound is off");
        return;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        engine::log_warn("audio: cannot open the audio device (", Mix_GetError(), "); sound is off");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // Set before the clips load: one that fails costs only itself, and the destructor still closes
    // the device.
    open_ = true;
    Mix_AllocateChannels(kChannels);
    channel_voice_.assign(kChannels, 0);
    int rate = 44100;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    for (const engine::SynthRecipe& r : clips) {
        std::vector<unsigned char> wav = engine::wav_bytes(engine::synthesize(r, rate), rate);
        // The chunk gets its own samples, so wav need only last through this call; the final 1
        // frees the RWops.
        Mix_Chunk* c = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
        if (!c) {
            engine::log_warn("audio: cannot load the synthesized clip ", r.name, " (", Mix_GetError(), ")");
            continue;
        }
        chunks_[r.name] = c;
    }
}

SdlAudio::~SdlAudio() {
    // Join first: open_ is the worker's to write until then, and destroying a joinable std::thread
    // ends the program.
    if (worker_.joinable()) worker_.join();
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [name, c] : chunks_) Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::settle(bool wait) const {
    if (!worker_.joinable() || (!wait && !started())) return;
    // The join also makes everything the worker wrote visible to this thread.
    worker_.join();
    // The early clips start in the order they were asked for, with the volumes they have now.
    // (Called from is_playing too; the object itself is never const.)
    auto* self = const_cast<SdlAudio*>(this);
    // A clip that fails to start here leaves its caller with a voice that is on no channel, so
    // is_playing returns false.
    for (const Early& e : early_) self->start(e.voice, e.clip, e.loop, e.volume);
    early_.clear();
}

// Unlike the other calls this one blocks until the device has opened or failed.
bool SdlAudio::has_device() const {
    settle(true);
    return open_;
}

bool SdlAudio::start(int voice, const std::string& clip, bool loop, float volume) {
    if (!open_) {
        // silent_ numbers its own voices, so the map leads from the id the caller holds to that
        // one.
        silent_voice_[voice] = silent_.play(clip, loop, volume);
        return true;
    }
    auto it = chunks_.find(clip);
    if (it == chunks_.end()) return false;  // an early clip whose recipe did not load
    int ch = Mix_PlayChannel(-1, it->second, loop ? -1 : 0);
    // With all 32 channels busy the mixer returns -1 and the new clip is dropped; nothing playing
    // is cut off.
    if (ch < 0 || ch >= kChannels) return false;
    // Truncates after clamping: 0.3 * 128 = 38.4 gives 38.
    Mix_Volume(ch, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    // Overwrites the finished voice that last had this channel, so its old id no longer matches.
    channel_voice_[static_cast<std::size_t>(ch)] = voice;
    return true;
}

int SdlAudio::play(const std::string& clip, bool loop, float volume) {
    settle(false);
    const bool ready = !worker_.joinable();
    // Before the device is known every recipe counts; after, a device plays only what loaded.
    bool known = ready && open_ ? chunks_.count(clip) != 0 : known_.count(clip) != 0;
    if (!known) {
        // insert succeeds once per name, so a clip asked for repeatedly is logged once.
        if (unknown_logged_.insert(clip).second) engine::log_warn("audio: unknown clip '", clip, "'");
        return -1;
    }
    int voice = next_voice_++;
    if (!ready) {
        early_.push_back({voice, clip, loop, volume});
        return voice;
    }
    if (!start(voice, clip, loop, volume)) return -1;
    return voice;
}

void SdlAudio::stop(int voice) {
    settle(false);
    if (worker_.joinable()) {
        // Dropped from the queue, the clip never sounds.
        std::erase_if(early_, [voice](const Early& e) { return e.voice == voice; });
        return;
    }
    if (!open_) {
        if (auto it = silent_voice_.find(voice); it != silent_voice_.end()) silent_.stop(it->second);
        return;
    }
    for (int ch = 0; ch < kChannels; ++ch)
        if (channel_voice_[static_cast<std::size_t>(ch)] == voice) {
            Mix_HaltChannel(ch);
            channel_voice_[static_cast<std::size_t>(ch)] = 0;
        }
}

void SdlAudio::set_volume(int voice, float volume) {
    settle(false);
    if (worker_.joinable()) {
        for (Early& e : early_)
            if (e.voice == voice) e.volume = volume;
        return;
    }
    if (!open_) {
        if (auto it = silent_voice_.find(voice); it != silent_voice_.end()) silent_.set_volume(it->second, volume);
        return;
    }
    // 0 marks a channel without a voice and -1 is a failed play, so neither may match.
    if (voice <= 0) return;
    for (int ch = 0; ch < kChannels; ++ch)
        if (channel_voice_[static_cast<std::size_t>(ch)] == voice)
            Mix_Volume(ch, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

bool SdlAudio::is_playing(int voice) const {
    settle(false);
    // A queued clip counts as playing although nothing is heard yet.
    if (worker_.joinable())
        return std::any_of(early_.begin(), early_.end(), [voice](const Early& e) { return e.voice == voice; });
    if (!open_) {
        auto it = silent_voice_.find(voice);
        return it != silent_voice_.end() && silent_.is_playing(it->second);
    }
    if (voice <= 0) return false;
    // A voice keeps its channel entry after its clip ends, so the mixer has the last word.
    for (int ch = 0; ch < kChannels; ++ch)
        if (channel_voice_[static_cast<std::size_t>(ch)] == voice) return Mix_Playing(ch) != 0;
    return false;
}

}  // namespace engine_sdl
