#pragma once
// The desktop backend: an SDL window (or an offscreen surface when headless), the batched
// renderer for world sprites and UI, SVG sprites, text, synthesized sound and input.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Backend.h"
#include "engine/Math.h"
#include "engine/Synth.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
union SDL_Event;

namespace engine {
class Node;
class Canvas;
class Image;
class Text;
struct UiLayout;
}  // namespace engine

namespace engine_sdl {

/// Where the 1080 x 1920 canvas sits in a window: uniformly scaled, centred, dark bars around it.
struct Letterbox {
    float scale = 0.5f;        // window pixels per canvas pixel
    float x = 0, y = 0;        // top-left of the canvas in window pixels
    float width = 540, height = 960;  // canvas size in window pixels
};
Letterbox fit_canvas(int window_w, int window_h);
/// Window pixel (origin top-left, y down) to canvas pixel (origin at the centre, y up).
engine::Vec2 window_to_canvas(const Letterbox& box, engine::Vec2 window_px);
engine::Vec2 canvas_to_window(const Letterbox& box, engine::Vec2 canvas_px);

class SpriteCache;
class SpriteWarmer;
struct ClipRect;
class TextCache;
struct TextRequest;
class QuadBatch;
class SdlAudio;

class SdlBackend : public engine::Backend {
public:
    /// `sounds` are the clips audio() can play; they are synthesized when the device opens.
    SdlBackend(const engine::BackendOptions& options, const std::vector<engine::SynthRecipe>& sounds);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    bool poll(engine::Scene& scene) override;
    /// Draws and presents a frame; headless it does nothing (screenshot() draws on request).
    void render(engine::Scene& scene) override;
    bool screenshot(engine::Scene& scene, const std::filesystem::path& png) override;
    engine::AudioBackend& audio() override;
    double now() const override;
    void pace(int fps) override;
    bool headless() const override { return headless_; }

    /// Geometry calls of the last drawn frame (for checks that batching holds).
    int last_draw_calls() const { return last_calls_; }
    /// Sprites rasterised while drawing (not ahead of use), for checks that warming spares them.
    int sprites_rasterised_in_frames() const;
    /// Sprites rasterised ahead of use and placed so far.
    int sprites_warmed() const { return warmed_; }
    /// Atlas pages the sprites take.
    int atlas_pages() const;
    /// Strings rendered while drawing or ahead of use (not found in the text cache).
    int texts_rendered() const;
    /// Rasterises, on a worker thread, every picture of the scene's screens not open yet (at the
    /// size each would be shown), to be placed a few a frame as they are done, and renders their
    /// labels a few a frame outside battles. A window's backend starts this by itself after its
    /// first frame; headless, only when asked.
    void warm_up(engine::Scene& scene);
    /// Nothing left to rasterise or place ahead of use.
    bool warm_up_done() const;
    void toggle_fullscreen();

private:
    struct WorldItem;
    struct UiItem;
    void draw_frame(engine::Scene& scene, int out_w, int out_h);
    /// Finds the canvases and, with a camera, the world's sprites and world-space canvases.
    void collect(engine::Scene& scene);
    /// Lays out the canvases' UI into the frame's items.
    void lay_out_ui();
    void draw_world();
    void draw_ui_item(const UiItem& item, bool world);
    void draw_image(const UiItem& item, bool world);
    void draw_text(const UiItem& item, bool world);
    void set_clip(const ClipRect& clip);
    void handle_event(engine::Scene& scene, const SDL_Event& e, bool& running);
    /// Shows the frame handed to the driver last, if it is not shown yet.
    void show_pending();
    /// Places up to a few rasters the warm-up has finished.
    void place_warmed();
    /// Half extents of an image's picture in its layout (narrowed to the sprite's shape when it
    /// keeps it), and the size in output pixels it is rasterised for.
    float image_extent(const engine::Image& img, const engine::UiLayout& l, float map_scale, float& hw, float& hh);
    /// What the text cache is asked for to draw `t` laid out at `l`, and the texels per local
    /// pixel; false when it draws nothing (empty, or too small to read).
    bool text_request(const engine::Text& t, const engine::UiLayout& l, bool world, TextRequest& req,
                      float& k) const;

    bool headless_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // headless target
    std::unique_ptr<SpriteCache> sprites_;
    std::unique_ptr<TextCache> text_;
    std::unique_ptr<QuadBatch> batch_;
    std::unique_ptr<SdlAudio> sdl_audio_;
    engine::NullAudio null_audio_;
    std::uint64_t start_counter_ = 0;
    double next_frame_ = 0;
    int last_calls_ = 0;
    void (*gl_flush_)() = nullptr;  // the OpenGL renderers' glFlush: frames are shown one late
    bool frame_pending_ = false;    // handed to the driver and not yet shown
    int frames_shown_ = 0;
    bool mouse_down_ = false;
    bool fullscreen_ = false;
    std::unique_ptr<SpriteWarmer> warmer_;
    int frames_drawn_ = 0;
    int warmed_ = 0;

    // Per-frame drawing state.
    struct FrameState;
    std::unique_ptr<FrameState> frame_;
};

/// Starts SDL and makes the backend with `sounds` as its clips; throws std::runtime_error when SDL
/// cannot start.
std::unique_ptr<engine::Backend> make_sdl_backend(const engine::BackendOptions& options,
                                                  const std::vector<engine::SynthRecipe>& sounds);

}  // namespace engine_sdl
