// render: sprite frames drawn one SDL_RenderCopyEx per sprite against the batcher (one
// SDL_RenderGeometry per atlas page run), through SDL's OpenGL and software renderers.
//
//   render [--frames N] [--sprites N] [--driver opengl|opengles2|software]   (needs a display: run under xvfb-run -a)
//
// For each renderer and sprite count it prints, per way of drawing, the CPU time to build the
// frame and hand it to SDL (render batching on, so nothing reaches the driver yet), the time once
// SDL_RenderFlush has passed it to the driver, and the whole frame with the GPU finished
// (glFinish for OpenGL; the software renderer has drawn everything when the flush returns).
// On llvmpipe the "GPU" is the CPU: its vertex stage runs inside the flush on this thread.
// Sprites are flipped, rotated and tinted, of 160 kinds spread over several atlas pages, drawn
// in layer runs of one page each, as the game's renderer orders them. Like the game's renderer,
// the batcher drops quads outside the window and cuts those across its edge (a vertex outside
// the viewport sends llvmpipe down its slow clipping path).
#include <SDL.h>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine_sdl/Batch.h"

using engine_sdl::Atlas;
using engine_sdl::AtlasRegion;
using engine_sdl::QuadBatch;

namespace {

constexpr int kWindowW = 540, kWindowH = 960;
constexpr int kKinds = 160;
constexpr int kSpriteTexels = 128;

struct Rng {
    std::uint64_t s = 0x9e3779b97f4a7c15ull;
    float next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return static_cast<float>(s >> 40) / static_cast<float>(1u << 24);
    }
    float range(float a, float b) { return a + (b - a) * next(); }
};

/// A round creature with an outline, an eye and a hue of its own: opaque middle, soft edges.
SDL_Surface* make_sprite(int kind) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSpriteTexels, kSpriteTexels, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* px = static_cast<Uint32*>(s->pixels);
    float hue = static_cast<float>(kind) / kKinds * 6.0f;
    auto channel = [&](float offset) {
        float h = std::fmod(hue + offset, 6.0f);
        float v = h < 1 ? h : h < 3 ? 1 : h < 4 ? 4 - h : 0;
        return static_cast<Uint32>(60 + 195 * v);
    };
    Uint32 r = channel(0), g = channel(2), b = channel(4);
    float c = kSpriteTexels * 0.5f;
    for (int y = 0; y < kSpriteTexels; ++y)
        for (int x = 0; x < kSpriteTexels; ++x) {
            float dx = x + 0.5f - c, dy = y + 0.5f - c;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = std::clamp(60.0f - d, 0.0f, 1.0f);
            bool edge = d > 52;
            float ex = x - c * 1.35f, ey = y - c * 0.8f;
            bool eye = ex * ex + ey * ey < 90;
            Uint32 rr = edge || eye ? 20 : r, gg = edge || eye ? 20 : g, bb = edge || eye ? 30 : b;
            px[y * (s->pitch / 4) + x] = (static_cast<Uint32>(a * 255) << 24) | (rr << 16) | (gg << 8) | bb;
        }
    return s;
}

struct Sprite {
    int kind;
    float x, y, size, angle, spin;
    bool flip_x, flip_y;
    SDL_Color tint;
};

struct Figures {
    double queued_ms = 0;  // built and handed to SDL's command queue
    double submit_ms = 0;  // ... and flushed to the driver, which runs its vertex stage here
    double frame_ms = 0;   // ... and finished
    int calls = 0;
    int frames = 0;
};

double ms_since(Uint64 t0) {
    return static_cast<double>(SDL_GetPerformanceCounter() - t0) * 1000.0 /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

using GlFinish = void (*)();

bool is_software(SDL_Renderer* ren) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(ren, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

/// The batcher's own share: corners, texture coordinates and colours of every sprite, no SDL.
double build_only_ms(const std::vector<AtlasRegion>& regions, std::vector<Sprite> sprites, int frames) {
    QuadBatch batch(nullptr);
    batch.set_viewport(kWindowW, kWindowH);  // the same culling and cutting as on the OpenGL renderer
    batch.set_cut_at_viewport(true);
    std::vector<double> t;
    for (int f = 0; f < frames + 5; ++f) {
        Uint64 t0 = SDL_GetPerformanceCounter();
        for (Sprite& s : sprites) {
            s.angle += s.spin;
            const AtlasRegion& r = regions[static_cast<std::size_t>(s.kind)];
            SDL_FPoint corners[4];
            engine_sdl::rotated_rect(s.x, s.y, s.size, s.size, s.angle, corners);
            batch.sprite(corners, r, s.flip_x, s.flip_y, s.tint);
        }
        double ms = ms_since(t0);
        // Past 65536 vertices (16-bit indices) the batcher has flushed (to no renderer here); a few
        // quads are off the window or were cut into more corners.
        if (batch.queued_vertices() + 65536u * static_cast<std::size_t>(batch.calls()) < sprites.size() * 3)
            std::abort();
        batch.discard();
        batch.reset_calls();
        if (f >= 5) t.push_back(ms);
    }
    return median(t);
}

Figures run(SDL_Renderer* ren, Atlas& atlas, const std::vector<AtlasRegion>& regions, std::vector<Sprite> sprites,
            bool batched, int frames, GlFinish gl_finish) {
    QuadBatch batch(ren);
    // As the backend does: quads off the output are dropped, and on the accelerated renderers
    // those across its edge are cut to it; the software renderer gets whole-pixel corners.
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(ren, &out_w, &out_h);
    bool software = is_software(ren);
    batch.set_viewport(out_w, out_h);
    batch.set_cut_at_viewport(!software);
    batch.set_pixel_snap(software);
    std::vector<double> queued, submit, whole;
    Uint64 started = SDL_GetPerformanceCounter();
    const int warmup = 5;
    for (int f = 0; f < frames + warmup; ++f) {
        Uint64 t0 = SDL_GetPerformanceCounter();
        SDL_SetRenderDrawColor(ren, 22, 24, 30, 255);
        SDL_RenderClear(ren);
        batch.reset_calls();
        for (Sprite& s : sprites) {
            s.angle += s.spin;
            const AtlasRegion& r = regions[static_cast<std::size_t>(s.kind)];
            SDL_Texture* tex = atlas.texture(r.page);
            if (batched) {
                SDL_FPoint corners[4];
                engine_sdl::rotated_rect(s.x, s.y, s.size, s.size, s.angle, corners);
                batch.use(tex);
                batch.sprite(corners, r, s.flip_x, s.flip_y, s.tint);
            } else {
                SDL_SetTextureColorMod(tex, s.tint.r, s.tint.g, s.tint.b);
                SDL_SetTextureAlphaMod(tex, s.tint.a);
                SDL_Rect src{r.x, r.y, r.w, r.h};
                SDL_FRect dst{s.x - s.size * 0.5f, s.y - s.size * 0.5f, s.size, s.size};
                int flip = (s.flip_x ? SDL_FLIP_HORIZONTAL : 0) | (s.flip_y ? SDL_FLIP_VERTICAL : 0);
                // RenderCopyEx turns clockwise on screen; the batcher's angles are counter-clockwise.
                SDL_RenderCopyExF(ren, tex, &src, &dst, -s.angle, nullptr, static_cast<SDL_RendererFlip>(flip));
            }
        }
        batch.flush();
        double t_queued = ms_since(t0);
        SDL_RenderFlush(ren);
        double t_submit = ms_since(t0);
        if (gl_finish) gl_finish();
        double t_frame = ms_since(t0);
        SDL_RenderPresent(ren);
        if (f >= warmup) {
            queued.push_back(t_queued);
            submit.push_back(t_submit);
            whole.push_back(t_frame);
        }
        // Slow configurations (per-sprite copies on the software renderer) get fewer frames.
        if (f >= warmup + 3 && ms_since(started) > 4000) break;
    }
    if (batch.failed_calls() > 0) {
        std::fprintf(stderr, "render: SDL refused %d geometry calls (%s)\n", batch.failed_calls(), SDL_GetError());
        std::exit(1);
    }
    Figures out;
    out.queued_ms = median(queued);
    out.submit_ms = median(submit);
    out.frame_ms = median(whole);
    out.calls = batched ? batch.calls() : static_cast<int>(sprites.size());
    out.frames = static_cast<int>(submit.size());
    return out;
}

/// Draws one frame of `sprites` as whole quads with nothing dropped or cut (or, with `lean`,
/// as the batcher draws them: transparent margins trimmed, quads cut at the window's edge)
/// and reads it back.
std::vector<Uint32> draw_once(SDL_Renderer* ren, Atlas& atlas, const std::vector<AtlasRegion>& regions,
                              const std::vector<Sprite>& sprites, bool lean) {
    QuadBatch batch(ren);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(ren, &w, &h);
    bool software = is_software(ren);
    batch.set_pixel_snap(software);
    if (lean) {
        batch.set_viewport(w, h);
        batch.set_cut_at_viewport(!software);
    }
    SDL_SetRenderDrawColor(ren, 22, 24, 30, 255);
    SDL_RenderClear(ren);
    for (const Sprite& s : sprites) {
        const AtlasRegion& r = regions[static_cast<std::size_t>(s.kind)];
        SDL_FPoint corners[4];
        engine_sdl::rotated_rect(s.x, s.y, s.size, s.size, s.angle, corners);
        batch.use(atlas.texture(r.page));
        if (lean) {
            batch.sprite(corners, r, s.flip_x, s.flip_y, s.tint);
        } else {
            float u0 = r.u0, u1 = r.u1, v0 = r.v0, v1 = r.v1;
            if (s.flip_x) std::swap(u0, u1);
            if (s.flip_y) std::swap(v0, v1);
            batch.quad(corners, u0, v0, u1, v1, s.tint);
        }
    }
    batch.flush();
    std::vector<Uint32> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    if (SDL_RenderReadPixels(ren, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4) != 0) px.clear();
    SDL_RenderPresent(ren);
    return px;
}

std::vector<Sprite> make_sprites(int n, const std::vector<AtlasRegion>& regions) {
    Rng rng;
    std::vector<Sprite> v;
    v.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        Sprite s;
        s.kind = static_cast<int>(rng.next() * kKinds) % kKinds;
        s.x = rng.range(0, kWindowW);
        s.y = rng.range(0, kWindowH);
        // Mostly projectiles, pickups and numbers, a fifth of them enemy-sized.
        s.size = rng.next() < 0.8f ? rng.range(8, 20) : rng.range(28, 56);
        s.angle = rng.range(0, 360);
        s.spin = rng.range(-3, 3);
        s.flip_x = rng.next() < 0.5f;
        s.flip_y = rng.next() < 0.1f;
        s.tint = {static_cast<Uint8>(rng.range(160, 255)), static_cast<Uint8>(rng.range(160, 255)),
                  static_cast<Uint8>(rng.range(160, 255)), static_cast<Uint8>(rng.range(200, 255))};
        v.push_back(s);
    }
    // Layer runs: each page is one layer; inside it, higher sprites first.
    std::stable_sort(v.begin(), v.end(), [&](const Sprite& a, const Sprite& b) {
        int pa = regions[static_cast<std::size_t>(a.kind)].page, pb = regions[static_cast<std::size_t>(b.kind)].page;
        if (pa != pb) return pa < pb;
        return a.y < b.y;
    });
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 60;
    std::vector<std::string> drivers = {"opengles2", "opengl", "software"};
    std::vector<int> counts = {1000, 5000, 20000};
    CLI::App cli{"Sprite submission: per-sprite copies against the atlas batcher"};
    cli.add_option("--frames", frames, "frames per case (the median is printed)")->check(CLI::PositiveNumber);
    cli.add_option("--sprites", counts, "sprite counts, one case each")->check(CLI::PositiveNumber)->delimiter(',');
    cli.add_option("--driver", drivers, "SDL render drivers to try")
        ->check(CLI::IsMember({"opengl", "opengles2", "software"}))
        ->delimiter(',');
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e) == 0 ? 0 : 2;  // help exits 0, a bad option 2
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "render: SDL video does not start (%s); run under xvfb-run -a\n", SDL_GetError());
        return 1;
    }
    std::printf("%d x %d window, %d sprite kinds of %d texels, median of up to %d frames (ms)\n", kWindowW, kWindowH,
                kKinds, kSpriteTexels, frames);
    std::printf("  queued: built and handed to SDL; submitted: flushed to the driver (llvmpipe runs its vertex\n"
                "  stage inside that call); finished: the frame drawn (glFinish)\n");
    std::printf("  build: the batcher's own vertex work alone, no SDL call\n");
    std::printf("%-9s %7s | %-26s | %-26s | %-6s | %s\n", "renderer", "sprites", "RenderCopyEx per sprite",
                "batched RenderGeometry", "", "pages, calls");
    std::printf("%-9s %7s | %8s %8s %8s | %8s %8s %8s | %6s |\n", "", "", "queued", "submit", "finished", "queued",
                "submit", "finished", "build");
    for (const std::string& name : drivers) {
        SDL_Window* win = SDL_CreateWindow("render", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWindowW,
                                           kWindowH, name.rfind("opengl", 0) == 0 ? SDL_WINDOW_OPENGL : 0);
        if (!win) {
            std::printf("%-9s unavailable: %s\n", name.c_str(), SDL_GetError());
            continue;
        }
        int index = -1;
        for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
            SDL_RendererInfo info;
            if (SDL_GetRenderDriverInfo(i, &info) == 0 && name == info.name) index = i;
        }
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        SDL_Renderer* ren = index >= 0 ? SDL_CreateRenderer(win, index, 0) : nullptr;
        if (!ren) {
            std::printf("%-9s unavailable: %s\n", name.c_str(), SDL_GetError());
            SDL_DestroyWindow(win);
            continue;
        }
        SDL_SetRenderDrawBlendMode(ren, SDL_BLENDMODE_BLEND);
        GlFinish gl_finish = name.rfind("opengl", 0) == 0 ? reinterpret_cast<GlFinish>(SDL_GL_GetProcAddress("glFinish")) : nullptr;
        {
            // 1024-texel pages so that the kinds spread over several of them.
            Atlas atlas(ren, 1024, 8);
            std::vector<AtlasRegion> regions;
            for (int k = 0; k < kKinds; ++k) {
                SDL_Surface* s = make_sprite(k);
                regions.push_back(atlas.add(s));
                SDL_FreeSurface(s);
            }
            {
                // Trimming and cutting must not change a pixel.
                std::vector<Sprite> sprites = make_sprites(counts.front(), regions);
                std::vector<Uint32> whole = draw_once(ren, atlas, regions, sprites, false);
                std::vector<Uint32> lean = draw_once(ren, atlas, regions, sprites, true);
                std::size_t differ = 0;
                int most = 0;
                for (std::size_t i = 0; i < std::min(whole.size(), lean.size()); ++i) {
                    if (whole[i] == lean[i]) continue;
                    ++differ;
                    for (int k = 0; k < 32; k += 8)
                        most = std::max(most, std::abs(static_cast<int>((whole[i] >> k) & 255u) -
                                                       static_cast<int>((lean[i] >> k) & 255u)));
                }
                if (whole.empty() || whole.size() != lean.size())
                    std::printf("%-9s frame not read back: %s\n", name.c_str(), SDL_GetError());
                else
                    std::printf("%-9s %d sprites as whole quads against trimmed and cut ones: %zu of %zu pixels "
                                "differ, by at most %d/255\n",
                                name.c_str(), counts.front(), differ, whole.size(), most);
            }
            for (int n : counts) {
                std::vector<Sprite> sprites = make_sprites(n, regions);
                Figures ex = run(ren, atlas, regions, sprites, false, frames, gl_finish);
                Figures ba = run(ren, atlas, regions, sprites, true, frames, gl_finish);
                double build = build_only_ms(regions, sprites, frames);
                std::printf("%-9s %7d | %8.3f %8.3f %8.3f | %8.3f %8.3f %8.3f | %6.3f | %d, %d\n", name.c_str(),
                            n, ex.queued_ms, ex.submit_ms, ex.frame_ms, ba.queued_ms, ba.submit_ms, ba.frame_ms, build,
                            atlas.page_count(), ba.calls);
                std::fflush(stdout);
            }
        }
        SDL_DestroyRenderer(ren);
        SDL_DestroyWindow(win);
    }
    SDL_Quit();
    return 0;
}
