#pragma once
// The player's choices from the settings box, shared by both games: the music and effects
// volumes, the language and the floating damage numbers. The sound switch itself is
// SharedFlags::is_sound.
//
// Reads never fail: an absent key reads as its default, and a stored value of the wrong type or
// out of range reads as the default too. check() finds such values once at start, logs each one
// and stores the default in its place, so that a hand-edited or damaged store heals.
#include <string_view>

struct PlayerOptions {
    static constexpr int VOLUME_MAX = 100;
    static constexpr int MUSIC_VOLUME_DEFAULT = 80;
    static constexpr int EFFECTS_VOLUME_DEFAULT = 100;

    static constexpr const char* music_volume_key = "music_volume";      // int, 0 to 100
    static constexpr const char* effects_volume_key = "effects_volume";  // int, 0 to 100
    static constexpr const char* language_key = "language";              // string, "zh" or "en"
    static constexpr const char* damage_numbers_key = "damage_numbers";  // int, 1 shown, 0 not

    /// Music volume in percent, 0 to 100.
    static int music_volume();
    /// Stores `percent`, clamped to 0 to 100.
    static void set_music_volume(int percent);
    /// Volume of every other sound in percent, 0 to 100.
    static int effects_volume();
    static void set_effects_volume(int percent);
    /// The stored language: true for English; Chinese when none is stored.
    static bool english();
    static void set_english(bool english);
    /// Whether hits show floating damage numbers (default on).
    static bool damage_numbers();
    static void set_damage_numbers(bool on);

    /// Logs every stored value of the wrong type or out of range and stores its default instead;
    /// returns how many it replaced.
    static int check();
};
