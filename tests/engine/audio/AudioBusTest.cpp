// The two volume buses: a voice plays at its own volume times its bus's, a change of a bus
// reaches the voices of that bus that still play and no others, and a clip started after the
// change starts at the new volume.
#include <gtest/gtest.h>

#include "engine/Audio.h"

namespace {

TEST(AudioBus, ABusVolumeScalesItsVoicesNowAndLater) {
    engine::NullAudio audio;
    const int tune = audio.play_on(engine::AudioBus::Music, "bgm", true, 0.5f);
    const int hit = audio.play_on(engine::AudioBus::Effects, "hit", false, 0.8f);
    const int ended = audio.play_on(engine::AudioBus::Music, "jingle", false, 1.0f);
    audio.finish(ended);

    audio.set_bus_volume(engine::AudioBus::Music, 0.4f);
    EXPECT_FLOAT_EQ(audio.voice(tune)->volume, 0.2f);
    EXPECT_FLOAT_EQ(audio.voice(hit)->volume, 0.8f) << "the other bus is left alone";
    EXPECT_FLOAT_EQ(audio.voice(ended)->volume, 1.0f) << "a voice that ended is not touched";

    const int later = audio.play_on(engine::AudioBus::Music, "bgm", true, 0.5f);
    EXPECT_FLOAT_EQ(audio.voice(later)->volume, 0.2f);

    struct Case {
        float set, kept;
    };
    for (const Case c : {Case{-0.5f, 0.0f}, Case{1.7f, 1.0f}, Case{0.0f, 0.0f}}) {
        audio.set_bus_volume(engine::AudioBus::Effects, c.set);
        EXPECT_FLOAT_EQ(audio.bus_volume(engine::AudioBus::Effects), c.kept);
        EXPECT_FLOAT_EQ(audio.voice(hit)->volume, 0.8f * c.kept);
    }
}

TEST(AudioBus, ManyShortEffectsDoNotKeepTheBusFromReachingTheTune) {
    engine::NullAudio audio;
    const int tune = audio.play_on(engine::AudioBus::Music, "bgm", true, 1.0f);
    for (int i = 0; i < 500; ++i) audio.finish(audio.play_on(engine::AudioBus::Effects, "hit", false, 1.0f));
    audio.set_bus_volume(engine::AudioBus::Music, 0.3f);
    EXPECT_FLOAT_EQ(audio.voice(tune)->volume, 0.3f);
}

// An audio whose voices never end (the desktop's headless one knows no clip lengths), counting
// how often the bus bookkeeping asks whether a voice still plays.
struct CountingAudio : engine::NullAudio {
    mutable long asked = 0;
    bool is_playing(int voice) const override {
        ++asked;
        return engine::NullAudio::is_playing(voice);
    }
};

TEST(AudioBus, VoicesThatNeverEndAreSweptInProportionToThePlays) {
    // Sweeping every voice at every play once 64 were kept asked about 8 million times here.
    CountingAudio audio;
    constexpr int plays = 4000;
    for (int i = 0; i < plays; ++i) audio.play_on(engine::AudioBus::Effects, "hit", false, 1.0f);
    EXPECT_LT(audio.asked, 4L * plays);
    audio.set_bus_volume(engine::AudioBus::Effects, 0.5f);
    EXPECT_FLOAT_EQ(audio.voice(plays / 2)->volume, 0.5f) << "every voice still follows its bus";
}

}  // namespace
