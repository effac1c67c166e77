/*
 * Routes reads and writes to the bound settings store or, while none is bound, to two maps in
 * memory. The choice is made on each call from g_settings, which the whole process shares, so bind
 * takes effect at once. Values set before a store is bound are not copied into it.
 */
#include "Common/Prefs.h"

#include <map>

#include "engine/Settings.h"

namespace {
engine::Settings* g_settings = nullptr;
// The transparent std::less<> lets find take a string_view without building a std::string.
std::map<std::string, int, std::less<>> g_ints;
std::map<std::string, std::string, std::less<>> g_strings;
}  // namespace

void Prefs::bind(engine::Settings* settings) {
    g_settings = settings;
    g_ints.clear();
    g_strings.clear();
}

engine::Settings* Prefs::bound() { return g_settings; }

int Prefs::get_int(std::string_view key, int def) {
    if (g_settings) return g_settings->get_int(key, def);
    auto it = g_ints.find(key);
    return it == g_ints.end() ? def : it->second;
}

std::string Prefs::get_string(std::string_view key, std::string_view def) {
    if (g_settings) return g_settings->get_string(key, def);
    // Integers live in the other map, so a key set only as an integer gives def here.
    auto it = g_strings.find(key);
    return it == g_strings.end() ? std::string(def) : it->second;
}

bool Prefs::has_key(std::string_view key) {
    if (g_settings) return g_settings->has_key(key);
    return g_ints.find(key) != g_ints.end() || g_strings.find(key) != g_strings.end();
}

void Prefs::set_int(std::string_view key, int value) {
    if (g_settings) {
        g_settings->set_int(key, value);  // written and flushed before it returns
        return;
    }
    g_ints[std::string(key)] = value;
}

void Prefs::set_string(std::string_view key, std::string_view value) {
    if (g_settings) {
        g_settings->set_string(key, value);
        return;
    }
    g_strings[std::string(key)] = std::string(value);
}

void Prefs::flush() {
    if (g_settings) g_settings->flush();
}
