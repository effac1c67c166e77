#pragma once
// The forge with its two upgrade screens, the furnace (Brandor::UI_Luzi, nine chance rows) and
// the promotion (Brandor::UI_Break), over ForgeTest's scene, with the forge's own reward-video
// prompt and toast (Brandor::UI_Video, Brandor::UI_TS). A test grants a video by calling the
// prompt's videoSuccess, as the bridge does once the host reports a watched video.
#include "Brandor/UI/UI_Break.h"
#include "Brandor/UI/UI_Luzi.h"
#include "Brandor/UI/UI_TS.h"
#include "Brandor/UI/UI_Video.h"
#include "ForgeFixture.h"

class ForgeUpgradeTest : public ForgeTest {
protected:
    static constexpr engine::Color plain{1, 1, 1, 1};
    static constexpr engine::Color better{0, 1, 0, 1};

    /// Builds the scene with the upgrade screens and runs the first frame (the forge starts).
    void launch_upgrades(const std::filesystem::path& tables = brandor_table_dir()) {
        build(tables);
        engine::Node& ui = *scene_->root().find("ui");
        luzi = &widget<Brandor::UI_Luzi>(ui, "ui_luzi");
        build_luzi(*luzi);
        brk = &widget<Brandor::UI_Break>(ui, "ui_break");
        build_break(*brk);
        video = &widget<Brandor::UI_Video>(ui, "ui_video");
        video->txt_info = &widget<engine::Text>(video->node(), "txt_info");
        ts = &widget<Brandor::UI_TS>(ui, "ui_ts");
        ts->txt_info = &widget<engine::Text>(ts->node(), "txt_info");
        app->ui_luzi = luzi;
        app->ui_break = brk;
        app->ui_video = video;
        app->ui_ts = ts;
        scene_->flush_awakes();
        scene_->frame(dt);
    }

    /// The text under row `q` of the furnace at `path` ("txt_name", "img_k0/txt_value", ...).
    const engine::Text& row_text(int q, const std::string& path) const {
        return *luzi->levelObj[static_cast<std::size_t>(q)]->find(path)->get_component<engine::Text>();
    }
    bool row_shown(int q, const std::string& path) const {
        return shown(luzi->levelObj[static_cast<std::size_t>(q)]->find(path));
    }
    std::string video_question() const { return shown(video) ? video->txt_info->text : "<no prompt>"; }
    std::string toast() const { return shown(ts) ? ts->txt_info->text : "<no toast>"; }

    Brandor::UI_Luzi* luzi = nullptr;
    Brandor::UI_Break* brk = nullptr;
    Brandor::UI_Video* video = nullptr;
    Brandor::UI_TS* ts = nullptr;

private:
    void build_luzi(Brandor::UI_Luzi& l) {
        engine::Node& n = l.node();
        for (int i = 0; i < 2; ++i) l.txt_level.push_back(&widget<engine::Text>(n, "txt_level" + std::to_string(i)));
        for (int q = 0; q < 9; ++q) {
            engine::Node& row = n.add_child("row" + std::to_string(q));
            widget<engine::Text>(row, "txt_name");
            widget<engine::Text>(row.add_child("img_k0"), "txt_value");
            engine::Node& next = row.add_child("img_k1");
            widget<engine::Text>(next, "txt_value");
            next.add_child("img_up");
            next.add_child("img_down");
            l.levelObj.push_back(&row);
        }
        l.btn_up = &n.add_child("btn_up");
        l.btn_video = &n.add_child("btn_video");
        l.need_obj = &n.add_child("need");
        l.txt_need = &widget<engine::Text>(*l.need_obj, "txt_need");
        l.txt_money = &widget<engine::Text>(*l.need_obj, "txt_money");
        l.value_color = plain;
        l.better_color = better;
    }

    void build_break(Brandor::UI_Break& b) {
        engine::Node& n = b.node();
        b.next_obj = &n.add_child("next");
        b.txt_name = {&widget<engine::Text>(n, "name0"), &widget<engine::Text>(*b.next_obj, "name1")};
        b.txt_level = {&widget<engine::Text>(n, "level0"), &widget<engine::Text>(*b.next_obj, "level1")};
        b.need_obj = &n.add_child("need");
        b.txt_need = &widget<engine::Text>(*b.need_obj, "txt_need");
        b.txt_money = &widget<engine::Text>(*b.need_obj, "txt_money");
        b.txt_top = &widget<engine::Text>(n, "txt_top");
        b.btn_break = &n.add_child("btn_break");
        b.btn_video = &n.add_child("btn_video");
    }
};
