#include <chrono>

#include "engine/Audio.h"
#include "engine/Backend.h"
#include "engine/Log.h"

namespace engine {

namespace {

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
    NullAudio audio_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace

std::unique_ptr<Backend> make_null_backend() { return std::make_unique<NullBackend>(); }

}  // namespace engine
