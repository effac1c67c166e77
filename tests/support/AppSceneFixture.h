#pragma once
// A small hand-built scene with the survival game's root, its table loader, the start screens,
// the transition and the forge root with its hub, on a temporary data directory and a recording
// host. restart() tears the scene down and builds it again over the same stored settings, as a
// later run of the app would.
#include <gtest/gtest.h>

#include "KestrikFixture.h"
#include "TempData.h"
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Brandor/App.h"
#include "Brandor/UI/UI_Main.h"
#include "Common/Prefs.h"
#include "Kestrik/core/AppGame.h"
#include "Kestrik/data/CsvManager.h"
#include "Kestrik/core/UI_Change.h"
#include "Kestrik/screens/UI_End.h"
#include "Kestrik/screens/UI_Pause.h"
#include "Kestrik/screens/UI_TS.h"
#include "Kestrik/screens/UI_Teach.h"
#include "Kestrik/screens/Logo.h"
#include "Kestrik/screens/UI_Cg.h"
#include "Kestrik/screens/UI_Cover.h"
#include "Kestrik/screens/UI_Get.h"
#include "Kestrik/screens/UI_Main.h"
#include "Kestrik/screens/UI_Relive.h"
#include "engine/Audio.h"
#include "engine/Host.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/Ui.h"

namespace fs = std::filesystem;

inline fs::path kestrik_table_dir() { return fs::path(KESTRIK_CONTENT_DIR) / "tables" / "kestrik"; }

class AppSceneTest : public KestrikTest {
protected:
    static constexpr float dt = 0.02f;  // one fixed step per frame

    void SetUp() override {
        KestrikTest::SetUp();
        data_.emplace("app");
        engine::shared_random().seed(12345);
    }

    void TearDown() override {
        teardown_scene();
        data_.reset();
    }

    fs::path settings_file() const { return data_->settings_file(); }

    /// What a fresh reader of the settings file sees: proves a write was flushed.
    std::unique_ptr<engine::Settings> reread() const { return std::make_unique<engine::Settings>(settings_file()); }

    template <class T>
    static T& screen(engine::Node& parent, const char* name) {
        return parent.add_child(name).add_component<T>();
    }

    void build(const fs::path& tables = kestrik_table_dir()) {
        teardown_scene();
        scene_ = std::make_unique<engine::Scene>();
        scene_->set_audio(&audio_);
        host_.attach(*scene_);
        engine::Node& root = scene_->root();

        engine::Node& game = root.add_child("kestrik");
        app = &game.add_component<AppGame>();
        csv = &root.add_child("csv").add_component<CsvManager>();
        csv->load_assets(tables);
        engine::Node& forge_node = root.add_child("brandor");
        forge = &forge_node.add_component<Brandor::App>();
        hub = &screen<Brandor::UI_Main>(forge_node, "ui_main");
        forge->ui_main = hub;
        hub->node().set_active(false);  // the forge game's own start-up hides its screens

        engine::Node& ui = root.add_child("ui");
        ui.add_component<engine::Canvas>();
        cover = &screen<UI_Cover>(ui, "cover");
        cover->btn_set_on = &cover->node().add_child("set_on");
        cover->btn_set_off = &cover->node().add_child("set_off");
        logo = &screen<Logo>(ui, "logo");
        cg = &screen<UI_Cg>(ui, "cg");
        change = &screen<UI_Change>(ui, "change");
        change->canvasGroup = &change->node().add_component<engine::CanvasGroup>();
        bg = &game.add_child("bgm").add_component<engine::SoundSource>();
        bg->clip = "bgm";
        bg->loop = true;

        app->ui_logo = logo;
        app->ui_cover = cover;
        app->ui_cg = cg;
        app->ui_main = &screen<UI_Main>(ui, "main");
        // The battle screen is left out: start-up only hides it, and it needs a battle scene.
        app->ui_change = change;
        app->ui_end = &screen<UI_End>(ui, "end");
        app->ui_relive = &screen<UI_Relive>(ui, "relive");
        app->ui_ts = &screen<UI_TS>(ui, "ts");
        app->ui_pause = &screen<UI_Pause>(ui, "pause");
        app->ui_teach = &screen<UI_Teach>(ui, "teach");
        app->ui_get = &screen<UI_Get>(ui, "get");
        app->as_bg = bg;
        scene_->flush_awakes();
    }

    /// Builds and runs the first frame, in which the root reads the tables and starts the game.
    void launch() {
        build();
        scene_->frame(dt);
    }

    void restart() {
        teardown_scene();
        data_->reopen();
        host_.clear();
        audio_.clear();
        launch();
    }

    void run_seconds(float s) { scene_->run_frames(static_cast<int>(s / dt + 0.5f), dt); }

    static bool shown(const engine::Component* c) { return c && c->node().active_in_hierarchy(); }

    std::optional<TempData> data_;
    engine::RecordingHost host_;
    engine::NullAudio audio_;
    std::unique_ptr<engine::Scene> scene_;

    AppGame* app = nullptr;
    CsvManager* csv = nullptr;
    Brandor::App* forge = nullptr;
    Brandor::UI_Main* hub = nullptr;
    UI_Cover* cover = nullptr;
    Logo* logo = nullptr;
    UI_Cg* cg = nullptr;
    UI_Change* change = nullptr;
    engine::SoundSource* bg = nullptr;

private:
    void teardown_scene() {
        host_.detach();
        scene_.reset();
    }
};
