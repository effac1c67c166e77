#pragma once
// Sound: a backend that plays named clips on voices, and the component that plays one clip.
// The SDL mixer backend lives in engine/sdl; the core ships a silent one that remembers what it
// was asked to play, for headless runs and tests.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Node.h"

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend();
    /// Starts `clip` on a free voice; returns the voice id, or -1 if it cannot be played.
    virtual int play(const std::string& clip, bool loop, float volume) = 0;
    virtual void stop(int voice) = 0;
    virtual bool is_playing(int voice) const = 0;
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
