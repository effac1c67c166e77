#pragma once
// Pair keys and the open-addressing tables the step keeps them in: last step's touching trigger
// pairs (begin or stay) and the solid contacts' accumulated pushes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "StepHelpers.h"

namespace engine::physics {

// A pair's identity from its colliders' serials, the same either way round.
inline std::uint64_t pair_key(std::uint32_t s1, std::uint32_t s2) {
    return s1 < s2 ? (std::uint64_t{s1} << 32) | s2 : (std::uint64_t{s2} << 32) | s1;
}

// A pair key's bits mixed (a 64-bit finaliser): its home slot in a power-of-two open-addressing
// table is the mix's low bits. Callers mix a key once for its lookups and prefetches.
inline std::uint64_t key_mix(std::uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdull;
    k ^= k >> 33;
    return k;
}

// Runs body(i, key, mix) for i < n; each key was made and mixed, and its table lines asked for
// (ask(mix)), Ahead iterations before its turn: far enough ahead for a short loop body to find
// the line arrived from memory.
template <std::size_t Ahead, class KeyOf, class Ask, class Body>
inline void with_keys_ahead(std::size_t n, KeyOf&& key_of, Ask&& ask, Body&& body) {
    std::uint64_t keys[Ahead], mixes[Ahead];
    const auto load = [&](std::size_t i) {
        keys[i % Ahead] = key_of(i);
        mixes[i % Ahead] = key_mix(keys[i % Ahead]);
        ask(mixes[i % Ahead]);
    };
    for (std::size_t i = 0; i < std::min(n, Ahead); ++i) load(i);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t key = keys[i % Ahead], mix = mixes[i % Ahead];
        if (i + Ahead < n) load(i + Ahead);
        body(i, key, mix);
    }
}

// Open-addressing set of pair keys; 0 marks an empty slot (serials start at 1, so no key is 0).
class KeySet {
public:
    void reset(std::size_t expected) {
        std::size_t n = 64;
        while (n < expected * 2) n <<= 1;
        table_.assign(n, 0);  // keeps the capacity: no allocation once warmed up
        mask_ = n - 1;
    }
    // `mix` is key_mix(k).
    void insert(std::uint64_t k, std::uint64_t mix) {
        std::size_t i = mix & mask_;
        while (table_[i] != 0 && table_[i] != k) i = (i + 1) & mask_;
        table_[i] = k;
    }
    bool contains(std::uint64_t k, std::uint64_t mix) const {
        if (table_.empty()) return false;
        for (std::size_t i = mix & mask_; table_[i] != 0; i = (i + 1) & mask_)
            if (table_[i] == k) return true;
        return false;
    }

    /// Asks for the cache line a later insert or lookup of the key starts at.
    void prefetch_slot(std::uint64_t mix) const {
        if (!table_.empty()) prefetch(&table_[mix & mask_]);
    }

private:
    std::vector<std::uint64_t> table_;
    std::size_t mask_ = 0;
};

// Key -> value table for the solid contacts' accumulated pushes, rebuilt every step. Key and
// value share an entry, so that a lookup touches one cache line.
class KeyMap {
public:
    void reset(std::size_t expected) {
        std::size_t n = 64;
        while (n < expected * 2) n <<= 1;
        table_.assign(n, Entry{});
        mask_ = n - 1;
    }
    // `mix` is key_mix(k).
    void put(std::uint64_t k, std::uint64_t mix, float v) {
        std::size_t i = mix & mask_;
        while (table_[i].key != 0 && table_[i].key != k) i = (i + 1) & mask_;
        table_[i] = {k, v};
    }
    /// Asks for the cache line a later put or get of the key starts at.
    void prefetch_slot(std::uint64_t mix) const {
        if (!table_.empty()) prefetch(&table_[mix & mask_]);
    }
    float get(std::uint64_t k, std::uint64_t mix) const {
        if (table_.empty()) return 0;
        for (std::size_t i = mix & mask_; table_[i].key != 0; i = (i + 1) & mask_)
            if (table_[i].key == k) return table_[i].value;
        return 0;
    }

private:
    struct Entry {
        std::uint64_t key = 0;
        float value = 0;
    };
    std::vector<Entry> table_;
    std::size_t mask_ = 0;
};

}  // namespace engine::physics
