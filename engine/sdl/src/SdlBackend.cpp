#include "engine_sdl/SdlBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <unordered_map>

#include "engine_sdl/SdlAudio.h"
#include "SpriteCache.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Ui.h"
#include "engine_sdl/Batch.h"
#include "engine_sdl/Text.h"

namespace engine_sdl {

using engine::Vec2;

// ---- Canvas placement ------------------------------------------------------------------------

Letterbox fit_canvas(int window_w, int window_h) {
    Letterbox b;
    float w = static_cast<float>(std::max(1, window_w)), h = static_cast<float>(std::max(1, window_h));
    b.scale = std::min(w / engine::kCanvasWidth, h / engine::kCanvasHeight);
    b.width = engine::kCanvasWidth * b.scale;
    b.height = engine::kCanvasHeight * b.scale;
    b.x = (w - b.width) * 0.5f;
    b.y = (h - b.height) * 0.5f;
    return b;
}

Vec2 window_to_canvas(const Letterbox& b, Vec2 p) {
    return {(p.x - (b.x + b.width * 0.5f)) / b.scale, ((b.y + b.height * 0.5f) - p.y) / b.scale};
}

Vec2 canvas_to_window(const Letterbox& b, Vec2 c) {
    return {b.x + b.width * 0.5f + c.x * b.scale, b.y + b.height * 0.5f - c.y * b.scale};
}

// ---- Frame state -----------------------------------------------------------------------------

struct ClipRect {
    bool on = false;
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const ClipRect&) const = default;
    ClipRect intersect(const ClipRect& o) const {
        if (!on) return o;
        if (!o.on) return *this;
        ClipRect r;
        r.on = true;
        r.x = std::max(x, o.x);
        r.y = std::max(y, o.y);
        r.w = std::max(0, std::min(x + w, o.x + o.w) - r.x);
        r.h = std::max(0, std::min(y + h, o.y + o.h) - r.y);
        return r;
    }
};

struct SdlBackend::UiItem {
    engine::Node* node = nullptr;
    engine::UiLayout layout;  // with pressed buttons' scale applied
    ClipRect clip;
    const engine::Image* image = nullptr;  // the node's first of each, drawn in this order
    const engine::Text* text = nullptr;
};

struct SdlBackend::WorldItem {
    int order = 0;
    float y = 0;
    engine::SpriteRenderer* sprite = nullptr;  // or else a world-space canvas:
    std::size_t canvas = 0;                    // its index in FrameState::canvases
};

/// What drawing needs to know of a component's type. Scenes of thousands of nodes asked
/// dynamic_cast about every component several times a frame; a type's answer never changes, so
/// it is worked out once and then found by the type's identity.
enum : unsigned {
    kKindSprite = 1u << 0,
    kKindCanvas = 1u << 1,
    kKindImage = 1u << 2,
    kKindText = 1u << 3,
    kKindButton = 1u << 4,
    kKindScroll = 1u << 5,
};

class ComponentKinds {
public:
    unsigned of(const engine::Component& c) {
        const std::type_info* type = &typeid(c);
        if (auto it = known_.find(type); it != known_.end()) return it->second;
        unsigned k = 0;
        if (dynamic_cast<const engine::SpriteRenderer*>(&c)) k |= kKindSprite;
        if (dynamic_cast<const engine::Canvas*>(&c)) k |= kKindCanvas;
        if (dynamic_cast<const engine::Image*>(&c)) k |= kKindImage;
        if (dynamic_cast<const engine::Text*>(&c)) k |= kKindText;
        if (dynamic_cast<const engine::Button*>(&c)) k |= kKindButton;
        if (dynamic_cast<const engine::ScrollView*>(&c)) k |= kKindScroll;
        known_.emplace(type, k);
        return k;
    }

private:
    std::unordered_map<const std::type_info*, unsigned> known_;
};

struct NodeState {  // what a UI node hands its children: pressed buttons' scale, scroll clips
    float a = 1;
    Vec2 b{};
    ClipRect clip;
};

struct SdlBackend::FrameState {
    Letterbox box;
    ClipRect canvas_clip;
    ClipRect clip;  // what the renderer has now
    bool has_camera = false;
    Vec2 cam{};
    float ppu = 960.0f / 13.0f;  // canvas pixels per world unit
    int page = 0;                // atlas page of the batch's texture, for flat rectangles
    bool geometry_failure_logged = false;
    ComponentKinds kinds;

    // Lists of the frame being drawn, kept from frame to frame for their capacity.
    struct CanvasEntry {
        engine::Canvas* canvas = nullptr;
        std::size_t first = 0, last = 0;  // its UI items
    };
    std::vector<CanvasEntry> canvases;  // in the scene's order
    std::vector<std::size_t> canvas_order;  // indices into canvases, by sort order
    std::vector<UiItem> items;              // each canvas's nodes, canvases by sort order
    std::vector<WorldItem> world;           // sprites and world-space canvases
    struct PathEntry {
        const engine::Node* node;
        NodeState state;
    };
    std::vector<PathEntry> path;  // the UI walk's current node and its ancestors

    // Labels of the screens not open yet, rendered a few a frame outside battles.
    std::vector<TextRequest> text_warm;
    std::size_t text_warm_next = 0;

    SDL_FPoint world_to_window(Vec2 w) const {
        Vec2 p = canvas_to_window(box, (w - cam) * ppu);
        return {p.x, p.y};
    }
};

namespace {

constexpr float kPressScale = 0.94f;
const SDL_Color kBars{6, 6, 8, 255};
const SDL_Color kBackground{22, 24, 30, 255};
const SDL_Color kMagenta{255, 0, 255, 255};

SDL_Color to_sdl(engine::Color c, float alpha_factor = 1.0f) {
    auto u8 = [](float v) { return static_cast<Uint8>(std::lround(engine::clampf(v, 0, 1) * 255)); };
    return {u8(c.r), u8(c.g), u8(c.b), u8(c.a * alpha_factor)};
}

}  // namespace

// ---- Start and stop --------------------------------------------------------------------------

SdlBackend::SdlBackend(const engine::BackendOptions& o, const std::vector<engine::SynthRecipe>& sounds)
    : headless_(o.headless), frame_(std::make_unique<FrameState>()) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // A renderer picked by name runs every call at once unless asked to batch.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    if (headless_) {
        if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0)
            throw std::runtime_error(std::string("SDL does not start: ") + SDL_GetError());
        int w = o.window_width > 0 ? o.window_width : 540, h = o.window_height > 0 ? o.window_height : 960;
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!surface_) throw std::runtime_error(std::string("cannot make the offscreen surface: ") + SDL_GetError());
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (!renderer_) throw std::runtime_error(std::string("cannot make the software renderer: ") + SDL_GetError());
    } else {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0)
            throw std::runtime_error(std::string("SDL video does not start (no display?): ") + SDL_GetError());
        // The device opens on its own thread meanwhile (see SdlAudio).
        if (o.audio) sdl_audio_ = std::make_unique<SdlAudio>(sounds);
        // A high-density screen (a phone's browser, a scaled desktop) gets a pixel of its own for
        // each of its pixels; input is mapped from window points to those pixels (handle_event).
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (o.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        fullscreen_ = o.fullscreen;
        window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   o.window_width > 0 ? o.window_width : 540, o.window_height > 0 ? o.window_height : 960,
                                   flags);
        if (!window_) throw std::runtime_error(std::string("cannot open the window: ") + SDL_GetError());
        SDL_SetWindowMinimumSize(window_, 180, 320);
        // OpenGL ES 2 first (SDL hands it vertices in a third less memory than to the desktop
        // OpenGL renderer), then desktop OpenGL, any accelerated renderer next, software last.
        for (const char* want : {"opengles2", "opengl"}) {
            for (int i = 0; i < SDL_GetNumRenderDrivers() && !renderer_; ++i) {
                SDL_RendererInfo info;
                if (SDL_GetRenderDriverInfo(i, &info) != 0 || std::string(info.name) != want) continue;
                renderer_ = SDL_CreateRenderer(window_, i, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
            }
        }
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) throw std::runtime_error(std::string("cannot make a renderer: ") + SDL_GetError());
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer_, &info) == 0) {
            engine::log("video: ", info.name, " renderer");
            const std::string name = info.name;
            if (name == "opengles2" || name == "opengl") {
                void* fn = SDL_GL_GetProcAddress("glFlush");
                if (fn) std::memcpy(&gl_flush_, &fn, sizeof fn);
            }
        }
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    sprites_ = std::make_unique<SpriteCache>(renderer_, o.sprites_dir);
    batch_ = std::make_unique<QuadBatch>(renderer_);
    SDL_RendererInfo info;
    bool software = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    batch_->set_pixel_snap(software);
    // Quads off the output are dropped; on the OpenGL renderers those across its edge are cut
    // to it, which keeps llvmpipe off its slow clipping path.
    batch_->set_cut_at_viewport(!software);
    batch_->set_deferred(gl_flush_ != nullptr);
    // Texels that queued quads show change only once those are submitted (and the frame before
    // them shown, which must come first).
    const auto submit_now = [this] {
        show_pending();
        batch_->submit();
    };
    sprites_->before_change = submit_now;
    text_ = std::make_unique<TextCache>(renderer_);
    text_->before_change = submit_now;
    start_counter_ = SDL_GetPerformanceCounter();
}

SdlBackend::~SdlBackend() {
    warmer_.reset();  // its thread stops before anything it reads goes
    // Textures go before their renderer.
    text_.reset();
    sprites_.reset();
    batch_.reset();
    sdl_audio_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

std::unique_ptr<engine::Backend> make_sdl_backend(const engine::BackendOptions& options,
                                                  const std::vector<engine::SynthRecipe>& sounds) {
    return std::make_unique<SdlBackend>(options, sounds);
}

engine::AudioBackend& SdlBackend::audio() {
    if (sdl_audio_) return *sdl_audio_;
    return null_audio_;
}

double SdlBackend::now() const {
    return static_cast<double>(SDL_GetPerformanceCounter() - start_counter_) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlBackend::pace(int fps) {
#ifdef __EMSCRIPTEN__
    // The page's animation frames pace the loop; a wait here would only stall the tab.
    return;
#endif
    if (headless_ || fps <= 0) return;
    double period = 1.0 / fps;
    double t = now();
    next_frame_ += period;
    if (next_frame_ < t) {  // late (or first frame): start counting from now
        next_frame_ = t;
        return;
    }
    double wait = next_frame_ - t;
    if (wait > 0.002) SDL_Delay(static_cast<Uint32>((wait - 0.001) * 1000));
    while (now() < next_frame_) {
    }
}

void SdlBackend::toggle_fullscreen() {
    if (!window_) return;
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

// ---- Input -----------------------------------------------------------------------------------

namespace {

bool key_of(SDL_Scancode sc, engine::Key& k) {
    using engine::Key;
    switch (sc) {
        case SDL_SCANCODE_UP: k = Key::Up; return true;
        case SDL_SCANCODE_DOWN: k = Key::Down; return true;
        case SDL_SCANCODE_LEFT: k = Key::Left; return true;
        case SDL_SCANCODE_RIGHT: k = Key::Right; return true;
        case SDL_SCANCODE_W: k = Key::W; return true;
        case SDL_SCANCODE_A: k = Key::A; return true;
        case SDL_SCANCODE_S: k = Key::S; return true;
        case SDL_SCANCODE_D: k = Key::D; return true;
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK: k = Key::Escape; return true;  // a phone's back key is the desktop's Esc
        case SDL_SCANCODE_SPACE: k = Key::Space; return true;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: k = Key::Enter; return true;
        case SDL_SCANCODE_F11: k = Key::F11; return true;
        default: return false;
    }
}

}  // namespace

bool SdlBackend::poll(engine::Scene& scene) {
    if (headless_) return true;
    if (sdl_audio_) sdl_audio_->update();
    bool running = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle_event(scene, e, running);
    return running;
}

void SdlBackend::handle_event(engine::Scene& scene, const SDL_Event& e, bool& running) {
    using engine::PointerEvent;
    using engine::PointerPhase;
    int out_w = 0, out_h = 0, win_w = 1, win_h = 1;
    SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
    SDL_GetWindowSize(window_, &win_w, &win_h);
    Letterbox box = fit_canvas(out_w, out_h);
    // Mouse coordinates are in window points; the canvas is placed in output pixels.
    float rx = win_w > 0 ? static_cast<float>(out_w) / win_w : 1, ry = win_h > 0 ? static_cast<float>(out_h) / win_h : 1;
    auto pointer = [&](PointerPhase phase, float wx, float wy, int id) {
        scene.input().push_pointer(PointerEvent{phase, window_to_canvas(box, {wx, wy}), id});
    };
    switch (e.type) {
        case SDL_QUIT: running = false; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) running = false;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                e.window.event == SDL_WINDOWEVENT_HIDDEN)
                scene.input().set_focus_lost();
            break;
        case SDL_APP_WILLENTERBACKGROUND: scene.input().set_focus_lost(); break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouse_down_ = true;
            pointer(PointerPhase::Down, e.button.x * rx, e.button.y * ry, 0);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouse_down_) break;
            pointer(PointerPhase::Move, e.motion.x * rx, e.motion.y * ry, 0);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouse_down_) break;
            mouse_down_ = false;
            pointer(PointerPhase::Up, e.button.x * rx, e.button.y * ry, 0);
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID || e.wheel.y == 0) break;
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            float notches = static_cast<float>(e.wheel.y);
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            scene.input().push_wheel({window_to_canvas(box, {mx * rx, my * ry}), notches});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            PointerPhase phase = e.type == SDL_FINGERDOWN   ? PointerPhase::Down
                                 : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                          : PointerPhase::Move;
            int id = 1 + static_cast<int>(static_cast<std::uint64_t>(e.tfinger.fingerId) % 1000);
            pointer(phase, e.tfinger.x * out_w, e.tfinger.y * out_h, id);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            engine::Key k;
            if (!key_of(e.key.keysym.scancode, k)) break;
            bool down = e.type == SDL_KEYDOWN;
            if (down && e.key.repeat) break;
            scene.input().set_key(k, down);
            if (down && k == engine::Key::F11) toggle_fullscreen();
            break;
        }
        default: break;
    }
}

// ---- Drawing ---------------------------------------------------------------------------------

void SdlBackend::render(engine::Scene& scene) {
    if (headless_) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    draw_frame(scene, w, h);
    if (!gl_flush_) {
        SDL_RenderPresent(renderer_);
        return;
    }
    // Frames are shown one late. The driver's threads fill this one's pixels while this thread
    // runs the game and builds the next frame; that frame then shows this one just before it is
    // submitted. The batch keeps a frame's calls until then, so nothing of it reaches the driver
    // before the one before it is shown, and a sprite rastered mid-frame is uploaded before any
    // quad is drawn (the driver would otherwise draw what it had and wait for it first).
    show_pending();
    batch_->submit();
    SDL_RenderFlush(renderer_);
    gl_flush_();
    frame_pending_ = true;
    if (frames_shown_ == 0) show_pending();  // the first frame shows at once
}

void SdlBackend::show_pending() {
    if (!frame_pending_) return;
    frame_pending_ = false;
    ++frames_shown_;
    SDL_GL_SwapWindow(window_);
}

bool SdlBackend::screenshot(engine::Scene& scene, const std::filesystem::path& png) {
    std::error_code ec;
    if (png.has_parent_path()) std::filesystem::create_directories(png.parent_path(), ec);
    if (headless_) {
        draw_frame(scene, surface_->w, surface_->h);
        batch_->submit();
        SDL_RenderFlush(renderer_);
        if (IMG_SavePNG(surface_, png.string().c_str()) != 0) {
            engine::log("screenshot: cannot write ", png.string(), " (", IMG_GetError(), ")");
            return false;
        }
        return true;
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target) {
        engine::log("screenshot: no offscreen target (", SDL_GetError(), ")");
        return false;
    }
    SDL_SetRenderTarget(renderer_, target);
    draw_frame(scene, w, h);
    batch_->submit();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    bool ok = s && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_DestroyTexture(target);
    if (!ok) {
        engine::log("screenshot: cannot read the frame back (", SDL_GetError(), ")");
        if (s) SDL_FreeSurface(s);
        return false;
    }
    ok = IMG_SavePNG(s, png.string().c_str()) == 0;
    if (!ok) engine::log("screenshot: cannot write ", png.string(), " (", IMG_GetError(), ")");
    SDL_FreeSurface(s);
    return ok;
}

void SdlBackend::set_clip(const ClipRect& c) {
    if (c == frame_->clip) return;
    frame_->clip = c;
    if (c.on) {
        SDL_Rect r{c.x, c.y, c.w, c.h};
        if (r.w <= 0 || r.h <= 0) r = {0, 0, 0, 0};
        batch_->clip(&r);
    } else {
        batch_->clip(nullptr);
    }
}

void SdlBackend::draw_frame(engine::Scene& scene, int out_w, int out_h) {
    FrameState& f = *frame_;
    f.box = fit_canvas(out_w, out_h);
    batch_->set_viewport(out_w, out_h);
    f.clip = {};
    SDL_RenderSetClipRect(renderer_, nullptr);
    // A canvas that fills the output leaves no bars: clearing to its colour draws the same
    // pixels as a clear and a blended rectangle over all of them, at a fraction of the cost.
    const bool no_bars = f.box.x <= 0 && f.box.y <= 0 && f.box.width >= static_cast<float>(out_w) &&
                         f.box.height >= static_cast<float>(out_h);
    const SDL_Color clear = no_bars ? kBackground : kBars;
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
    SDL_RenderClear(renderer_);
    if (!no_bars) {
        SDL_FRect canvas{f.box.x, f.box.y, f.box.width, f.box.height};
        SDL_SetRenderDrawColor(renderer_, kBackground.r, kBackground.g, kBackground.b, 255);
        SDL_RenderFillRectF(renderer_, &canvas);
    }
    f.canvas_clip = {true, static_cast<int>(std::floor(f.box.x)), static_cast<int>(std::floor(f.box.y)),
                     static_cast<int>(std::ceil(f.box.width)), static_cast<int>(std::ceil(f.box.height))};
    batch_->reset_calls();

    engine::Camera* cam = scene.main_camera();
    f.has_camera = cam && cam->is_active_and_enabled() && cam->ortho_size > 0;
    if (f.has_camera) {
        f.cam = cam->node().position().xy();
        f.ppu = engine::kCanvasHeight * 0.5f / cam->ortho_size;
    }
    // After the first frame is up, the screens not open yet are made ready on the side; what is
    // done is placed before anything of this frame is queued.
    if (++frames_drawn_ == 2 && !headless_) warm_up(scene);
    place_warmed();
    collect(scene);
    lay_out_ui();

    set_clip(f.canvas_clip);
    if (f.has_camera) draw_world();
    for (const UiItem& it : f.items) {
        if (it.layout.canvas->world_space) continue;
        set_clip(it.clip.intersect(f.canvas_clip));
        draw_ui_item(it, false);
    }
    batch_->flush();
    set_clip({});
    last_calls_ = batch_->calls();
    if (batch_->failed_calls() > 0 && !f.geometry_failure_logged) {
        f.geometry_failure_logged = true;
        engine::log("video: the renderer refused a batch of sprites (", SDL_GetError(), ")");
    }
}

// ---- Rasterising ahead of use -------------------------------------------------------------

namespace {
/// Rasters placed a frame: one of a full-screen picture uploads in about a millisecond.
constexpr std::size_t kWarmPerFrame = 2;
/// Pages of the atlas the warm-up may fill; the rest are kept for what is drawn, so that rasters
/// made ahead never make the atlas start over.
constexpr int kWarmPages = 4;
/// Time a frame outside battles may spend rendering labels ahead (one is about a millisecond).
constexpr double kTextWarmSeconds = 0.002;
}  // namespace

void SdlBackend::warm_up(engine::Scene& scene) {
    FrameState& f = *frame_;
    const bool threads = SpriteWarmer::available();
    if (threads && !warmer_) warmer_ = std::make_unique<SpriteWarmer>();
    std::vector<SpriteWarmer::Job> jobs;
    std::set<std::pair<std::string, int>> queued;
    const float scale = f.box.scale;
    // Half the text cache at most, so that what is on screen is never pushed out.
    const std::size_t text_room = text_->capacity() / 2;
    f.text_warm.clear();
    f.text_warm_next = 0;
    const std::function<void(engine::Node&, const engine::UiLayout&)> visit = [&](engine::Node& n,
                                                                                 const engine::UiLayout& l) {
        for (const auto& comp : n.components()) {
            const unsigned kind = f.kinds.of(*comp);
            if (kind & kKindText) {
                TextRequest req;
                float k = 0;
                if (f.text_warm.size() < text_room &&
                    text_request(static_cast<const engine::Text&>(*comp), l, false, req, k))
                    f.text_warm.push_back(std::move(req));
            }
            if (!threads || !(kind & kKindImage)) continue;
            const auto& img = static_cast<const engine::Image&>(*comp);
            if (img.sprite.empty() || l.size.x <= 0 || l.size.y <= 0) continue;
            float hw = 0, hh = 0;
            SpriteWarmer::Job job = sprites_->warm_job(img.sprite, image_extent(img, l, scale, hw, hh));
            if (job.bucket > 0 && queued.emplace(job.name, job.bucket).second) jobs.push_back(std::move(job));
        }
    };
    // Screen canvases only, open or not (a world canvas's size follows the camera).
    auto find = [&](auto& self, engine::Node& n) -> void {
        for (const auto& comp : n.components())
            if (f.kinds.of(*comp) & kKindCanvas) {
                auto& canvas = static_cast<engine::Canvas&>(*comp);
                if (!canvas.world_space) engine::UiSystem::walk_canvas(canvas, visit, true);
                return;
            }
        for (std::size_t i = 0; i < n.child_count(); ++i) self(self, *n.child_at(i));
    };
    find(find, scene.root());
    // The largest first: a full-screen background takes tens of milliseconds to rasterise.
    std::stable_sort(jobs.begin(), jobs.end(), [](const auto& a, const auto& b) { return a.bucket > b.bucket; });
    if (warmer_) warmer_->add(std::move(jobs));
}

void SdlBackend::place_warmed() {
    FrameState& f = *frame_;
    if (warmer_) {
        for (SpriteWarmer::Done& d : warmer_->take(kWarmPerFrame))
            if (sprites_->adopt(d.name, d.bucket, d.surface, kWarmPages)) ++warmed_;
    }
    // Labels on this thread (the font is not to be shared), within a small budget, and not
    // while a battle runs (its camera is on): menus have time to spare, a crowded battle not.
    if (f.has_camera || f.text_warm_next >= f.text_warm.size()) return;
    const double until = now() + kTextWarmSeconds;
    do {
        text_->get(f.text_warm[f.text_warm_next++]);
    } while (f.text_warm_next < f.text_warm.size() && now() < until);
    if (f.text_warm_next >= f.text_warm.size()) {
        f.text_warm.clear();
        f.text_warm.shrink_to_fit();
        f.text_warm_next = 0;
    }
}

bool SdlBackend::warm_up_done() const {
    return (!warmer_ || warmer_->idle()) && frame_->text_warm_next >= frame_->text_warm.size();
}

int SdlBackend::texts_rendered() const { return text_->rendered(); }

int SdlBackend::sprites_rasterised_in_frames() const { return sprites_->rasterised(); }

int SdlBackend::atlas_pages() const { return sprites_->atlas().page_count(); }

float SdlBackend::image_extent(const engine::Image& img, const engine::UiLayout& l, float map_scale, float& hw,
                               float& hh) {
    hw = l.size.x * 0.5f;
    hh = l.size.y * 0.5f;
    if (img.preserve_aspect) {
        float aspect = sprites_->aspect(img.sprite);
        if (aspect > 0) {
            if (hw / hh > aspect) hw = hh * aspect;
            else hh = hw / aspect;
        }
    }
    return std::max(2 * hw * std::abs(l.scale.x), 2 * hh * std::abs(l.scale.y)) * map_scale;
}

void SdlBackend::collect(engine::Scene& scene) {
    // Canvases end the walk as they end the UI's own: what is under one is its UI.
    FrameState& f = *frame_;
    f.canvases.clear();
    f.world.clear();
    auto visit = [&](auto& self, engine::Node& n) -> void {
        if (!n.active_in_hierarchy()) return;
        engine::Canvas* canvas = nullptr;
        for (const auto& comp : n.components())
            if (f.kinds.of(*comp) & kKindCanvas) {
                canvas = static_cast<engine::Canvas*>(comp.get());
                break;
            }
        if (canvas) {
            if (f.has_camera && canvas->world_space && canvas->enabled())
                f.world.push_back({canvas->sort_order, n.position().y, nullptr, f.canvases.size()});
            f.canvases.push_back({canvas, 0, 0});
            return;
        }
        if (f.has_camera) {
            for (const auto& comp : n.components()) {
                if (!(f.kinds.of(*comp) & kKindSprite)) continue;
                auto* sp = static_cast<engine::SpriteRenderer*>(comp.get());
                if (sp->enabled() && !sp->sprite.empty()) f.world.push_back({sp->sorting_order, n.position().y, sp, 0});
            }
        }
        for (std::size_t i = 0; i < n.child_count(); ++i) self(self, *n.child_at(i));
    };
    visit(visit, scene.root());
}

void SdlBackend::lay_out_ui() {
    // Each UI node's layout with pressed buttons pushed in, and the clip of the scroll views
    // above it; canvases by sort order, as the UI walks them.
    FrameState& f = *frame_;
    f.items.clear();
    f.canvas_order.resize(f.canvases.size());
    for (std::size_t i = 0; i < f.canvases.size(); ++i) f.canvas_order[i] = i;
    std::stable_sort(f.canvas_order.begin(), f.canvas_order.end(), [&](std::size_t a, std::size_t b) {
        return f.canvases[a].canvas->sort_order < f.canvases[b].canvas->sort_order;
    });
    std::vector<FrameState::PathEntry>& path = f.path;
    const auto visit = [&](engine::Node& n, const engine::UiLayout& l) {
        // The walk is depth first: the parent's entry is the last one on the path that is kept.
        while (!path.empty() && path.back().node != n.parent()) path.pop_back();
        NodeState st = path.empty() ? NodeState{} : path.back().state;
        UiItem item;
        item.node = &n;
        const engine::Button* btn = nullptr;
        bool scroll = false;
        for (const auto& comp : n.components()) {
            const unsigned k = f.kinds.of(*comp);
            if ((k & kKindButton) && !btn) btn = static_cast<const engine::Button*>(comp.get());
            if (k & kKindScroll) scroll = true;
            if ((k & kKindImage) && !item.image) item.image = static_cast<const engine::Image*>(comp.get());
            if ((k & kKindText) && !item.text) item.text = static_cast<const engine::Text*>(comp.get());
        }
        ClipRect parent_clip = st.clip;
        if (btn && btn->pressed && btn->is_active_and_enabled()) {
            st.b = l.center * (st.a * (1 - kPressScale)) + st.b;
            st.a *= kPressScale;
        }
        item.layout = l;
        item.layout.center = l.center * st.a + st.b;
        item.layout.scale = l.scale * st.a;
        item.clip = parent_clip;
        if (scroll && !l.canvas->world_space) {
            engine::Rect r = item.layout.rect();
            Vec2 tl = canvas_to_window(f.box, {r.x, r.y + r.h});
            Vec2 br = canvas_to_window(f.box, {r.x + r.w, r.y});
            ClipRect c{true, static_cast<int>(std::floor(tl.x)), static_cast<int>(std::floor(tl.y)),
                       static_cast<int>(std::ceil(br.x - tl.x)), static_cast<int>(std::ceil(br.y - tl.y))};
            st.clip = st.clip.intersect(c);
        }
        path.push_back({&n, st});
        f.items.push_back(item);
    };
    const std::function<void(engine::Node&, const engine::UiLayout&)> fn = visit;
    for (std::size_t i : f.canvas_order) {
        FrameState::CanvasEntry& c = f.canvases[i];
        path.clear();
        c.first = f.items.size();
        engine::UiSystem::walk_canvas(*c.canvas, fn);
        c.last = f.items.size();
    }
}

void SdlBackend::draw_world() {
    FrameState& f = *frame_;
    std::vector<WorldItem>& list = f.world;
    std::stable_sort(list.begin(), list.end(), [](const WorldItem& a, const WorldItem& b) {
        if (a.order != b.order) return a.order < b.order;
        return a.y > b.y;  // lower on screen is nearer: drawn later
    });

    const float left = f.box.x, top = f.box.y, right = f.box.x + f.box.width, bottom = f.box.y + f.box.height;
    for (const WorldItem& w : list) {
        if (!w.sprite) {
            const FrameState::CanvasEntry& c = f.canvases[w.canvas];
            for (std::size_t i = c.first; i < c.last; ++i) draw_ui_item(f.items[i], true);
            continue;
        }
        const engine::SpriteRenderer& s = *w.sprite;
        float alpha = s.color.a * s.pose_alpha;
        if (alpha <= 0) continue;
        const engine::Node& n = s.node();
        Vec2 p = n.position().xy();
        float rot = n.rotation();
        Vec2 sc = n.lossy_scale();
        float fx = s.flip_x ? -1.0f : 1.0f, fy = s.flip_y ? -1.0f : 1.0f;
        // A flipped sprite mirrors its pose too: a lunge goes the way it faces.
        Vec2 po{s.pose_offset.x * fx, s.pose_offset.y * fy};
        float prot = s.pose_rotation * fx * fy;
        float hx = s.size.x * 0.5f * s.pose_scale.x, hy = s.size.y * 0.5f * s.pose_scale.y;
        const Vec2 local[4] = {{-hx, hy}, {hx, hy}, {hx, -hy}, {-hx, -hy}};
        SDL_FPoint pts[4];
        float minx = 1e30f, maxx = -1e30f, miny = 1e30f, maxy = -1e30f;
        // engine::rotate for each corner, with the two turns' sines and cosines taken once.
        const float pc = std::cos(prot * engine::kDegToRad), ps = std::sin(prot * engine::kDegToRad);
        const float rc = std::cos(rot * engine::kDegToRad), rs = std::sin(rot * engine::kDegToRad);
        for (int k = 0; k < 4; ++k) {
            const Vec2 a = local[k];
            Vec2 q = Vec2{a.x * pc - a.y * ps, a.x * ps + a.y * pc} + po;
            const Vec2 b{q.x * sc.x, q.y * sc.y};
            q = Vec2{b.x * rc - b.y * rs, b.x * rs + b.y * rc} + p;
            pts[k] = f.world_to_window(q);
            minx = std::min(minx, pts[k].x);
            maxx = std::max(maxx, pts[k].x);
            miny = std::min(miny, pts[k].y);
            maxy = std::max(maxy, pts[k].y);
        }
        if (maxx < left || minx > right || maxy < top || miny > bottom) continue;
        float shown = std::max(std::abs(2 * hx * sc.x), std::abs(2 * hy * sc.y)) * f.ppu * f.box.scale;
        AtlasRegion r = sprites_->get(s.sprite, shown);
        SDL_Color col = to_sdl(s.color, s.pose_alpha);
        if (!r.valid()) {
            r = sprites_->atlas().white(f.page);
            col = {kMagenta.r, kMagenta.g, kMagenta.b, col.a};
        }
        batch_->use(sprites_->atlas().texture(r.page));
        f.page = r.page;
        batch_->sprite(pts, r, s.flip_x, s.flip_y, col);
    }
}

namespace {

/// Maps a canvas point of a UI item to the window: screen canvases through the letterbox,
/// world-space canvases through their node into the world and then the camera.
struct UiMapper {
    const Letterbox& box;
    const engine::Canvas* canvas;
    bool world;
    Vec2 cam;
    float ppu;

    SDL_FPoint operator()(Vec2 c) const {
        Vec2 p;
        if (world) {
            Vec2 w = canvas->node().transform_point(c * canvas->world_units_per_pixel);
            p = canvas_to_window(box, (w - cam) * ppu);
        } else {
            p = canvas_to_window(box, c);
        }
        return {p.x, p.y};
    }
    /// Window pixels per canvas pixel.
    float scale() const {
        if (!world) return box.scale;
        Vec2 s = canvas->node().lossy_scale();
        return canvas->world_units_per_pixel * std::max(std::abs(s.x), std::abs(s.y)) * ppu * box.scale;
    }
};

}  // namespace

void SdlBackend::draw_ui_item(const UiItem& item, bool world) {
    if (item.layout.alpha <= 0) return;
    if (item.image) draw_image(item, world);
    if (item.text) draw_text(item, world);
}

void SdlBackend::draw_image(const UiItem& item, bool world) {
    FrameState& f = *frame_;
    const engine::Image& img = *item.image;
    if (!img.is_active_and_enabled()) return;
    const engine::UiLayout& l = item.layout;
    float alpha = l.alpha * img.color.a;
    if (alpha <= 0 || l.size.x <= 0 || l.size.y <= 0) return;
    if (img.fill_method != engine::FillMethod::None && img.fill_amount <= 0) return;
    UiMapper map{f.box, l.canvas, world, f.cam, f.ppu};

    float hw = l.size.x * 0.5f, hh = l.size.y * 0.5f;
    AtlasRegion r;
    SDL_Color col = to_sdl(img.color, l.alpha);
    if (!img.sprite.empty()) {
        r = sprites_->get(img.sprite, image_extent(img, l, map.scale(), hw, hh));
        if (!r.valid()) col = {kMagenta.r, kMagenta.g, kMagenta.b, col.a};
    }
    if (!r.valid()) r = sprites_->atlas().white(f.page);
    if (!r.valid()) return;
    batch_->use(sprites_->atlas().texture(r.page));
    f.page = r.page;

    auto to_window = [&](Vec2 local) {
        return map(l.center + engine::rotate({local.x * l.scale.x, local.y * l.scale.y}, l.rotation));
    };
    auto uv = [&](Vec2 local) -> SDL_FPoint {
        return {r.u0 + (local.x / (2 * hw) + 0.5f) * (r.u1 - r.u0), r.v0 + (0.5f - local.y / (2 * hh)) * (r.v1 - r.v0)};
    };
    float fill = engine::clampf(img.fill_amount, 0, 1);
    float x0 = -hw, x1 = hw, y0 = -hh, y1 = hh;  // y0 bottom, y1 top
    switch (img.fill_method) {
        case engine::FillMethod::Horizontal: x1 = x0 + 2 * hw * fill; break;
        case engine::FillMethod::Vertical: y1 = y0 + 2 * hh * fill; break;
        case engine::FillMethod::Radial:
            if (fill < 1) {
                // Clockwise from the top, as a cooldown sweeps: a fan from the centre to the
                // rectangle's edge, with the corners the sweep passes.
                float start = 90, end = 90 - 360 * fill;
                std::vector<float> angles{start, end};
                float ca = std::atan2(hh, hw) * engine::kRadToDeg;
                for (float c : {ca, 180 - ca, 180 + ca, 360 - ca})
                    for (float m : {-360.0f, 0.0f})
                        if (c + m < start && c + m > end) angles.push_back(c + m);
                std::sort(angles.begin(), angles.end(), std::greater<float>());
                std::vector<SDL_Vertex> fan;
                fan.push_back({to_window({0, 0}), col, uv({0, 0})});
                for (float a : angles) {
                    Vec2 d = engine::direction_of(a);
                    float t = 1.0f / std::max(std::abs(d.x) / hw, std::abs(d.y) / hh);
                    Vec2 q = d * t;
                    fan.push_back({to_window(q), col, uv(q)});
                }
                batch_->fan(fan.data(), static_cast<int>(fan.size()));
                return;
            }
            break;
        case engine::FillMethod::None: break;
    }
    const Vec2 corners[4] = {{x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
    SDL_FPoint pts[4];
    for (int k = 0; k < 4; ++k) pts[k] = to_window(corners[k]);
    if (img.fill_method == engine::FillMethod::None) {
        batch_->sprite(pts, r, false, false, col);  // without its transparent margins
        return;
    }
    SDL_FPoint t0 = uv(corners[0]), t2 = uv(corners[2]);
    batch_->quad(pts, t0.x, t0.y, t2.x, t2.y, col);
}

bool SdlBackend::text_request(const engine::Text& t, const engine::UiLayout& l, bool world, TextRequest& req,
                              float& k) const {
    if (t.text.empty() || t.font_size <= 0) return false;
    const FrameState& f = *frame_;
    UiMapper map{f.box, l.canvas, world, f.cam, f.ppu};
    float s = map.scale() * std::abs(l.scale.y);
    int px = static_cast<int>(std::lround(t.font_size * s));
    if (px < 3) return false;
    if (px > 48) px = (px + 2) / 4 * 4;  // fewer sizes of large, animated text
    px = std::min(px, 512);
    k = static_cast<float>(px) / static_cast<float>(t.font_size);  // texels per local pixel
    req.text = t.text;
    req.px = px;
    req.wrap_px = t.wrap ? std::max(1, static_cast<int>(std::lround(l.size.x * k))) : 0;
    req.align = t.align == engine::TextAlign::Left ? 0 : (t.align == engine::TextAlign::Right ? 2 : 1);
    req.line_spacing = t.line_spacing;
    req.outline = to_sdl(t.outline);
    req.color = to_sdl(t.color);
    return true;
}

void SdlBackend::draw_text(const UiItem& item, bool world) {
    FrameState& f = *frame_;
    const engine::Text& t = *item.text;
    if (!t.is_active_and_enabled()) return;
    const engine::UiLayout& l = item.layout;
    float alpha = l.alpha * t.color.a;
    if (alpha <= 0) return;
    TextRequest req;
    float k = 0;
    if (!text_request(t, l, world, req, k)) return;
    const TextTexture* tex = text_->get(req);
    if (!tex) return;
    UiMapper map{f.box, l.canvas, world, f.cam, f.ppu};
    float tw = tex->w / k, th = tex->h / k, hw = l.size.x * 0.5f;
    float x0 = req.align == 0 ? -hw : (req.align == 2 ? hw - tw : -tw * 0.5f);
    const Vec2 corners[4] = {{x0, th * 0.5f}, {x0 + tw, th * 0.5f}, {x0 + tw, -th * 0.5f}, {x0, -th * 0.5f}};
    SDL_FPoint pts[4];
    for (int c = 0; c < 4; ++c)
        pts[c] = map(l.center + engine::rotate({corners[c].x * l.scale.x, corners[c].y * l.scale.y}, l.rotation));
    SDL_Color col = tex->baked_color ? SDL_Color{255, 255, 255, 255} : to_sdl(t.color);
    col.a = static_cast<Uint8>(std::lround(engine::clampf(alpha, 0, 1) * 255));
    batch_->use(tex->texture);
    batch_->quad(pts, 0, 0, 1, 1, col);
}

}  // namespace engine_sdl
