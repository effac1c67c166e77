/*
 * Runs one background thread that takes jobs from a queue, rasterises each with the lock released
 * and leaves the result in a second queue. add() fills the first queue and take() drains the
 * second in the same order. One mutex guards both queues and the busy and stop flags.
 */
#include "SpriteWarmer.h"

#include <system_error>
#include <utility>

#include "SpriteCache.h"

namespace engine_sdl {

SpriteWarmer::~SpriteWarmer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    // Destroying a joinable std::thread would terminate the program; after the join done_ has no
    // other user and is read without the lock.
    if (worker_.joinable()) worker_.join();
    for (Done& d : done_)
        if (d.surface) SDL_FreeSurface(d.surface);
}

bool SpriteWarmer::available() {
#ifdef __EMSCRIPTEN__
    return false;  // the page's build has no threads
#else
    return true;
#endif
}

bool SpriteWarmer::add(std::vector<Job> jobs) {
#ifdef __EMSCRIPTEN__
    (void)jobs;
    return false;
#else
    if (!worker_.joinable()) {
        try {
            worker_ = std::thread([this] {
                run();
                SDL_TLSCleanup();  // SDL's per-thread data (its error text) for a thread it did not start
            });
        } catch (const std::system_error&) {
            return false;
        }
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (Job& j : jobs) queue_.push_back(std::move(j));
    }
    wake_.notify_one();
    return true;
#endif
}

std::vector<SpriteWarmer::Done> SpriteWarmer::take(std::size_t max) {
    std::vector<Done> out;
    std::lock_guard<std::mutex> lock(mutex_);
    while (!done_.empty() && out.size() < max) {
        out.push_back(std::move(done_.front()));
        done_.pop_front();
    }
    return out;
}

bool SpriteWarmer::idle() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.empty() && done_.empty() && !busy_;
}

void SpriteWarmer::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        // Unlocked so that callers do not wait for the rasterising; busy_ keeps idle() false while
        // the job is in neither queue.
        lock.unlock();
        SDL_Surface* s = rasterise_svg(job.svg, job.width, job.height);
        lock.lock();
        busy_ = false;
        if (stop_) {
            if (s) SDL_FreeSurface(s);
            return;
        }
        // A null surface is passed on too, so the taker learns of the failure.
        done_.push_back({std::move(job.name), job.bucket, s});
    }
}

}  // namespace engine_sdl
