#include "SpriteCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string_view>

#include "engine/Log.h"

namespace engine_sdl {

namespace {
constexpr int kMinBucket = 16;
constexpr int kMaxBucket = 1024;

/// The whole-number width and height the root element declares (width="48" or "48px"), which is
/// the size the rasteriser gives the file; false when either is missing or not that plain.
bool declared_size(const std::vector<unsigned char>& svg, int& width, int& height) {
    const std::string_view text(reinterpret_cast<const char*>(svg.data()), std::min<std::size_t>(svg.size(), 4096));
    const std::size_t open = text.find("<svg");
    const std::size_t close = open == std::string_view::npos ? open : text.find('>', open);
    if (close == std::string_view::npos) return false;
    const std::string_view tag = text.substr(open, close - open);
    const auto attribute = [&](std::string_view name, int& out) {
        for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
            // A whole attribute name: after a space, followed by ="digits" or ="digitspx".
            if (tag[at - 1] != ' ' && tag[at - 1] != '\n' && tag[at - 1] != '\t') continue;
            std::string_view rest = tag.substr(at + name.size());
            if (rest.substr(0, 2) != "=\"") return false;
            rest.remove_prefix(2);
            const std::size_t end = rest.find('"');
            if (end == std::string_view::npos) return false;
            std::string_view value = rest.substr(0, end);
            if (value.size() > 2 && value.substr(value.size() - 2) == "px") value.remove_suffix(2);
            int v = 0;
            const auto r = std::from_chars(value.data(), value.data() + value.size(), v);
            if (r.ec != std::errc() || r.ptr != value.data() + value.size() || v <= 0) return false;
            out = v;
            return true;
        }
        return false;
    };
    return attribute("width", width) && attribute("height", height);
}
}  // namespace

SDL_Surface* rasterise_svg(const std::vector<unsigned char>& svg, int width, int height) {
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    if (!rw) return nullptr;
    SDL_Surface* s = width > 0 || height > 0 ? IMG_LoadSizedSVG_RW(rw, width, height) : IMG_LoadSVG_RW(rw);
    SDL_RWclose(rw);  // the SVG loaders leave the stream open
    return s;
}

SpriteCache::SpriteCache(SDL_Renderer* renderer, std::filesystem::path dir)
    : dir_(std::move(dir)), atlas_(renderer) {}

int SpriteCache::bucket(float px) {
    // Steps of a factor sqrt(2): 16, 23, 32, 46, 64, 91, 128, ... so a zoom re-rasterises only
    // when the size changes by more than 41 %, and a raster is never more than that too large.
    double b = kMinBucket;
    while (b < px && b < kMaxBucket) b *= 1.4142135623730951;
    return std::min(kMaxBucket, static_cast<int>(std::ceil(b - 1e-6)));
}

void SpriteCache::mark_missing(Entry& e, const std::string& name) {
    e.missing = true;
    e.width = e.height = 0;
    const std::filesystem::path file = dir_ / (name + ".svg");
    engine::log_warn("sprite: '", name, "' ", e.svg.empty() ? "not found at " : "does not load from ", file.string(),
                     e.svg.empty() ? "" : std::string(" (") + IMG_GetError() + ")", "; drawn as a magenta box");
    e.svg.clear();
}

SpriteCache::Entry& SpriteCache::entry(const std::string& name) {
    Entry& e = entries_[name];
    if (e.loaded) return e;
    e.loaded = true;
    std::filesystem::path file = dir_ / (name + ".svg");
    std::ifstream in(file, std::ios::binary);
    if (in) e.svg.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Only the size is needed here: read it from the file when it is plainly written, rather
    // than rasterising the whole picture at its declared size once just to measure it.
    if (!e.svg.empty() && declared_size(e.svg, e.width, e.height)) return e;
    SDL_Surface* s = e.svg.empty() ? nullptr : rasterise_svg(e.svg, 0, 0);
    if (!s) {
        mark_missing(e, name);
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
    const int b = bucket(shown_px);
    if (const AtlasRegion* there = e.raster(b)) return *there;
    int w = 0, h = 0;
    e.raster_size(b, w, h);
    SDL_Surface* s = rasterise_svg(e.svg, w, h);
    ++rasterised_;
    if (!s) {
        // A file whose size was read from its text but whose picture does not load.
        if (e.rasters.empty()) mark_missing(e, name);
        return {};
    }
    AtlasRegion r = atlas_.add(s);
    SDL_FreeSurface(s);
    if (!r.valid()) {
        // Every page is full: start over, once what was drawn this frame is submitted.
        if (!full_reported_) engine::log("sprite: atlas pages are full; re-rasterising from scratch");
        full_reported_ = true;
        if (before_change) before_change();
        atlas_.clear();
        for (auto& [n, other] : entries_) other.rasters.clear();
        s = rasterise_svg(e.svg, w, h);
        if (!s) return {};
        r = atlas_.add(s);
        SDL_FreeSurface(s);
        if (!r.valid()) return {};
    }
    e.rasters.emplace_back(b, r);
    return r;
}

SpriteWarmer::Job SpriteCache::warm_job(const std::string& name, float shown_px) {
    SpriteWarmer::Job job;
    Entry& e = entry(name);
    if (e.missing) return job;
    const int b = bucket(shown_px);
    if (e.raster(b)) return job;
    job.name = name;
    job.bucket = b;
    e.raster_size(b, job.width, job.height);
    job.svg = e.svg;
    return job;
}

bool SpriteCache::adopt(const std::string& name, int b, SDL_Surface* s, int page_limit) {
    if (!s) return false;
    auto it = entries_.find(name);
    bool placed = false;
    if (it != entries_.end() && !it->second.missing) {
        Entry& e = it->second;
        if (!e.raster(b)) {
            AtlasRegion r = atlas_.add(s, page_limit);
            if (r.valid()) {
                e.rasters.emplace_back(b, r);
                placed = true;
            }
        }
    }
    SDL_FreeSurface(s);
    return placed;
}

}  // namespace engine_sdl
