/*
 * Turns presses on the option rows into stored options, applies them, and then redraws every row
 * from the stored state, so the rows follow the options and not the buttons. Volume presses go
 * through stepped and applyVolumes. A language press runs a fixed chain: switch, skill tables,
 * owned skills, two-form widgets, the builder's redraw, then the screens that write their own
 * texts. The rows read sound and language from AppGame, the volumes and damage numbers from
 * PlayerOptions.
 */
#include "Kestrik/screens/UI_Settings.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Brandor/App.h"
#include "Brandor/UI/UI_Main.h"
#include "Common/LanguageRedraw.h"
#include "Common/PlayerOptions.h"
#include "Kestrik/core/AppGame.h"
#include "Kestrik/core/ImgLocal.h"
#include "Kestrik/core/LocalShow.h"
#include "Kestrik/core/TxtLocal.h"
#include "Kestrik/data/CsvManager.h"
#include "Kestrik/screens/UI_Main.h"
#include "Kestrik/skills/SkillManager.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Ui.h"

namespace {

void set_shown(engine::Node* n, bool on) {
    if (n) n->set_active(on);
}

void deal_volume(engine::Text* txt, engine::Image* bar, int percent) {
    if (txt) txt->text = std::to_string(percent) + "%";
    // The cast keeps the division in floating point; between whole numbers, values below
    // VOLUME_MAX would give 0. A volume of 70 out of 100 fills 0.7 of the bar.
    if (bar) bar->fill_amount = static_cast<float>(percent) / PlayerOptions::VOLUME_MAX;
}

// Only the sign of step counts, so 5 moves as far as 1, and 0 does not move. The clamp holds the
// ends: 95 one step up would be 105 and comes back as 100.
int stepped(int percent, int step) {
    const int sign = step > 0 ? 1 : step < 0 ? -1 : 0;
    return std::clamp(percent + sign * UI_Settings::VOLUME_STEP, 0, PlayerOptions::VOLUME_MAX);
}

template <class T>
std::vector<T*> all_of(engine::Scene& scene) {
    std::vector<T*> found;
    // The true takes in hidden nodes too, so a closed panel already has the new language when it
    // next opens.
    scene.root().get_components_in_children(found, true);
    return found;
}

template <class T>
void deal_all(engine::Scene& scene) {
    for (T* c : all_of<T>(scene)) c->dealLocal();
}

}  // namespace

void UI_Settings::show() {
    node().set_active(true);
    dealSettings();
}

void UI_Settings::hide() { node().set_active(false); }

void UI_Settings::btnClose() { hide(); }

void UI_Settings::btnSound(int index) {
    if (index != 0 && index != 1) return;
    AppGame::is_sound = index;
    if (AppGame* app = AppGame::Instance(); app && app->as_bg) {
        // Switching on starts the track only if it is not playing, so a second press on "on"
        // leaves the music running.
        if (index == 0)
            app->as_bg->stop();
        else if (!app->as_bg->is_playing())
            app->as_bg->play();
    }
    // The sound switches of the home screen and the forge hub show the same flag.
    if (AppGame* app = AppGame::Instance(); app && app->ui_main) app->ui_main->dealSet();
    if (Brandor::App* forge = Brandor::App::Instance(); forge && forge->ui_main) forge->ui_main->dealSet();
    dealSettings();
}

void UI_Settings::btnMusic(int step) {
    PlayerOptions::set_music_volume(stepped(PlayerOptions::music_volume(), step));
    applyVolumes(scene().audio());
    dealSettings();
}

void UI_Settings::btnEffects(int step) {
    PlayerOptions::set_effects_volume(stepped(PlayerOptions::effects_volume(), step));
    applyVolumes(scene().audio());
    dealSettings();
}

void UI_Settings::btnLanguage(int english) {
    if (english != 0 && english != 1) return;
    PlayerOptions::set_english(english == 1);
    // Has to run before dealSettings, which draws the language marks from the switch set in here.
    applyLanguage(scene(), english == 1);
    if (redraw_open_screens) redraw_open_screens();
    // Last: the forge reads its name tables in redraw_open_screens.
    redrawLanguage(scene());
    engine::log("UI_Settings: language ", english == 1 ? "en" : "zh");
    dealSettings();
}

void UI_Settings::btnNumbers(int index) {
    if (index != 0 && index != 1) return;
    PlayerOptions::set_damage_numbers(index == 1);
    dealSettings();
}

void UI_Settings::dealSettings() {
    const bool sound = AppGame::is_sound == 1;
    set_shown(btn_sound_on, sound);
    set_shown(btn_sound_off, !sound);
    deal_volume(txt_music, img_music, PlayerOptions::music_volume());
    deal_volume(txt_effects, img_effects, PlayerOptions::effects_volume());
    set_shown(img_lang_ch, !AppGame::language_english);
    set_shown(img_lang_en, AppGame::language_english);
    const bool numbers = PlayerOptions::damage_numbers();
    set_shown(btn_num_on, numbers);
    set_shown(btn_num_off, !numbers);
}

void UI_Settings::applyVolumes(engine::AudioBackend& audio) {
    // The buses take fractions: a stored 30 out of 100 sets a bus to 0.3.
    const auto max = static_cast<float>(PlayerOptions::VOLUME_MAX);
    audio.set_bus_volume(engine::AudioBus::Music, static_cast<float>(PlayerOptions::music_volume()) / max);
    audio.set_bus_volume(engine::AudioBus::Effects, static_cast<float>(PlayerOptions::effects_volume()) / max);
}

void UI_Settings::applyLanguage(engine::Scene& scene, bool english) {
    // ReadSkills takes no language argument, so the switch has to be set before it runs.
    AppGame::language_english = english;
    // The tables first: the records and screens below read their texts from them.
    if (CsvManager* csv = CsvManager::Instance()) csv->ReadSkills();
    if (SkillManager* skills = SkillManager::Instance()) skills->dealLanguage();
    deal_all<TxtLocal>(scene);
    deal_all<ImgLocal>(scene);
    deal_all<LocalShow>(scene);
}

void UI_Settings::redrawLanguage(engine::Scene& scene) {
    for (LanguageRedraw* c : all_of<LanguageRedraw>(scene)) c->dealLanguage();
}
