/*
 * Wires a forge scene by hand and gives tests the means to drive and inspect it. SetUp prepares
 * the data directory, generator and log but builds no scene, so a test calls launch(), or build()
 * when it wants to change something before the first frame. build() makes the nodes, connects
 * their references and flushes the awakes; launch() adds one frame, and run_seconds() advances
 * from there. The public pointers borrow from scene_, which owns the nodes, so they are null
 * before the first build and must not be used after the scene goes.
 */
#pragma once
// The forge on its own: its root, table loader (the shipped tables) and sprite tables, the main
// screen with six slots, the offer screen with two cards, the detail panel, the reward-video
// prompt, the toast, the totals panel with sixteen lines, the loading overlay and the video bridge
// (on its named node, the scene's host a RecordingHost), each widget a plain node with its
// component, on a temporary data directory and a seeded generator.
// launch() runs the first frame, in which the root reads the tables and starts the forge.
//
// The hooks of the main screen (where the forge reaches the survival game) record what they were
// asked; a test replaces them as it needs.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Brandor/App.h"
#include "Brandor/Img/ImgEquipKuang.h"
#include "Brandor/Img/ImgHaoshi.h"
#include "Brandor/Img/ImgInfoValue.h"
#include "Brandor/Img/ImgItem.h"
#include "Brandor/Img/ImgAllValue.h"
#include "Brandor/Manager/AdsManager.h"
#include "Brandor/Manager/CsvManager.h"
#include "Brandor/Manager/ResManager.h"
#include "Brandor/UI/UI_Get.h"
#include "Brandor/UI/UI_Info.h"
#include "Brandor/UI/UI_Main.h"
#include "Brandor/UI/UI_TS.h"
#include "Brandor/UI/UI_Value.h"
#include "Brandor/UI/UI_Video.h"
#include "Common/Prefs.h"
#include "Common/SharedFlags.h"
#include "TempData.h"
#include "engine/Armature.h"
#include "engine/Audio.h"
#include "engine/Host.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Ui.h"

// KESTRIK_CONTENT_DIR is a macro the build has to define; without it this header does not compile.
inline std::filesystem::path brandor_table_dir() {
    return std::filesystem::path(KESTRIK_CONTENT_DIR) / "tables" / "brandor";
}

class ForgeTest : public ::testing::Test {
protected:
    // Length in seconds of each frame that launch() and run_seconds() run.
    static constexpr float dt = 0.02f;
    static constexpr int slot_count = 6;

    void SetUp() override {
        // The data directory comes first, so it is in place before the test body touches stored
        // settings.
        data_.emplace("forge");
        // The generator is shared by the whole process; reseeding it here gives each test the same
        // sequence whatever ran before it.
        engine::shared_random().seed(20240601);
        engine::set_log_to_stderr(false);
    }

    void TearDown() override {
        // Order matters: the host lets go while the scene still exists, then the scene goes while
        // its data directory is still there.
        host.detach();
        scene_.reset();
        data_.reset();
        // The log switch is process-wide, so it is turned back on for tests that do not use this
        // fixture.
        engine::set_log_to_stderr(true);
    }

    // Adds a named child with one component. The parent owns the new node, so the reference lasts
    // only as long as that node.
    template <class T>
    static T& widget(engine::Node& parent, const std::string& name) {
        return parent.add_child(name).add_component<T>();
    }

    /// One item card with six value lines, each with its arrows and text.
    static Brandor::ImgEquipKuang& card(engine::Node& parent, const std::string& name) {
        auto& k = widget<Brandor::ImgEquipKuang>(parent, name);
        engine::Node& n = k.node();
        k.img_icon = &widget<engine::Image>(n, "img_icon");
        k.img_equip = &widget<engine::Image>(n, "img_equip");
        k.txt_equip_lv = &widget<engine::Text>(n, "txt_equip_lv");
        k.txt_equip_name = &widget<engine::Text>(n, "txt_equip_name");
        k.txt_equip_type = &widget<engine::Text>(n, "txt_equip_type");
        // The lines are pushed in index order, so img_info_value[i] is the node "value" + i. The
        // arrows are bare nodes, since only the text needs a component.
        for (int i = 0; i < 6; ++i) {
            auto& line = widget<Brandor::ImgInfoValue>(n, "value" + std::to_string(i));
            line.img_up = &line.node().add_child("img_up");
            line.img_down = &line.node().add_child("img_down");
            line.txt_value = &widget<engine::Text>(line.node(), "txt_value");
            k.img_info_value.push_back(&line);
        }
        return k;
    }

    /// Builds the scene; the tables come from `tables` (the shipped ones by default).
    void build(const std::filesystem::path& tables = brandor_table_dir()) {
        host.detach();  // from a scene built before, while it still exists
        // The new scene is constructed before the assignment destroys the old one, and every
        // borrowed pointer is set again below.
        scene_ = std::make_unique<engine::Scene>();
        scene_->set_audio(&audio_);
        engine::Node& root = scene_->root().add_child("Brandor");
        app = &root.add_component<Brandor::App>();
        csv = &root.add_component<Brandor::CsvManager>();
        csv->load_assets(tables);
        res = &root.add_component<Brandor::ResManager>();
        // Icons form one flat list with two per slot, at index t * 2 + v: slot 3 gives icon6 and
        // icon7, and the last slot ends the list at icon11.
        for (int t = 0; t < slot_count; ++t) {
            res->str_kuang.push_back("slot" + std::to_string(t));
            for (int v = 0; v < 2; ++v) res->res_equip_icon.push_back("icon" + std::to_string(t * 2 + v));
        }
        for (int q = 0; q < 9; ++q) res->res_equip_quality.push_back("frame" + std::to_string(q));
        // The flag is read on each call, so a test can flip `english` without building the scene
        // again.
        app->english_source = [this] { return english; };
        app->as_equip = &sound(root, "equip");

        engine::Node& ui = scene_->root().add_child("ui");
        ui.add_component<engine::Canvas>();
        main = &widget<Brandor::UI_Main>(ui, "ui_main");
        build_main(*main);
        get = &widget<Brandor::UI_Get>(ui, "ui_get");
        get->btn_fenjie = &get->node().add_child("btn_fenjie");
        get->btn_change = &get->node().add_child("btn_change");
        get->btn_equip = &get->node().add_child("btn_equip");
        get->imgEquipK = {&card(get->node(), "card0"), &card(get->node(), "card1")};
        info = &widget<Brandor::UI_Info>(ui, "ui_info");
        info->imgEquipK = &card(info->node(), "card");
        info->img_hun_kuang = &info->node().add_child("img_hun_kuang");
        hud = &ui.add_child("ui_hud");
        ui_video = &widget<Brandor::UI_Video>(ui, "ui_video");
        ui_video->txt_info = &widget<engine::Text>(ui_video->node(), "txt_info");
        ui_ts = &widget<Brandor::UI_TS>(ui, "ui_ts");
        ui_ts->txt_info = &widget<engine::Text>(ui_ts->node(), "txt_info");
        ui_value = &widget<Brandor::UI_Value>(ui, "ui_value");
        for (int i = 0; i < 16; ++i) {
            auto& line = widget<Brandor::ImgAllValue>(ui_value->node(), "value" + std::to_string(i));
            line.txt_value = &widget<engine::Text>(line.node(), "txt_value");
            ui_value->img_all_value.push_back(&line);
        }
        ads = &widget<Brandor::AdsManager>(scene_->root(), Brandor::AdsManager::node_name);
        host.attach(*scene_);

        app->ui_main = main;
        app->ui_get = get;
        app->ui_info = info;
        app->ui_hud = hud;
        app->ui_video = ui_video;
        app->ui_ts = ui_ts;
        app->ui_value = ui_value;
        // Comes after all the wiring, so that awakes still pending find their references set.
        scene_->flush_awakes();
    }

    // A test that must alter the wired scene before the forge starts calls build() and then runs
    // the frame itself.
    void launch(const std::filesystem::path& tables = brandor_table_dir()) {
        build(tables);
        scene_->frame(dt);
    }

    /// Replaces a parsed table after start-up (cases the shipped tables do not hold).
    static void set_table(CsvTable& table, const std::string& text) { table = CsvTable::parse(text, "test.csv"); }

    // Adding 0.5 rounds to the nearest whole frame instead of cutting off: 0.035 s is 1.75 frames,
    // 2.25 after the addition, so 2 frames run. Less than half a frame runs none.
    void run_seconds(float s) { scene_->run_frames(static_cast<int>(s / dt + 0.5f), dt); }

    // False for a null pointer, and also for an active node under an inactive parent. This
    // overload serves bare nodes such as hud.
    static bool shown(const engine::Node* n) { return n && n->active_in_hierarchy(); }
    static bool shown(const engine::Component* c) { return c && c->node().active_in_hierarchy(); }

    static Brandor::EquipData item(int type, int quality, int lv = 1, int battle = -1, int buff = -1, int variant = 0) {
        Brandor::EquipData e;
        e.equip_type = type;
        e.equip_quality = quality;
        e.equip_lv = lv;
        e.battle_index = battle;
        e.buff_index = buff;
        e.equip_index = variant;
        return e;
    }

    // Reads the string held in the settings, not the equipment the running forge has in memory.
    std::string stored_equipment() const { return Prefs::get_string(Brandor::App::equip_key); }

    std::optional<TempData> data_;
    // Declared before scene_, so it is destroyed after it: the scene is given this object's
    // address.
    engine::NullAudio audio_;
    engine::RecordingHost host;  // the scene's host: records every call, answers when told
    std::unique_ptr<engine::Scene> scene_;
    bool english = false;

    Brandor::App* app = nullptr;
    Brandor::CsvManager* csv = nullptr;
    Brandor::ResManager* res = nullptr;
    Brandor::UI_Main* main = nullptr;
    Brandor::UI_Get* get = nullptr;
    Brandor::UI_Info* info = nullptr;
    engine::Node* hud = nullptr;
    Brandor::UI_Video* ui_video = nullptr;
    Brandor::UI_TS* ui_ts = nullptr;
    Brandor::UI_Value* ui_value = nullptr;
    Brandor::AdsManager* ads = nullptr;
    std::vector<Brandor::ImgItem*> slots;

    // What the main screen's hooks were asked.
    int home_opened = 0, map_opened = 0, home_money_refreshed = 0;
    // One entry per set_music call, in call order, so a test can check the sequence as well as the
    // last state.
    std::vector<bool> music;

private:
    static engine::SoundSource& sound(engine::Node& parent, const std::string& clip) {
        auto& s = parent.add_child(clip).add_component<engine::SoundSource>();
        s.clip = clip;
        return s;
    }

    // Each call makes a new set, so the two armatures do not share one. Both get all three clip
    // names.
    static std::shared_ptr<engine::AnimationSet> animations() {
        auto set = std::make_shared<engine::AnimationSet>();
        set->clips.push_back({"dj", {}, 1.0f, 0});
        set->clips.push_back({"datie", {}, 0.4f, 1});
        set->clips.push_back({"skill_up", {}, 0.5f, 1});
        return set;
    }

    // Needs scene_ to be set already, because the template below is registered on it.
    void build_main(Brandor::UI_Main& m) {
        engine::Node& n = m.node();
        for (int t = 0; t < slot_count; ++t) {
            auto& slot = widget<Brandor::ImgItem>(n, "slot" + std::to_string(t));
            // item_index matches the position in mainItemList and the number in the node's name.
            slot.item_index = t;
            slot.txt_name = &widget<engine::Text>(slot.node(), "txt_name");
            slot.img_icon = &widget<engine::Image>(slot.node(), "img_icon");
            slot.img_equip = &widget<engine::Image>(slot.node(), "img_equip");
            slot.txt_equip_lv = &widget<engine::Text>(slot.node(), "txt_equip_lv");
            m.mainItemList.push_back(&slot);
            slots.push_back(&slot);
        }
        m.efx_datie = &widget<engine::Armature>(n, "efx_datie");
        m.efx_datie->animations = animations();
        m.efx_skill_up = &widget<engine::Armature>(n, "efx_skill_up");
        m.efx_skill_up->animations = animations();
        for (int i = 0; i < 3; ++i) m.txt_main_value.push_back(&widget<engine::Text>(n, "value" + std::to_string(i)));
        m.txt_total_lv = &widget<engine::Text>(n, "txt_total_lv");
        m.txt_main_exp = &widget<engine::Text>(n, "txt_main_exp");
        m.img_main_exp = &widget<engine::Image>(n, "img_main_exp");
        m.txt_total_money = &widget<engine::Text>(n, "txt_total_money");
        m.txt_total_power = &widget<engine::Text>(n, "txt_total_power");
        m.txt_luzi_level = &widget<engine::Text>(n, "txt_luzi_level");
        m.btn_lvup = &n.add_child("btn_lvup");
        m.btn_on = &n.add_child("btn_on");
        m.btn_off = &n.add_child("btn_off");
        m.efx_layer = &n.add_child("efx_layer");
        m.haoshi_pos = &n.add_child("haoshi_pos");
        // Start and target differ on both axes, by 700 and 600, so movement between them shows in
        // x and in y.
        m.haoshi_pos->set_local_position({-300, 200, 0});
        m.haoshi_moveTo = &n.add_child("haoshi_moveTo");
        m.haoshi_moveTo->set_local_position({400, 800, 0});
        // Only the recipe is registered here; no such node exists until something instantiates the
        // template.
        m.img_haoshi = scene_->register_template("img_haoshi", [](engine::Node& r) {
            r.add_component<engine::Image>().sprite = "haoshi";
            r.add_component<Brandor::ImgHaoshi>();
        });
        m.as_datie = &sound(n, "anvil");

        // Each build() installs these hooks anew, so a test puts in its own after build() or
        // launch(). The counters are not reset by a build and add up over the whole test.
        m.open_home = [this] { ++home_opened; };
        m.open_map = [this] { ++map_opened; };
        m.set_music = [this](bool on) { music.push_back(on); };
        m.refresh_home_money = [this] { ++home_money_refreshed; };
    }
};
