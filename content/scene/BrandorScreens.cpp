#include "scene/BrandorScreens.h"

#include <array>
#include <string>

#include "Brandor/App.h"
#include "Brandor/Img/ImgEquipKuang.h"
#include "Brandor/Img/ImgInfoValue.h"
#include "Brandor/Img/ImgItem.h"
#include "Brandor/Manager/ResManager.h"
#include "Brandor/UI/UI_Break.h"
#include "Brandor/UI/UI_Get.h"
#include "Brandor/UI/UI_Info.h"
#include "Brandor/UI/UI_Luzi.h"
#include "Brandor/UI/UI_Main.h"
#include "Brandor/UI/UI_TS.h"
#include "Brandor/UI/UI_Video.h"
#include "Common/SharedFlags.h"
#include "Kestrik/core/AppGame.h"
#include "Kestrik/screens/UI_Main.h"
#include "engine/Armature.h"
#include "engine/Audio.h"
#include "engine/Scene.h"
#include "engine/Ui.h"
#include "scene/BrandorPanels.h"
#include "scene/BrandorTemplates.h"
#include "scene/BrandorUpgrades.h"
#include "scene/HouseLook.h"
#include "scene/UiBuild.h"

namespace content {

using namespace engine;

namespace {

constexpr int kTypes = 6;         // weapon, helmet, armour, gloves, boots, ring
constexpr int kQualities = 9;
constexpr int kValueLines = 6;    // four base values, a battle value, a buff value

/// Picks the Chinese or English form of a text built once.
struct Lang {
    bool english;
    const char* operator()(const char* zh, const char* en) const { return english ? en : zh; }
};

/// A button whose face is `sprite` with an icon above a label.
Button& icon_button(Node& parent, const std::string& name, const std::string& sprite, const std::string& icon,
                    const std::string& label, Vec2 pos, Vec2 size, Vec2 icon_size) {
    Button& b = ui_button(parent, name, sprite, "", pos, size);
    const float icon_y = label.empty() ? 0 : size.y * 0.14f;
    ui_image(b.node(), "icon", icon, {0, icon_y}, icon_size);
    if (!label.empty()) outlined(ui_text(b.node(), "label", label, {0, -size.y * 0.3f}, {size.x, 56}, 44));
    return b;
}

// ---- Hub --------------------------------------------------------------------------------------

// Layout of the hub (canvas pixels, y up from the centre).
constexpr float kTopY = 872;
constexpr float kLevelY = 760, kExpY = 676;
constexpr float kValuesY = 572;
// The smith's frame is filled edge to edge (his back at 27 px, the anvil's horn at 500 px of 512):
// sized and shifted so that both stay clear of the slot columns.
constexpr Vec2 kSmithPos{-10, 150};
constexpr float kSmithSize = 680;
constexpr float kSlotX = 420, kSlotSize = 210;
constexpr float kSlotY[3] = {392, 142, -108};
constexpr float kStrikeY = -420;
constexpr float kBarY = -822;

/// Slot of each equipment type: left column helmet, armour, boots; right column weapon, gloves,
/// ring, top to bottom.
constexpr std::array<Vec2, kTypes> kSlotPos = {{{kSlotX, kSlotY[0]},
                                                {-kSlotX, kSlotY[0]},
                                                {-kSlotX, kSlotY[1]},
                                                {kSlotX, kSlotY[1]},
                                                {-kSlotX, kSlotY[2]},
                                                {kSlotX, kSlotY[2]}}};

Brandor::ImgItem& build_slot(Node& hub, int type) {
    Button& b = ui_button(hub, "slot" + std::to_string(type), "forge/slot_empty", "",
                          kSlotPos[static_cast<std::size_t>(type)], {kSlotSize, kSlotSize});
    Node& n = b.node();
    auto& slot = n.add_component<Brandor::ImgItem>();
    slot.item_index = type;
    slot.img_icon = &ui_image(n, "img_icon", "forge/quality_0", {0, 0}, {kSlotSize - 6, kSlotSize - 6});
    slot.img_equip = &ui_image(n, "img_equip", "forge/equip_0_0", {0, 6}, {150, 150});
    slot.txt_name = &outlined(ui_text(n, "txt_name", "", {0, -62}, {kSlotSize, 56}, 44, kCream));
    slot.txt_equip_lv = &outlined(
        ui_text(n, "txt_equip_lv", "", {-12, -74}, {kSlotSize - 30, 50}, 40, Color::white(), TextAlign::Right));
    b.bind([&slot](int) { slot.btnPress(); });
    return slot;
}

Brandor::UI_Main& build_hub(Scene& scene, Node& canvas, SoundSource* anvil, Lang tr) {
    Node& hub = ui_screen(canvas, "forge_main");
    auto& bg = ui_image(hub, "bg", "forge/forge_bg", {0, 0}, {kCanvasWidth, kCanvasHeight});
    bg.raycast_target = true;  // nothing under the hub takes a touch
    auto& ui = hub.add_component<Brandor::UI_Main>();

    // Top bar: coins and hammers, each with its "+" (a reward video), and the sound switch.
    Node& top = ui_node(hub, "top", {0, kTopY}, {kCanvasWidth, 150});
    ui_image(top, "plate", "", {0, 0}, {kCanvasWidth, 150}, Color{0.07f, 0.05f, 0.1f, 0.62f});
    auto counter = [&](const std::string& name, const std::string& icon, float x, int add_index) -> Text& {
        Node& c = ui_node(top, name, {x, 0}, {400, 130});
        ui_image(c, "plate", "ui/bar_bg", {-10, 0}, {330, 92});
        ui_image(c, "icon", icon, {-150, 0}, {96, 96});
        Text& t = outlined(ui_text(c, "text", "0", {-20, 0}, {210, 80}, 52, Color::white(), TextAlign::Center));
        Button& add = icon_button(c, "btn_add", "ui/button_round", "forge/icon_plus", "", {150, 0}, {124, 124},
                                  {66, 66});
        add.bind([&ui](int i) { ui.btnAdd(i); }, add_index);
        return t;
    };
    ui.txt_total_money = &counter("money", "ui/icon_coin", -300, 1);
    ui.txt_total_power = &counter("power", "forge/icon_hammer", 130, 0);
    ui_image(*top.find("power/btn_add"), "video", "forge/icon_video", {42, -42}, {60, 60});  // the "+" is a video
    Button& on = icon_button(top, "btn_on", "ui/button_round", "ui/icon_sound_on", "", {445, 0}, {130, 130}, {84, 84});
    on.bind([&ui](int i) { ui.btnSet(i); }, 0);  // sound is on: pressing turns it off
    Button& off =
        icon_button(top, "btn_off", "ui/button_round", "ui/icon_sound_off", "", {445, 0}, {130, 130}, {84, 84});
    off.bind([&ui](int i) { ui.btnSet(i); }, 1);
    ui.btn_on = &on.node();
    ui.btn_off = &off.node();

    // Level and rank, the experience bar, and the promotion button at the top of a stage.
    Node& level = ui_node(hub, "level", {0, 0}, {kCanvasWidth, kCanvasHeight});
    ui.txt_total_lv = &outlined(ui_text(level, "txt_total_lv", "", {0, kLevelY}, {700, 84}, 68, kGold));
    ui_image(level, "exp_bg", "ui/bar_bg", {0, kExpY}, {720, 56});
    auto& fill = ui_image(level, "img_main_exp", "forge/exp_bar_fill", {0, kExpY}, {700, 40});
    fill.fill_method = FillMethod::Horizontal;
    fill.fill_amount = 0;
    ui.img_main_exp = &fill;
    ui.txt_main_exp = &outlined(ui_text(level, "txt_main_exp", "", {0, kExpY + 2}, {700, 56}, 40));
    Button& lvup = icon_button(hub, "btn_lvup", "ui/button_primary", "forge/icon_promote", tr("晋升", "Promote"),
                               {425, kLevelY - 40}, {190, 190}, {84, 84});
    ui_localize(*lvup.node().child("label")->get_component<Text>(), "晋升", "Promote");
    lvup.bind([&ui](int) { ui.btnLvUp(); });
    ui.btn_lvup = &lvup.node();

    // Totals of attack, hit points and defence, and the button of the full list.
    Node& values = ui_node(hub, "values", {0, kValuesY}, {kCanvasWidth, 110});
    ui_image(values, "plate", "", {-60, 0}, {900, 96}, Color{0.07f, 0.05f, 0.1f, 0.62f});
    for (int i = 0; i < 3; ++i) {
        const float x = -345.0f + 285.0f * static_cast<float>(i);
        ui.txt_main_value.push_back(&outlined(
            ui_text(values, "txt_main_value" + std::to_string(i), "", {x, 0}, {280, 70}, 44, kCream)));
    }
    Button& all = icon_button(values, "btn_all_value", "ui/button_round", "forge/icon_totals", "", {455, 0},
                              {126, 126}, {72, 72});
    all.bind([&ui](int) { ui.btnAllValue(); });

    // The smith at the anvil between the two columns of slots.
    Node& forge = ui_node(hub, "smith", {0, 0}, {kCanvasWidth, kCanvasHeight});
    SmithParts smith = build_smith(forge, kSmithPos, kSmithSize);
    ui.efx_datie = smith.smith;
    for (int type = 0; type < kTypes; ++type) ui.mainItemList.push_back(&build_slot(hub, type));

    // The strike: the big button under the anvil.
    Button& strike = ui_button(hub, "btn_datie", "ui/button_primary", "", {0, kStrikeY}, {640, 200});
    ui_image(strike.node(), "icon", "forge/icon_hammer", {-190, 4}, {120, 120});
    outlined(ui_local_text(strike.node(), "label", "打铁！", "Forge!", {50, 6}, {420, 120}, 80));
    strike.bind([&ui](int) { ui.btnDaTie(); });

    // Bottom bar: the survival game's home, the furnace (with its level), into battle (map 0).
    Node& bar = ui_node(hub, "bar", {0, kBarY}, {kCanvasWidth, 276});
    ui_image(bar, "bg", "forge/bottom_bar", {0, 0}, {kCanvasWidth, 276});
    const Vec2 bsize{300, 240};
    auto bar_button = [&](const std::string& name, const std::string& face, const std::string& icon,
                          const char* zh, const char* en, float x, int index) -> Button& {
        Button& b = ui_button(bar, name, face, "", {x, 0}, bsize);
        ui_image(b.node(), "icon", icon, {0, 56}, {96, 96});
        outlined(ui_local_text(b.node(), "label", zh, en, {0, -14}, {bsize.x, 56}, 46));
        b.bind([&ui](int i) { ui.btnDown(i); }, index);
        return b;
    };
    bar_button("btn_home", "ui/button_secondary", "forge/icon_home", "营地", "Camp", -360, 0);
    Button& luzi = bar_button("btn_luzi", "ui/button_secondary", "forge/icon_furnace", "熔炉", "Furnace", 0, 3);
    ui.txt_luzi_level = &outlined(ui_text(luzi.node(), "txt_luzi_level", "", {0, -68}, {bsize.x, 48}, 40, kGold));
    Button& battle = bar_button("btn_battle", "ui/button_primary", "forge/icon_battle", "出战", "Battle", 360, 4);
    outlined(ui_local_text(battle.node(), "map", "避难所", "Shelter", {0, -68}, {bsize.x, 48}, 40, kCream));

    // Effects over everything: the level-up burst over the level line and the flying embers,
    // which leave the anvil at each blow and land on the experience bar.
    ui.efx_skill_up = &build_levelup_burst(hub, {0, kLevelY - 20}, 420);
    ui.efx_layer = &ui_node(hub, "efx_layer", {0, 0}, {kCanvasWidth, kCanvasHeight});
    const Vec2 strike_at{kSmithPos.x + kSmithSize * (391.0f / 512 - 0.5f),
                         kSmithPos.y + kSmithSize * (0.5f - 288.0f / 512)};
    ui.haoshi_pos = &ui_node(hub, "haoshi_pos", strike_at, {0, 0});
    ui.haoshi_moveTo = &ui_node(hub, "haoshi_moveTo", {0, kExpY}, {0, 0});
    ui.img_haoshi = register_haoshi_template(scene);

    // Each blow rings the anvil, throws sparks and an ember.
    Armature* sparks = smith.sparks;
    Armature* glow = smith.glow;
    smith.view->on_frame = [&ui, sparks, glow, anvil](const std::string& frame) {
        if (frame != kSmithStrikeFrame) return;
        if (anvil && SharedFlags::is_sound == 1) anvil->play();
        sparks->play("burst");
        glow->play("flare");
        ui.addHaoshi();
    };
    return ui;
}

// ---- Item cards -------------------------------------------------------------------------------

constexpr Vec2 kCardSize{490, 900};

Brandor::ImgEquipKuang& build_card(Node& parent, const std::string& name, Vec2 pos) {
    Node& n = ui_node(parent, name, pos, kCardSize);
    ui_image(n, "bg", "ui/panel", {0, 0}, kCardSize);
    auto& card = n.add_component<Brandor::ImgEquipKuang>();
    card.img_icon = &ui_image(n, "img_icon", "forge/quality_0", {0, 290}, {250, 250});
    card.img_equip = &ui_image(n, "img_equip", "forge/equip_0_0", {0, 296}, {190, 190});
    card.txt_equip_lv =
        &outlined(ui_text(n, "txt_equip_lv", "", {0, 196}, {220, 52}, 40, Color::white(), TextAlign::Right));
    // A long name takes two lines above the type.
    card.txt_equip_name = &outlined(ui_text(n, "txt_equip_name", "", {0, 112}, {450, 110}, 44));
    card.txt_equip_type = &ui_text(n, "txt_equip_type", "", {0, 22}, {450, 52}, 40, kInk);
    ui_image(n, "rule", "", {0, -14}, {420, 4}, Color{0.11f, 0.1f, 0.17f, 0.35f});
    for (int k = 0; k < kValueLines; ++k) {
        Node& line = ui_node(n, "value" + std::to_string(k), {0, -58.0f - 66.0f * static_cast<float>(k)}, {450, 64});
        auto& v = line.add_component<Brandor::ImgInfoValue>();
        v.txt_value = &ui_text(line, "txt_value", "", {-10, 0}, {350, 60}, 40, kInk, TextAlign::Left);
        v.img_up = &ui_image(line, "img_up", "ui/arrow_up", {190, 0}, {54, 54}).node();
        v.img_down = &ui_image(line, "img_down", "ui/arrow_down", {190, 0}, {54, 54}).node();
        card.img_info_value.push_back(&v);
    }
    return card;
}

Brandor::UI_Get& build_offer(Node& canvas) {
    Node& screen = ui_screen(canvas, "ui_forge_get");
    dim(screen, 0.74f);
    auto& get = screen.add_component<Brandor::UI_Get>();
    outlined(ui_local_text(screen, "title", "锻造出新装备！", "Freshly forged!", {0, 770}, {1000, 110}, 80, kGold));
    outlined(ui_local_text(screen, "head_new", "新装备", "New", {-255, 662}, {480, 64}, 52, kCream));
    outlined(ui_local_text(screen, "head_worn", "已穿戴", "Worn", {255, 662}, {480, 64}, 52, kCream));
    // Shown in card 1's place while nothing of the offered type is worn (the card covers it).
    outlined(ui_local_text(screen, "none_worn", "该部位\n尚未穿戴装备", "Nothing worn\nin this slot yet", {255, 150},
                     {440, 200}, 48, Color{1, 1, 1, 0.75f}));
    get.imgEquipK.push_back(&build_card(screen, "card0", {-255, 150}));
    get.imgEquipK.push_back(&build_card(screen, "card1", {255, 150}));

    const Vec2 bsize{440, 170};
    Button& equip = ui_button(screen, "btn_equip", "ui/button_primary", "", {-250, -560}, bsize);
    outlined(ui_local_text(equip.node(), "label", "装备", "Equip", {0, 6}, bsize, 64));
    equip.bind([&get](int i) { get.btnGet(i); }, 2);
    Button& change = ui_button(screen, "btn_change", "ui/button_primary", "", {-250, -560}, bsize);
    outlined(ui_local_text(change.node(), "label", "替换", "Replace", {0, 6}, bsize, 64));
    change.bind([&get](int i) { get.btnGet(i); }, 1);
    Button& fenjie = ui_button(screen, "btn_fenjie", "ui/button_secondary", "", {250, -560}, bsize);
    outlined(ui_local_text(fenjie.node(), "label", "分解", "Dismantle", {0, 6}, bsize, 64));
    fenjie.bind([&get](int i) { get.btnGet(i); }, 0);
    outlined(ui_local_text(screen, "hint", "装备得1点经验，替换或分解得10点经验", "Equip: 1 EXP · Replace or dismantle: 10 EXP",
                     {0, -700}, {1000, 60}, 40, kCream));
    get.btn_equip = &equip.node();
    get.btn_change = &change.node();
    get.btn_fenjie = &fenjie.node();
    return get;
}

Brandor::UI_Info& build_info(Node& canvas) {
    Node& screen = ui_screen(canvas, "ui_forge_info");
    dim(screen, 0.74f);
    auto& info = screen.add_component<Brandor::UI_Info>();
    // A glow behind the card for items just forged; the panel always opens without it.
    info.img_hun_kuang = &ui_image(screen, "img_hun_kuang", "forge/anvil_glow", {0, 140}, {900, 900}).node();
    outlined(ui_local_text(screen, "title", "装备详情", "Item details", {0, 790}, {900, 110}, 80, kGold));
    Brandor::ImgEquipKuang& card = build_card(screen, "card", {0, 140});
    card.node().set_local_scale(1.3f);
    info.imgEquipK = &card;
    const Vec2 bsize{440, 170};
    Button& close = ui_button(screen, "btn_close", "ui/button_secondary", "", {0, -660}, bsize);
    outlined(ui_local_text(close.node(), "label", "关闭", "Close", {0, 6}, bsize, 64));
    close.bind([&info](int) { info.btnClose(); });
    return info;
}

}  // namespace

void fill_brandor_res_manager(Brandor::ResManager& res, bool english) {
    // The slot labels name the parts as the equipment table does.
    static constexpr std::array<const char*, kTypes> zh = {"武器", "头盔", "铠甲", "护手", "战靴", "戒指"};
    static constexpr std::array<const char*, kTypes> en = {"Weapon", "Helmet", "Armour", "Gloves", "Boots", "Ring"};
    res.str_kuang.clear();
    res.res_equip_icon.clear();
    res.res_equip_quality.clear();
    for (int t = 0; t < kTypes; ++t) {
        res.str_kuang.emplace_back(english ? en[static_cast<std::size_t>(t)] : zh[static_cast<std::size_t>(t)]);
        for (int v = 0; v < 2; ++v)
            res.res_equip_icon.push_back("forge/equip_" + std::to_string(t) + "_" + std::to_string(v));
    }
    for (int q = 0; q < kQualities; ++q) res.res_equip_quality.push_back("forge/quality_" + std::to_string(q));
}

Brandor::ResManager& build_brandor_res_manager(Node& parent, bool english) {
    auto& res = parent.add_child("res_manager").add_component<Brandor::ResManager>();
    fill_brandor_res_manager(res, english);
    return res;
}

void build_brandor_screens(Scene& scene, Node& canvas, Brandor::App& forge, AppGame& app, SoundSource* anvil,
                           bool english) {
    const Lang tr{english};
    Brandor::UI_Main& hub = build_hub(scene, canvas, anvil, tr);
    Brandor::UI_Get& get = build_offer(canvas);
    Brandor::UI_Info& info = build_info(canvas);
    Brandor::UI_Luzi& luzi = build_brandor_luzi(canvas);
    Brandor::UI_Break& brk = build_brandor_break(canvas);
    forge.ui_main = &hub;
    forge.ui_get = &get;
    forge.ui_info = &info;
    forge.ui_luzi = &luzi;
    forge.ui_break = &brk;
    forge.english_source = [] { return AppGame::language_english; };

    // Where the forge reaches the survival game.
    hub.open_home = [&app] {
        if (app.ui_main) app.ui_main->show();
    };
    // open_map (the bar's battle entry, after open_home) is the map select's; its builder wires it.
    hub.set_music = [&app](bool on) {
        if (!app.as_bg) return;
        if (on) app.as_bg->play();
        else app.as_bg->stop();
    };
    hub.refresh_home_money = [&app] {
        if (app.ui_main) app.ui_main->dealMoney();
    };
    // The reward-video prompt, the toast, the totals and the loading overlay, over every forge
    // screen.
    build_brandor_panels(scene, canvas, forge);

    scene.flush_awakes();
    for (Node* n : {&hub.node(), &get.node(), &info.node(), &luzi.node(), &brk.node()})
        n->set_active(false);
}

}  // namespace content
