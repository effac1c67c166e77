#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Backend.h"
#include "engine/Log.h"

namespace engine {

namespace {

// Plays nothing, as NullAudio does (a voice plays until it is stopped), but keeps one bit a voice
// instead of a record of every clip: a long headless battle plays more than ten thousand.
class SilentAudio final : public AudioBackend {
public:
    int play(const std::string& clip, bool /*loop*/, float /*volume*/) override {
        if (clip.empty()) return -1;
        playing_.push_back(true);
        return static_cast<int>(playing_.size() - 1);
    }
    void stop(int voice) override {
        if (known(voice)) playing_[static_cast<std::size_t>(voice)] = false;
    }
    bool is_playing(int voice) const override { return known(voice) && playing_[static_cast<std::size_t>(voice)]; }
    void set_volume(int /*voice*/, float /*volume*/) override {}

private:
    bool known(int voice) const { return voice >= 0 && static_cast<std::size_t>(voice) < playing_.size(); }
    std::vector<bool> playing_;
};

class NullBackend final : public Backend {
public:
    bool poll(Scene&) override { return true; }
    void render(Scene&) override {}
    bool screenshot(Scene&, const std::filesystem::path& png) override {
        log_warn("screenshot ", png.string(), " skipped: this backend does not draw");
        return false;
    }
    AudioBackend& audio() override { return audio_; }
    double now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }
    void pace(int) override {}
    bool headless() const override { return true; }

private:
    SilentAudio audio_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace

std::unique_ptr<Backend> make_null_backend() { return std::make_unique<NullBackend>(); }

}  // namespace engine
