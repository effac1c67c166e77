#pragma once
// The game's access point to the stored settings. The app binds the real store at start (tests
// bind one on a temporary directory); every write goes straight to it, and the store makes each
// write durable before it returns. Until a store is bound, values live in memory only, so code
// that runs without one (a tool, a test that does not care) still reads back what it wrote.
#include <string>
#include <string_view>

namespace engine {
class Settings;
}

class Prefs {
public:
    /// Makes `settings` the store (null unbinds it); the memory-only values are dropped.
    static void bind(engine::Settings* settings);
    static engine::Settings* bound();

    static int get_int(std::string_view key, int def = 0);
    static std::string get_string(std::string_view key, std::string_view def = {});
    static bool has_key(std::string_view key);
    /// Stores and flushes.
    static void set_int(std::string_view key, int value);
    static void set_string(std::string_view key, std::string_view value);
    /// Writes the whole store again (each set_* already did; for a retry after a failed write).
    static void flush();
};
