#pragma once
// SVG sprites rasterised at the size they are shown (in size steps) into atlas pages.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine_sdl/Batch.h"

namespace engine_sdl {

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

private:
    struct Entry {
        bool loaded = false;
        bool missing = false;
        std::vector<unsigned char> svg;
        int width = 0, height = 0;  // intrinsic
        std::vector<std::pair<int, AtlasRegion>> rasters;  // bucket -> region
    };
    Entry& entry(const std::string& name);
    void mark_missing(Entry& e, const std::string& name);  // logs it; drawn as a magenta box from then on

    std::filesystem::path dir_;
    Atlas atlas_;
    std::unordered_map<std::string, Entry> entries_;
    bool full_reported_ = false;
};

}  // namespace engine_sdl
