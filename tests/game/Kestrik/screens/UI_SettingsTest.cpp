// The settings box through the real scene: every row changed by pressing its buttons, then a
// restart over the same store reads each value back and applies it (the volumes on the audio
// buses, the language of the texts, the damage numbers); a change of language rewrites the open
// screens at once; --lang wins over the stored language for its run only; opened from the pause
// box it keeps the battle frozen and closes back to the pause box.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Common/PlayerOptions.h"
#include "GameFlowFixture.h"
#include "HomeFixture.h"
#include "Kestrik/battle/UI_Game.h"
#include "engine/Audio.h"

namespace {

/// Whether a UTF-8 text holds a CJK ideograph or CJK punctuation.
bool has_chinese(const std::string& s) {
    for (std::size_t i = 0; i + 2 < s.size(); ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0xE0 || b >= 0xF0) continue;
        const std::uint32_t cp = ((b & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
                                 (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
        if ((cp >= 0x3000 && cp <= 0x303F) || (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xFF00 && cp <= 0xFFEF))
            return true;
    }
    return false;
}

constexpr const char* kBox = "ui/ui_main/ui_settings/";

class SettingsHomeTest : public HomeTest {
protected:
    void open_box() {
        press("ui/ui_main/top/btn_settings");
        ASSERT_TRUE(shown("ui/ui_main/ui_settings"));
    }
    void press_box(const std::string& rel) { press(kBox + rel); }
    float bus(engine::AudioBus b) const { return scene_->audio().bus_volume(b); }

    /// "path: text" of every shown text of the scene in the wrong script for `english`: Chinese
    /// while English is chosen, or a text whose two forms exist but shows the other one.
    std::vector<std::string> shown_chinese() const {
        std::vector<engine::Text*> texts;
        scene_->root().get_components_in_children(texts, false);
        std::vector<std::string> out;
        for (const engine::Text* t : texts)
            if (has_chinese(t->text)) out.push_back(t->node().path() + ": " + t->text);
        return out;
    }
};

TEST_F(SettingsHomeTest, EveryRowChangedInTheBoxIsStoredAndReadBackAfterARestart) {
    build(std::nullopt);
    open_home();
    open_box();
    EXPECT_EQ(text(std::string(kBox) + "music/txt_value"), "80%") << "a fresh install";
    EXPECT_EQ(text(std::string(kBox) + "effects/txt_value"), "100%");
    EXPECT_FLOAT_EQ(bus(engine::AudioBus::Music), 0.8f);

    press_box("sound/btn_sound_on");  // turns it off
    for (int i = 0; i < 3; ++i) press_box("music/btn_minus");
    press_box("effects/btn_minus");
    press_box("effects/btn_plus");
    press_box("effects/btn_minus");
    press_box("effects/btn_minus");
    press_box("language/btn_en");
    press_box("numbers/btn_num_on");  // turns them off
    // At once, before any restart.
    EXPECT_EQ(text(std::string(kBox) + "music/txt_value"), "50%");
    EXPECT_FLOAT_EQ(bus(engine::AudioBus::Music), 0.5f);
    EXPECT_FLOAT_EQ(bus(engine::AudioBus::Effects), 0.8f);
    EXPECT_TRUE(shown("ui/ui_main/top/btn_set_off")) << "the home's sound switch follows the box";

    restart(std::nullopt);
    EXPECT_EQ(AppGame::is_sound, 0);
    EXPECT_EQ(PlayerOptions::music_volume(), 50);
    EXPECT_EQ(PlayerOptions::effects_volume(), 80);
    EXPECT_FLOAT_EQ(bus(engine::AudioBus::Music), 0.5f) << "the stored volumes reach the audio at start";
    EXPECT_FLOAT_EQ(bus(engine::AudioBus::Effects), 0.8f);
    EXPECT_TRUE(AppGame::language_english);
    EXPECT_EQ(text("ui/ui_main/btn_main4/label"), "To battle");
    EXPECT_FALSE(PlayerOptions::damage_numbers());
    open_box();
    EXPECT_TRUE(shown(std::string(kBox) + "sound/btn_sound_off"));
    EXPECT_TRUE(shown(std::string(kBox) + "numbers/btn_num_off"));
    EXPECT_TRUE(shown(std::string(kBox) + "language/btn_en/img_chosen"));
    EXPECT_FALSE(shown(std::string(kBox) + "language/btn_ch/img_chosen"));
    EXPECT_EQ(text(std::string(kBox) + "effects/txt_value"), "80%");
}

TEST_F(SettingsHomeTest, VolumesStopAtTheEndsAndReachTheMusicThatPlaysNow) {
    build(std::nullopt);
    open_home();
    open_box();
    engine::SoundSource* bg = app->as_bg;
    ASSERT_NE(bg, nullptr);
    if (!bg->is_playing()) bg->play();
    const auto* voice = engine::null_audio().voice(bg->voice());
    ASSERT_NE(voice, nullptr);
    for (int i = 0; i < 12; ++i) press_box("music/btn_minus");
    EXPECT_EQ(text(std::string(kBox) + "music/txt_value"), "0%");
    EXPECT_FLOAT_EQ(voice->volume, 0.0f) << "the tune that plays goes silent at once";
    press_box("music/btn_plus");
    EXPECT_FLOAT_EQ(voice->volume, bg->volume * 0.1f);
    for (int i = 0; i < 3; ++i) press_box("effects/btn_plus");
    EXPECT_EQ(PlayerOptions::effects_volume(), 100);
    EXPECT_EQ(PlayerOptions::music_volume(), 10);
}

TEST_F(SettingsHomeTest, ALanguageChosenInTheBoxRewritesTheOpenScreensAtOnce) {
    build(std::nullopt);
    open_home();
    open_box();
    ASSERT_FALSE(shown_chinese().empty()) << "the walk finds the Chinese it looks for";
    press_box("language/btn_en");
    std::string left;
    for (const std::string& l : shown_chinese()) left += "\n  " + l;
    // The chip that names Chinese in its own script is the one text that stays Chinese.
    EXPECT_EQ(left, "\n  ui/ui_main/ui_settings/language/btn_ch/label: 中文");
    EXPECT_EQ(text("ui/ui_main/ui_settings/title"), "Settings");
    EXPECT_EQ(text("ui/ui_main/txt_weapon_info"), "10 more mandatory 4-star equipment")
        << "a text the home computes itself is redrawn";
    EXPECT_EQ(Prefs::get_string(PlayerOptions::language_key), "en");

    // Screens that were hidden show the new language when they open.
    press_box("btn_ok");
    press("ui/ui_main/top/btn_back");
    run_frames(2);
    EXPECT_EQ(text("ui/forge_main/bar/btn_home/label"), "Camp");

    press("ui/forge_main/bar/btn_home");
    open_box();
    press_box("language/btn_ch");
    EXPECT_EQ(text("ui/ui_main/btn_main4/label"), "出战");
    EXPECT_EQ(text("ui/ui_main/txt_weapon_info"), "还有10次必得4星武器");
}

TEST_F(SettingsHomeTest, TheCommandLineLanguageWinsForItsRunAndLeavesTheStoredOne) {
    PlayerOptions::set_english(true);
    struct Case {
        std::optional<bool> lang;  // --lang
        const char* battle_label;
    };
    const Case cases[] = {{false, "出战"}, {true, "To battle"}, {std::nullopt, "To battle"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.battle_label);
        restart(c.lang);
        EXPECT_EQ(text("ui/ui_main/btn_main4/label"), c.battle_label);
        EXPECT_EQ(Prefs::get_string(PlayerOptions::language_key), "en");
    }
}

TEST_F(SettingsHomeTest, TheBackKeyClosesTheBoxAndTheHomeClosesItWhenItOpens) {
    build(std::nullopt);
    open_home();
    open_box();
    scene_->input().set_key(engine::Key::Escape, true);
    run_frames(1);
    scene_->input().set_key(engine::Key::Escape, false);
    run_frames(1);
    EXPECT_FALSE(shown("ui/ui_main/ui_settings"));
    EXPECT_TRUE(shown("ui/ui_main"));
    open_box();
    home->show();
    EXPECT_FALSE(shown("ui/ui_main/ui_settings"));
}

class SettingsPauseTest : public GameFlowTest {};

TEST_F(SettingsPauseTest, TheBoxOverThePauseBoxKeepsTheBattleFrozenAndReturnsToIt) {
    open_battle(0);
    press("ui/battle_hud/top/pause");
    ASSERT_TRUE(shown("ui/ui_pause"));
    press("ui/ui_pause/btn_settings");
    ASSERT_TRUE(shown("ui/ui_pause/ui_settings"));
    const auto steps = scene_->time().fixed_step_count;
    press("ui/ui_pause/ui_settings/language/btn_en");
    press("ui/ui_pause/ui_settings/numbers/btn_num_on");
    run_seconds(1);
    EXPECT_EQ(scene_->time().fixed_step_count, steps) << "the battle stands still under the box";
    EXPECT_EQ(scene_->time_scale(), 0.0f);
    EXPECT_EQ(text("ui/ui_pause/title"), "Paused") << "the pause box under it speaks the new language";

    // The back key closes the settings first; the pause box stays, and the battle with it.
    scene_->input().set_key(engine::Key::Escape, true);
    run_frames(1);
    scene_->input().set_key(engine::Key::Escape, false);
    run_frames(1);
    EXPECT_FALSE(shown("ui/ui_pause/ui_settings"));
    EXPECT_TRUE(shown("ui/ui_pause"));
    EXPECT_EQ(scene_->time_scale(), 0.0f);

    press("ui/ui_pause/btn_settings");
    press("ui/ui_pause/ui_settings/btn_close");
    EXPECT_TRUE(shown("ui/ui_pause"));
    EXPECT_EQ(scene_->time_scale(), 0.0f);
    press("ui/ui_pause/btn_continue");
    EXPECT_EQ(scene_->time_scale(), 1.0f);

    // Damage numbers were switched off: a hit spawns none; switched on again, it does.
    const std::size_t before = game->num_layer->children().size();
    game->addGameNum({0, 0, 0}, 12, 0);
    game->addGameBigNum({0, 0, 0}, 40);
    EXPECT_EQ(game->num_layer->children().size(), before);
    PlayerOptions::set_damage_numbers(true);
    game->addGameNum({0, 0, 0}, 12, 0);
    EXPECT_EQ(game->num_layer->children().size(), before + 1);
}

}  // namespace
