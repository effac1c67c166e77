// The stored options of the settings box: a value of the wrong type or out of range, put there
// by hand or by damage, reads as its default, and the start-up check logs it and stores the
// default in its place; good values are left alone.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Common/PlayerOptions.h"
#include "Common/Prefs.h"
#include "TempData.h"

namespace {

TEST(PlayerOptions, BadStoredValuesFallBackToTheDefaultsAndAreRepaired) {
    struct Case {
        const char* what;
        const char* file;     // settings.json as found at start
        int replaced;         // by check()
        int music, effects;   // read afterwards
        bool english, numbers;
    };
    const Case cases[] = {
        {"fresh", R"({"ints":{},"strings":{}})", 0, 80, 100, false, true},
        {"good", R"({"ints":{"music_volume":0,"effects_volume":100,"damage_numbers":0},"strings":{"language":"en"}})",
         0, 0, 100, true, false},
        {"out of range",
         R"({"ints":{"music_volume":101,"effects_volume":-1,"damage_numbers":2},"strings":{"language":"fr"}})", 4, 80,
         100, false, true},
        {"wrong type", R"({"ints":{"language":1},"strings":{"music_volume":"50","damage_numbers":"0"}})", 3, 80, 100,
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempData data("options");
        {
            std::ofstream(data.settings_file()) << c.file;
        }
        data.reopen();
        EXPECT_EQ(PlayerOptions::music_volume(), c.music) << "reads already fall back before the check";
        EXPECT_EQ(PlayerOptions::check(), c.replaced);
        EXPECT_EQ(PlayerOptions::check(), 0) << "repaired once";
        EXPECT_EQ(PlayerOptions::music_volume(), c.music);
        EXPECT_EQ(PlayerOptions::effects_volume(), c.effects);
        EXPECT_EQ(PlayerOptions::english(), c.english);
        EXPECT_EQ(PlayerOptions::damage_numbers(), c.numbers);
        data.reopen();
        EXPECT_EQ(PlayerOptions::check(), 0) << "the repair was stored";
    }
}

TEST(PlayerOptions, SettersKeepVolumesWithinZeroToOneHundred) {
    TempData data("options");
    PlayerOptions::set_music_volume(150);
    PlayerOptions::set_effects_volume(-20);
    EXPECT_EQ(Prefs::get_int(PlayerOptions::music_volume_key), 100);
    EXPECT_EQ(Prefs::get_int(PlayerOptions::effects_volume_key), 0);
}

}  // namespace
