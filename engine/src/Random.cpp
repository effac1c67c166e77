#include "engine/Random.h"

#include <algorithm>

namespace engine {
namespace {

std::uint64_t splitmix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

constexpr std::uint32_t rotl(std::uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

}  // namespace

void Random::seed(std::uint64_t s) {
    seed_ = s;
    std::uint64_t x = s;
    std::uint64_t a = splitmix64(x), b = splitmix64(x);
    s_[0] = static_cast<std::uint32_t>(a);
    s_[1] = static_cast<std::uint32_t>(a >> 32);
    s_[2] = static_cast<std::uint32_t>(b);
    s_[3] = static_cast<std::uint32_t>(b >> 32);
    // xoshiro must not start from all zeros; splitmix64 makes that practically impossible,
    // but a fixed fallback costs nothing.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

std::uint32_t Random::next_u32() {
    const std::uint32_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 11);
    return result;
}

std::uint32_t Random::below(std::uint32_t n) {
    if (n == 0) return 0;
    std::uint64_t m = std::uint64_t{next_u32()} * n;
    auto low = static_cast<std::uint32_t>(m);
    if (low < n) {
        const std::uint32_t threshold = static_cast<std::uint32_t>(-n) % n;  // 2^32 mod n
        while (low < threshold) {
            m = std::uint64_t{next_u32()} * n;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<std::uint32_t>(m >> 32);
}

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    // The span fits in 32 unsigned bits even for INT_MIN..INT_MAX.
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(hi) - lo);
    return static_cast<int>(static_cast<std::int64_t>(lo) + below(span));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 steps: exactly 0 and exactly 1 are both reachable and every
    // step is representable in a float.
    return static_cast<float>(next_u32() >> 8) * (1.0f / 16777215.0f);
}

float Random::range(float lo, float hi) {
    const float v = value();
    const float r = lo + (hi - lo) * v;
    // Rounding in lo + (hi - lo) * v may land a hair outside; the ends are part of the range.
    return std::clamp(r, std::min(lo, hi), std::max(lo, hi));
}

Random& shared_random() {
    static Random r;
    return r;
}

}  // namespace engine
