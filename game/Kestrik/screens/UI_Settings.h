#pragma once
// The settings box, opened from the home screen's gear and from the pause box: the sound switch,
// the music and effects volumes in steps of VOLUME_STEP percent, the language (Chinese or
// English) and the floating damage numbers. Every change is stored at once and takes effect at
// once: the volumes reach the audio backend; a new language reads the survival game's tables of
// that language, rewrites every text of both games that is built in two forms (TxtLocal,
// ImgLocal, LocalShow), runs the builder's redraw of the open screens (the forge reads its name
// tables there) and then has every screen that writes texts itself (LanguageRedraw) write them
// again. The battle has no camera shake, so there is no row for it.
//
// Opened over the pause box the battle stays frozen (the pause box stays open under it) and
// closing returns to the pause box.
//
// Builder wires: btn_sound_on, btn_sound_off (the sound row's two looks; on's button calls
// btnSound(0), off's btnSound(1)); txt_music, img_music, txt_effects, img_effects (the value and
// the bar, filled by the volume); the -/+ buttons to btnMusic(-1/1) and btnEffects(-1/1);
// img_lang_ch, img_lang_en (the chosen language's mark; the buttons call btnLanguage(0/1));
// btn_num_on, btn_num_off (btnNumbers(0/1)); the close button to btnClose; redraw_open_screens.
#include <functional>

#include "engine/Node.h"

namespace engine {
class AudioBackend;
class Image;
class Scene;
class Text;
}  // namespace engine

class UI_Settings : public engine::Component {
public:
    static constexpr int VOLUME_STEP = 10;

    engine::Node* btn_sound_on = nullptr;
    engine::Node* btn_sound_off = nullptr;
    engine::Text* txt_music = nullptr;
    engine::Image* img_music = nullptr;
    engine::Text* txt_effects = nullptr;
    engine::Image* img_effects = nullptr;
    engine::Node* img_lang_ch = nullptr;
    engine::Node* img_lang_en = nullptr;
    engine::Node* btn_num_on = nullptr;
    engine::Node* btn_num_off = nullptr;

    /// Redraws the texts that the open screens compute themselves, after a change of language.
    std::function<void()> redraw_open_screens;

    /// Shows the box with the stored values.
    void show();
    void hide();
    /// Hides the box; what lies under it (the home screen or the pause box) is as it was.
    void btnClose();
    /// 1 turns sound and music on, 0 off (the stored switch both games use); other numbers do
    /// nothing.
    void btnSound(int index);
    /// One step down (-1) or up (1) of the music volume, within 0 to 100.
    void btnMusic(int step);
    /// One step down (-1) or up (1) of the effects volume, within 0 to 100.
    void btnEffects(int step);
    /// 1 English, 0 Chinese: stored and applied to every open screen at once.
    void btnLanguage(int english);
    /// 1 shows floating damage numbers, 0 hides them from the next hit on.
    void btnNumbers(int index);
    /// Redraws every row from the stored values.
    void dealSettings();

    /// Sets the music and effects buses of `audio` to the stored volumes.
    static void applyVolumes(engine::AudioBackend& audio);
    /// Sets the language switch to `english`, reads the skill tables of that language (the owned
    /// skills take their texts from them), rewrites every two-form text, picture and node of
    /// `scene`, shown or hidden. Nothing is stored.
    static void applyLanguage(engine::Scene& scene, bool english);
    /// Calls dealLanguage on every LanguageRedraw of `scene`, shown or hidden.
    static void redrawLanguage(engine::Scene& scene);
};
