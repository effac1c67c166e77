#pragma once
// Sound through SDL_mixer: synthesized clips on mixer channels, silent when no device opens.
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Audio.h"
#include "engine/Synth.h"

struct Mix_Chunk;

namespace engine_sdl {

class SdlAudio : public engine::AudioBackend {
public:
    /// Opens the audio device and synthesizes every recipe at its rate; without a device it stays
    /// silent but still tells the recipes' names from unknown ones.
    explicit SdlAudio(const std::vector<engine::SynthRecipe>& clips);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    int play(const std::string& clip, bool loop, float volume) override;
    void stop(int voice) override;
    bool is_playing(int voice) const override;
    void set_volume(int voice, float volume) override;
    bool has_device() const { return open_; }

private:
    bool open_ = false;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::unordered_set<std::string> known_;  // every recipe's name, loaded or not
    std::unordered_set<std::string> unknown_logged_;
    // Channels are reused; a voice id stays tied to the one play that got it.
    std::vector<int> channel_voice_;
    int next_voice_ = 1;
    engine::NullAudio silent_;
};

}  // namespace engine_sdl
