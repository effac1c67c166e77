#pragma once
// Sound: a backend that plays named clips on voices, and the component that plays one clip.
// The SDL mixer backend lives in engine/sdl; the core ships a silent one that remembers what it
// was asked to play, for headless runs and tests.
#include <array>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Node.h"

namespace engine {

/// What a sound belongs to, for the player's two volume controls.
enum class AudioBus { Music, Effects };

class AudioBackend {
public:
    virtual ~AudioBackend();
    /// Starts `clip` on a free voice; returns the voice id, or -1 if it cannot be played.
    virtual int play(const std::string& clip, bool loop, float volume) = 0;
    virtual void stop(int voice) = 0;
    virtual bool is_playing(int voice) const = 0;
    /// Changes the volume of a voice that is playing; an ended voice is ignored.
    virtual void set_volume(int voice, float volume) = 0;

    /// Starts `clip` at `volume` times the volume of `bus`; the voice follows later changes of it.
    int play_on(AudioBus bus, const std::string& clip, bool loop, float volume);
    /// The volume of a bus, clamped to 0..1 (1 at start); reaches the bus's voices that play now.
    void set_bus_volume(AudioBus bus, float volume);
    float bus_volume(AudioBus bus) const { return bus_volume_[static_cast<std::size_t>(bus)]; }

private:
    struct BusVoice {
        AudioBus bus;
        float volume;  // the clip's own volume, before the bus's
    };
    void forget_ended();
    static constexpr std::size_t kFirstSweep = 64;
    std::array<float, 2> bus_volume_{1, 1};
    std::unordered_map<int, BusVoice> bus_voices_;  // voices started by play_on
    std::size_t sweep_at_ = kFirstSweep;            // the size of bus_voices_ that sweeps it next
};

/// Plays nothing. A voice stays "playing" until it is stopped or finish() ends it, so that tests
/// can step through a clip's life.
class NullAudio : public AudioBackend {
public:
    struct Voice {
        std::string clip;
        bool loop = false;
        float volume = 1;
        bool playing = false;
    };

    int play(const std::string& clip, bool loop, float volume) override;
    void stop(int voice) override;
    bool is_playing(int voice) const override;
    void set_volume(int voice, float volume) override;

    /// Ends a voice as if its clip had played out (a looping one too).
    void finish(int voice);
    /// Clip names in the order they were played.
    const std::vector<std::string>& played() const { return played_; }
    std::size_t play_count(const std::string& clip) const;
    /// Voices that are playing now.
    std::size_t playing_count() const;
    const Voice* voice(int id) const;
    void clear();

private:
    std::vector<std::string> played_;
    std::unordered_map<int, Voice> voices_;
    int next_voice_ = 0;
};

/// The silent backend a scene uses when none is set.
NullAudio& null_audio();

/// Plays one clip through its scene's audio backend.
class SoundSource : public Component {
public:
    std::string clip;
    bool loop = false;
    float volume = 1;
    /// Which volume control the clip follows (the background tune is Music).
    AudioBus bus = AudioBus::Effects;
    /// Starts the clip whenever the component becomes active (the background tune does this).
    bool play_on_enable = false;

    /// Starts the clip from the beginning, stopping this source's previous voice first.
    void play();
    void stop();
    bool is_playing() const;
    int voice() const { return voice_; }

    void on_enable() override;
    /// A hidden node makes no sound.
    void on_disable() override;
    void on_destroy() override;

private:
    int voice_ = -1;
};

}  // namespace engine
