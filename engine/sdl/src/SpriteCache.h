#pragma once
// SVG sprites rasterised at the size they are shown (in size steps) into atlas pages.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "SpriteWarmer.h"
#include "engine_sdl/Batch.h"

namespace engine_sdl {

/// Rasterises SVG text; width and height 0 keep the size the file declares, one of them set
/// scales to it keeping the aspect. Safe on any thread; null when the picture does not load.
SDL_Surface* rasterise_svg(const std::vector<unsigned char>& svg, int width, int height);

class SpriteCache {
public:
    SpriteCache(SDL_Renderer* renderer, std::filesystem::path dir);

    /// The region of `name` rasterised so that its larger side is at least `shown_px` pixels
    /// (rounded up to a size step). Invalid when the sprite is missing (logged once).
    AtlasRegion get(const std::string& name, float shown_px);
    /// Width / height of the sprite as authored, or 0 when missing.
    float aspect(const std::string& name);
    Atlas& atlas() { return atlas_; }
    /// Called before texels that quads may already show change (the pages are full and start
    /// over), so that queued quads are submitted first. New regions take only unused texels.
    std::function<void()> before_change;
    /// The size step a sprite shown at `px` pixels is rasterised at.
    static int bucket(float px);

    /// The job that makes get(name, shown_px)'s raster ahead of use; none (bucket 0) when that
    /// raster is there already or the sprite is missing.
    SpriteWarmer::Job warm_job(const std::string& name, float shown_px);
    /// Places a raster made ahead of use and frees the surface. Nothing changes when that raster
    /// is there already, or when the atlas's first `page_limit` pages have no room for it:
    /// rasters made ahead never make the atlas start over. True when placed.
    bool adopt(const std::string& name, int bucket, SDL_Surface* surface, int page_limit);
    /// Rasters made from SVG text on this thread (by get()), for checks that warming spares them.
    int rasterised() const { return rasterised_; }

private:
    struct Entry {
        bool loaded = false;
        bool missing = false;
        std::vector<unsigned char> svg;
        int width = 0, height = 0;  // intrinsic
        std::vector<std::pair<int, AtlasRegion>> rasters;  // bucket -> region

        /// The region rasterised at `bucket`, or null.
        const AtlasRegion* raster(int bucket) const {
            for (const auto& [size, region] : rasters)
                if (size == bucket) return &region;
            return nullptr;
        }
        /// What to rasterise at `bucket`: its larger side that long, the other 0 (keeps the aspect).
        void raster_size(int bucket, int& w, int& h) const {
            const bool wide = width >= height;
            w = wide ? bucket : 0;
            h = wide ? 0 : bucket;
        }
    };
    Entry& entry(const std::string& name);
    void mark_missing(Entry& e, const std::string& name);  // logs it; drawn as a magenta box from then on

    std::filesystem::path dir_;
    Atlas atlas_;
    std::unordered_map<std::string, Entry> entries_;
    bool full_reported_ = false;
    int rasterised_ = 0;
};

}  // namespace engine_sdl
