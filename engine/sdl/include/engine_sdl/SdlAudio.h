#pragma once
// Sound through SDL_mixer: synthesized clips on mixer channels, silent when no device opens.
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Audio.h"
#include "engine/Synth.h"

struct Mix_Chunk;

namespace engine_sdl {

class SdlAudio : public engine::AudioBackend {
public:
    /// Opens the audio device and synthesizes every recipe at its rate, on a worker thread so
    /// that the window's first frame does not wait for it (probing for a device alone can take
    /// a tenth of a second). Clips asked for meanwhile start once it is done; without a device
    /// it stays silent but still tells the recipes' names from unknown ones. `on_worker`, if
    /// set, runs on the worker before the device is opened.
    explicit SdlAudio(const std::vector<engine::SynthRecipe>& clips, std::function<void()> on_worker = {});
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    int play(const std::string& clip, bool loop, float volume) override;
    void stop(int voice) override;
    bool is_playing(int voice) const override;
    void set_volume(int voice, float volume) override;
    /// Whether a device opened; waits for the worker.
    bool has_device() const;
    /// Whether the worker is done (clips asked for from now on start at once).
    bool started() const { return done_.load(std::memory_order_acquire); }
    /// Once the worker is done, starts the clips asked for before; called every frame.
    void update() const { settle(false); }

private:
    struct Early {
        int voice;
        std::string clip;
        bool loop;
        float volume;
    };
    void open(const std::vector<engine::SynthRecipe>& clips);  // on the worker
    /// Joins a finished (or, with `wait`, any) worker and starts the early clips.
    void settle(bool wait) const;
    /// Puts `voice` on a channel (or on the silent backend); false when it cannot play.
    bool start(int voice, const std::string& clip, bool loop, float volume);

    // Written by the worker only, read once it has been joined.
    bool open_ = false;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::vector<int> channel_voice_;  // channels are reused; a voice id stays tied to the one play that got it

    std::unordered_set<std::string> known_;  // every recipe's name, loaded or not
    std::unordered_set<std::string> unknown_logged_;
    int next_voice_ = 1;
    mutable std::vector<Early> early_;  // asked for while the worker runs, in order
    std::unordered_map<int, int> silent_voice_;  // without a device: our voice -> silent_'s
    engine::NullAudio silent_;
    std::atomic<bool> done_{false};
    mutable std::thread worker_;
};

}  // namespace engine_sdl
