#pragma once
// The game's pseudo-random generator: xoshiro128** seeded through splitmix64, with our own
// mapping to ranges and shuffles. Standard distributions and std::shuffle are avoided on
// purpose: their output differs between standard libraries, and a seed must replay the same
// battle on every build.
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class Random {
public:
    static constexpr std::uint64_t default_seed = 0x6b657374726b3031ULL;

    explicit Random(std::uint64_t seed = default_seed) { this->seed(seed); }
    void seed(std::uint64_t s);
    /// The seed last given (for logging a run so it can be replayed).
    std::uint64_t seed_value() const { return seed_; }

    std::uint32_t next_u32();
    /// Uniform in [0, n); 0 when n is 0. Unbiased (Lemire's multiply with rejection).
    std::uint32_t below(std::uint32_t n);
    /// Integer in [lo, hi); hi <= lo returns lo.
    int range(int lo, int hi);
    /// Float between lo and hi, both ends included (either order).
    float range(float lo, float hi);
    /// Float in [0, 1], both ends included.
    float value();

    /// Fisher–Yates, from the back.
    template <class T>
    void shuffle(std::vector<T>& v) {
        for (std::size_t i = v.size(); i > 1; --i) {
            std::size_t j = below(static_cast<std::uint32_t>(i));
            if (j != i - 1) std::swap(v[i - 1], v[j]);
        }
    }

private:
    std::uint32_t s_[4]{};
    std::uint64_t seed_ = 0;
};

/// The one process-wide generator the game draws from (seeded from the command line).
Random& shared_random();

}  // namespace engine
