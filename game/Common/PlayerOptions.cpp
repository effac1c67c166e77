/*
 * Reads and writes the player's settings through Prefs, guarding both directions: the setters
 * clamp volumes, and the getters replace an unusable value with the default without changing the
 * store. check repairs the store itself with the same ranges and defaults, so running it does not
 * alter what the getters return. A range or default changed in a getter must therefore be changed
 * in check too.
 */
#include "Common/PlayerOptions.h"

#include <algorithm>
#include <climits>
#include <string>

#include "Common/Prefs.h"
#include "engine/Log.h"

namespace {

// A stored integer that must lie in lo..hi. INT_MIN marks "no integer there": the store returns
// the given default for a key held as a string, and no option allows INT_MIN itself.
int read_int(const char* key, int def, int lo, int hi) {
    const int v = Prefs::get_int(key, INT_MIN);
    // INT_MIN lies below every lo used here, so a value of the wrong type fails the same test as
    // one out of range, such as a volume of 130.
    return v >= lo && v <= hi ? v : def;
}

bool int_is_bad(const char* key, int lo, int hi, std::string& why) {
    // An absent key is normal and must not be reported or counted.
    if (!Prefs::has_key(key)) return false;
    const int v = Prefs::get_int(key, INT_MIN);
    if (v == INT_MIN) {
        why = "is not a number (\"" + Prefs::get_string(key) + "\")";
        return true;
    }
    if (v < lo || v > hi) {
        why = "is " + std::to_string(v) + ", outside " + std::to_string(lo) + " to " + std::to_string(hi);
        return true;
    }
    return false;
}

}  // namespace

int PlayerOptions::music_volume() { return read_int(music_volume_key, MUSIC_VOLUME_DEFAULT, 0, VOLUME_MAX); }

void PlayerOptions::set_music_volume(int percent) {
    Prefs::set_int(music_volume_key, std::clamp(percent, 0, VOLUME_MAX));
}

int PlayerOptions::effects_volume() {
    return read_int(effects_volume_key, EFFECTS_VOLUME_DEFAULT, 0, VOLUME_MAX);
}

void PlayerOptions::set_effects_volume(int percent) {
    Prefs::set_int(effects_volume_key, std::clamp(percent, 0, VOLUME_MAX));
}

// Whatever is not exactly "en" reads as Chinese, which matches the zh that check stores.
bool PlayerOptions::english() { return Prefs::get_string(language_key) == "en"; }

void PlayerOptions::set_english(bool english) { Prefs::set_string(language_key, english ? "en" : "zh"); }

bool PlayerOptions::damage_numbers() { return read_int(damage_numbers_key, 1, 0, 1) == 1; }

void PlayerOptions::set_damage_numbers(bool on) { Prefs::set_int(damage_numbers_key, on ? 1 : 0); }

int PlayerOptions::check() {
    int replaced = 0;
    std::string why;
    struct Ranged {
        const char* key;
        int def, lo, hi;
    };
    for (const Ranged& r : {Ranged{music_volume_key, MUSIC_VOLUME_DEFAULT, 0, VOLUME_MAX},
                            Ranged{effects_volume_key, EFFECTS_VOLUME_DEFAULT, 0, VOLUME_MAX},
                            Ranged{damage_numbers_key, 1, 0, 1}}) {
        if (!int_is_bad(r.key, r.lo, r.hi, why)) continue;
        engine::log_warn("settings: stored ", r.key, " ", why, "; ", r.def, " is used");
        Prefs::set_int(r.key, r.def);
        ++replaced;
    }
    if (Prefs::has_key(language_key)) {
        // The key exists, so getting the marker back means the value is not held as a string; an
        // empty default could not be told from a stored empty string.
        const std::string lang = Prefs::get_string(language_key, "\x01");
        if (lang != "zh" && lang != "en") {
            const std::string shown =
                lang == "\x01" ? "is a number (" + std::to_string(Prefs::get_int(language_key)) + ")" : "is \"" + lang + "\"";
            engine::log_warn("settings: stored ", language_key, " ", shown, ", not zh or en; zh is used");
            Prefs::set_string(language_key, "zh");
            ++replaced;
        }
    }
    return replaced;
}
