#pragma once
// The whole application as the app builds it (content::build_game), from the shipped content
// over a test's temporary data directory, for the fixtures that play the game end to end.
#include <memory>

#include "Kestrik/core/AdsManager.h"
#include "TempData.h"
#include "engine/Host.h"
#include "engine/Scene.h"
#include "scene/GameScene.h"

/// The app's set-up over `data`'s stored settings and the shipped content; a fixture adds its
/// language, battle and date before building.
inline content::GameSetup whole_game_setup(TempData& data) {
    content::GameSetup setup;
    setup.content_dir = KESTRIK_CONTENT_DIR;
    setup.settings = &data.settings();
    return setup;
}

/// Replaces `scene` by a new one holding the game built from `setup`, not yet stepped. The old
/// scene goes first, so that its singletons let go before the new game's take their places. With
/// `host`, the host is attached first and answers every reward video of the survival game as
/// watched.
inline void build_whole_game(std::unique_ptr<engine::Scene>& scene, const content::GameSetup& setup,
                             engine::RecordingHost* host = nullptr) {
    scene.reset();
    scene = std::make_unique<engine::Scene>();
    if (host) {
        host->attach(*scene);
        host->answer_with(engine::host_method::show_reward_video, AdsManager::node_name,
                          engine::host_callback::video_success);
    }
    content::build_game(*scene, setup);
}
