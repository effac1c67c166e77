#pragma once
// What the app needs from a platform backend: events in, a frame out, screenshots, sound.
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class Scene;
class AudioBackend;

struct BackendOptions {
    int window_width = 540;
    int window_height = 960;
    bool fullscreen = false;
    bool headless = false;       // no window and no audio device; frames render offscreen on request
    bool audio = true;
    std::filesystem::path sprites_dir;  // SVG files, looked up by name without the extension
    std::string title = "Kestrik";
};

class Backend {
public:
    virtual ~Backend() = default;
    /// Feeds window, pointer and key events to the scene's input. False once the user closed the app.
    virtual bool poll(Scene& scene) = 0;
    /// Draws the scene (world under its main camera, then the canvases) and shows it.
    virtual void render(Scene& scene) = 0;
    /// Renders the scene as it stands into a PNG file. Works headless.
    virtual bool screenshot(Scene& scene, const std::filesystem::path& png) = 0;
    virtual AudioBackend& audio() = 0;
    /// Seconds since the backend started (monotonic).
    virtual double now() const = 0;
    /// Waits for the next frame at `fps` (windowed) or returns at once (headless).
    virtual void pace(int fps) = 0;
    virtual bool headless() const = 0;
};

/// A backend without window, renderer or sound, for tests and tools; screenshots fail.
std::unique_ptr<Backend> make_null_backend();

}  // namespace engine
