#pragma once
// What the step's loops share: asking for memory ahead, running sums, and the phase clock.
#include <chrono>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace engine::physics {

// The step walks thousands of nodes and components scattered over the heap; asking for them a
// few entries ahead overlaps the cache misses instead of taking them one after another.
constexpr std::size_t kAhead = 8;
inline void prefetch(const void* p) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

// Running sums in place: v[i] becomes v[0] + ... + v[i] (the counting sorts' offsets).
inline void running_sum(std::uint32_t* v, std::size_t n) {
    std::size_t i = 0;
    std::uint32_t run = 0;
#if defined(__SSE2__)
    __m128i carry = _mm_setzero_si128();
    for (; i + 4 <= n; i += 4) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + i));
        x = _mm_add_epi32(x, _mm_slli_si128(x, 4));
        x = _mm_add_epi32(x, _mm_slli_si128(x, 8));
        x = _mm_add_epi32(x, carry);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(v + i), x);
        carry = _mm_shuffle_epi32(x, _MM_SHUFFLE(3, 3, 3, 3));
    }
    if (i) run = v[i - 1];
#endif
    for (; i < n; ++i) v[i] = run += v[i];
}

using StepClock = std::chrono::steady_clock;
inline float ms_since(StepClock::time_point& t) {
    const auto now = StepClock::now();
    const float ms = std::chrono::duration<float, std::milli>(now - t).count();
    t = now;
    return ms;
}

}  // namespace engine::physics
