/*
 * Mixes sounds through buses, with a silent backend that only keeps records and a component that
 * plays one clip. SoundSource asks the scene's backend for a voice through play_on(), which scales
 * the volume by its bus and remembers the voice so that set_bus_volume() can rescale it later.
 * Negative voice ids mean nothing is playing.
 */
#include "engine/Audio.h"

#include <algorithm>

#include "engine/Scene.h"

namespace engine {

AudioBackend::~AudioBackend() = default;

int AudioBackend::play_on(AudioBus bus, const std::string& clip, bool loop, float volume) {
    const int voice = play(clip, loop, volume * bus_volume(bus));
    if (voice < 0) return voice;
    // Short effects end on their own; the list is swept now and then so it stays small. The next
    // sweep waits for the list to double: voices that do not end (loops, or an audio that knows no
    // lengths) would otherwise make every play sweep them all.
    if (bus_voices_.size() >= sweep_at_) {
        forget_ended();
        sweep_at_ = std::max<std::size_t>(kFirstSweep, 2 * bus_voices_.size());
    }
    // Keeps the volume before bus scaling. A voice at 0.5 on a bus at 0.4 plays at 0.2, and
    // raising the bus to 1 brings back exactly 0.5.
    bus_voices_[voice] = BusVoice{bus, volume};
    return voice;
}

void AudioBackend::set_bus_volume(AudioBus bus, float volume) {
    const float v = std::clamp(volume, 0.0f, 1.0f);
    bus_volume_[static_cast<std::size_t>(bus)] = v;
    // Dropping ended voices first means only live ones are sent a new volume.
    forget_ended();
    for (const auto& [voice, bv] : bus_voices_)
        if (bv.bus == bus) set_volume(voice, bv.volume * v);
}

void AudioBackend::forget_ended() {
    std::erase_if(bus_voices_, [this](const auto& e) { return !is_playing(e.first); });
}

int NullAudio::play(const std::string& clip, bool loop, float volume) {
    if (clip.empty()) return -1;
    played_.push_back(clip);
    const int id = next_voice_++;
    voices_[id] = Voice{clip, loop, volume, true};
    return id;
}

// The entry stays, marked as not playing, so voice() can still show it after the sound ended.
void NullAudio::stop(int voice) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.playing = false;
}

bool NullAudio::is_playing(int voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && it->second.playing;
}

void NullAudio::set_volume(int voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end() && it->second.playing) it->second.volume = volume;
}

void NullAudio::finish(int voice) {
    stop(voice);
}

std::size_t NullAudio::play_count(const std::string& clip) const {
    return static_cast<std::size_t>(std::count(played_.begin(), played_.end(), clip));
}

std::size_t NullAudio::playing_count() const {
    return static_cast<std::size_t>(
        std::count_if(voices_.begin(), voices_.end(), [](const auto& v) { return v.second.playing; }));
}

const NullAudio::Voice* NullAudio::voice(int id) const {
    auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : &it->second;
}

// next_voice_ is not reset, so an id handed out before cannot come to mean a newer sound.
void NullAudio::clear() {
    played_.clear();
    voices_.clear();
}

NullAudio& null_audio() {
    static NullAudio audio;
    return audio;
}

// Stops its previous voice first, so replaying restarts the sound instead of layering it.
void SoundSource::play() {
    auto& audio = scene().audio();
    if (voice_ >= 0) audio.stop(voice_);
    voice_ = audio.play_on(bus, clip, loop, volume);
}

// Resetting voice_ makes a repeat harmless, as when on_destroy follows on_disable.
void SoundSource::stop() {
    if (voice_ < 0) return;
    scene().audio().stop(voice_);
    voice_ = -1;
}

bool SoundSource::is_playing() const {
    return voice_ >= 0 && scene().audio().is_playing(voice_);
}

void SoundSource::on_enable() {
    if (play_on_enable) play();
}

void SoundSource::on_disable() {
    stop();
}

void SoundSource::on_destroy() {
    stop();
}

}  // namespace engine
