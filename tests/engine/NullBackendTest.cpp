// The null backend's silence answers like the recording one: a voice plays from its start until
// it is stopped, an empty clip gets no voice, ids never repeat, and the buses reach only voices
// that still play.
#include <gtest/gtest.h>

#include <set>

#include "engine/Audio.h"
#include "engine/Backend.h"

namespace {

TEST(NullBackendAudio, AVoicePlaysUntilStoppedAsWithTheRecordingBackend) {
    auto backend = engine::make_null_backend();
    engine::NullAudio recorder;
    // The same calls on both; every answer must agree.
    for (engine::AudioBackend* a : {&backend->audio(), static_cast<engine::AudioBackend*>(&recorder)}) {
        SCOPED_TRACE(a == &recorder ? "recording" : "null backend");
        EXPECT_EQ(a->play("", false, 1), -1);
        const int tune = a->play_on(engine::AudioBus::Music, "bgm", true, 1);
        const int hit = a->play_on(engine::AudioBus::Effects, "hit", false, 1);
        ASSERT_GE(tune, 0);
        ASSERT_GE(hit, 0);
        EXPECT_NE(tune, hit);
        EXPECT_TRUE(a->is_playing(tune));
        EXPECT_TRUE(a->is_playing(hit)) << "a one-shot clip still plays: nothing ends on its own";
        a->stop(hit);
        EXPECT_FALSE(a->is_playing(hit));
        EXPECT_TRUE(a->is_playing(tune));
        a->stop(hit);  // twice, and unknown voices, change nothing
        a->stop(-1);
        a->stop(1000);
        for (int unknown : {-1, 1000}) EXPECT_FALSE(a->is_playing(unknown));
        a->set_bus_volume(engine::AudioBus::Music, 0.5f);
        EXPECT_TRUE(a->is_playing(tune));

        std::set<int> ids{tune, hit};
        for (int i = 0; i < 200; ++i) {
            const int v = a->play("hit", false, 1);
            EXPECT_TRUE(ids.insert(v).second) << "voice " << v << " handed out twice";
            if (i % 2) a->stop(v);
        }
    }
}

}  // namespace
