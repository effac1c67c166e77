#include "SpriteCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/Log.h"

namespace engine_sdl {

namespace {
constexpr int kMinBucket = 16;
constexpr int kMaxBucket = 1024;

/// Rasterises SVG text; width and height 0 keep the size the file declares, one of them set
/// scales to it keeping the aspect.
SDL_Surface* rasterise(const std::vector<unsigned char>& svg, int width, int height) {
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    if (!rw) return nullptr;
    SDL_Surface* s = width > 0 || height > 0 ? IMG_LoadSizedSVG_RW(rw, width, height) : IMG_LoadSVG_RW(rw);
    SDL_RWclose(rw);  // the SVG loaders leave the stream open
    return s;
}
}  // namespace

SpriteCache::SpriteCache(SDL_Renderer* renderer, std::filesystem::path dir)
    : dir_(std::move(dir)), atlas_(renderer) {}

int SpriteCache::bucket(float px) {
    // Steps of a factor sqrt(2): 16, 23, 32, 46, 64, 91, 128, ... so a zoom re-rasterises only
    // when the size changes by more than 41 %, and a raster is never more than that too large.
    double b = kMinBucket;
    while (b < px && b < kMaxBucket) b *= 1.4142135623730951;
    return std::min(kMaxBucket, static_cast<int>(std::ceil(b - 1e-6)));
}

SpriteCache::Entry& SpriteCache::entry(const std::string& name) {
    Entry& e = entries_[name];
    if (e.loaded) return e;
    e.loaded = true;
    std::filesystem::path file = dir_ / (name + ".svg");
    std::ifstream in(file, std::ios::binary);
    if (in) e.svg.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    SDL_Surface* s = e.svg.empty() ? nullptr : rasterise(e.svg, 0, 0);
    if (!s) {
        e.missing = true;
        engine::log_warn("sprite: '", name, "' ", e.svg.empty() ? "not found at " : "does not load from ", file.string(),
                    e.svg.empty() ? "" : std::string(" (") + IMG_GetError() + ")", "; drawn as a magenta box");
        e.svg.clear();
        return e;
    }
    e.width = s->w;
    e.height = s->h;
    SDL_FreeSurface(s);
    return e;
}

float SpriteCache::aspect(const std::string& name) {
    Entry& e = entry(name);
    if (e.missing || e.height <= 0) return 0;
    return static_cast<float>(e.width) / static_cast<float>(e.height);
}

AtlasRegion SpriteCache::get(const std::string& name, float shown_px) {
    Entry& e = entry(name);
    if (e.missing) return {};
    int b = bucket(shown_px);
    for (auto& [size, region] : e.rasters)
        if (size == b) return region;
    bool wide = e.width >= e.height;
    SDL_Surface* s = rasterise(e.svg, wide ? b : 0, wide ? 0 : b);
    if (!s) return {};
    if (before_change) before_change();
    AtlasRegion r = atlas_.add(s);
    SDL_FreeSurface(s);
    if (!r.valid()) {
        // Every page is full: start over. What was drawn this frame is already submitted.
        if (!full_reported_) engine::log("sprite: atlas pages are full; re-rasterising from scratch");
        full_reported_ = true;
        atlas_.clear();
        for (auto& [n, other] : entries_) other.rasters.clear();
        s = rasterise(e.svg, wide ? b : 0, wide ? 0 : b);
        if (!s) return {};
        r = atlas_.add(s);
        SDL_FreeSurface(s);
        if (!r.valid()) return {};
    }
    e.rasters.emplace_back(b, r);
    return r;
}

}  // namespace engine_sdl
