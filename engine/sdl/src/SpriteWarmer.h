#pragma once
// Sprites rasterised on a worker thread ahead of their first use, so that a screen opened for
// the first time finds its pictures ready instead of rasterising them all in that frame.
#include <SDL.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine_sdl {

class SpriteWarmer {
public:
    /// One raster to make: the SVG text, and the width or the height to give it (the other 0).
    struct Job {
        std::string name;
        int bucket = 0;
        int width = 0, height = 0;
        std::vector<unsigned char> svg;
    };
    /// A finished raster; the taker owns `surface` (null when the picture did not load).
    struct Done {
        std::string name;
        int bucket = 0;
        SDL_Surface* surface = nullptr;
    };

    SpriteWarmer() = default;
    /// Stops after the job in hand and frees every raster not taken.
    ~SpriteWarmer();
    SpriteWarmer(const SpriteWarmer&) = delete;
    SpriteWarmer& operator=(const SpriteWarmer&) = delete;

    /// Whether this build has threads to warm on (the browser's has none).
    static bool available();
    /// Queues `jobs` in their order; the worker starts with the first call. Without threads
    /// (not available(), or none to be had) nothing is queued and false is returned.
    bool add(std::vector<Job> jobs);
    /// At most `max` finished rasters, in the order they were queued.
    std::vector<Done> take(std::size_t max);
    /// Nothing queued, in hand or waiting to be taken.
    bool idle() const;

private:
    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    std::deque<Done> done_;
    bool busy_ = false;  // a job is in hand
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace engine_sdl
