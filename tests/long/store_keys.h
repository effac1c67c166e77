#pragma once
// The keys and values the store stress writes, shared by the writer and the checker.
#include <algorithm>
#include <string>

#include "engine/Settings.h"

namespace store_keys {

constexpr int kIntKeys = 37;
constexpr int kStringKeys = 23;

struct Write {
    bool is_int;
    std::string key;
    std::string text;  // the stored string, for string keys
};

/// The string stored for sequence number `seq`: "v<seq>" and a padding of varying length.
inline std::string text_for(long seq) {
    return "v" + std::to_string(seq) + ":" + std::string(static_cast<std::size_t>(seq * 7919 % 300), 'x');
}

/// The sequence number in a stored string, or -1 when it is not one the writer stores.
inline long seq_of_text(const std::string& text) {
    if (text.size() < 3 || text[0] != 'v') return -1;
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return -1;
    try {
        const long seq = std::stol(text.substr(1, colon - 1));
        return text == text_for(seq) ? seq : -1;
    } catch (...) {
        return -1;
    }
}

/// Write number `seq`: two integer keys for each string key, spread over all the keys.
inline Write write_for(long seq) {
    if (seq % 3 != 2) return {true, "i" + std::to_string(seq % kIntKeys), {}};
    return {false, "s" + std::to_string(seq % kStringKeys), text_for(seq)};
}

/// The largest sequence number stored under any of the keys (0 when none is).
inline long largest_stored(const engine::Settings& s) {
    long best = 0;
    for (int i = 0; i < kIntKeys; ++i) best = std::max(best, static_cast<long>(s.get_int("i" + std::to_string(i))));
    for (int i = 0; i < kStringKeys; ++i) best = std::max(best, seq_of_text(s.get_string("s" + std::to_string(i))));
    return best;
}

}  // namespace store_keys
