#pragma once
// The application scene of GameFlowTest with the desktop host of the app in place of the
// recording one: use_host(mode) attaches a CommandHost in that mode and, as app/main.cpp does,
// lets it play the scene's video stand-in. The recording host stays available for tests that
// switch back to it (use_recording_host()).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "Common/VideoStandIn.h"
#include "GameFlowFixture.h"
#include "Kestrik/core/AdsManager.h"
#include "engine/Host.h"
#include "scene/VideoStandInScreen.h"

class RewardVideoTest : public GameFlowTest {
protected:
    using Mode = engine::CommandHost::Mode;

    void TearDown() override {
        command_.detach();
        GameFlowTest::TearDown();
    }

    /// A fresh scene over the same stored settings; the desktop host lets go of the old one first.
    void rebuild() {
        command_.detach();
        build();
    }
    void use_host(Mode mode) {
        command_.set_mode(mode);
        command_.attach(*scene_);
        content::connect_video_standin(*scene_, command_);
    }
    void use_recording_host() { host_.attach(*scene_); }

    VideoStandIn& standin() const {
        VideoStandIn* v = content::find_video_standin(*scene_);
        EXPECT_NE(v, nullptr) << "the scene has a video stand-in";
        return *v;
    }

    /// The whole stored state as the settings file holds it.
    std::string store() const {
        std::ifstream in(data_->settings_file(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    /// The home screen shown over the hidden cover, its boxes closed.
    void open_home() {
        app->ui_cover->node().set_active(false);
        app->ui_main->show();
        run_frames(1);
    }

    engine::CommandHost command_{Mode::video, AdsManager::node_name};
};
