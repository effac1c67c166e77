// The offer screen: what an offer can be, what its cards show, and what each choice does to the
// inventory, the stored text and the experience.
#include <map>
#include <set>

#include "ForgeFixture.h"

using Brandor::App;
using Brandor::EquipData;

namespace {

int visible_lines(const Brandor::ImgEquipKuang& k) {
    int n = 0;
    for (const auto* line : k.img_info_value) n += line->node().active_in_hierarchy() ? 1 : 0;
    return n;
}

}  // namespace

TEST_F(ForgeTest, TheFirstOfferShowsOneCardEquipAndDismantleAndNoArrows) {
    launch();
    main->show();
    get->show();
    EXPECT_TRUE(shown(get));
    EXPECT_TRUE(shown(get->imgEquipK[0]));
    EXPECT_FALSE(shown(get->imgEquipK[1]));
    EXPECT_TRUE(shown(get->btn_equip));
    EXPECT_TRUE(shown(get->btn_fenjie));
    EXPECT_FALSE(shown(get->btn_change));
    EXPECT_EQ(get->hasEquipIndex(), -1);
    for (const auto* line : get->imgEquipK[0]->img_info_value) {
        EXPECT_FALSE(shown(line->img_up));
        EXPECT_FALSE(shown(line->img_down));
    }
}

TEST_F(ForgeTest, OfferedLevelsStayWithinTwoBelowTheShownLevel) {
    launch();
    struct Case {
        int stage, level;
        std::set<int> levels;
    } cases[] = {{0, 0, {1}}, {0, 1, {1, 2}}, {0, 5, {4, 5, 6}}, {2, 3, {22, 23, 24}}};
    for (const Case& c : cases) {
        App::break_level = c.stage;
        App::total_level = c.level;
        std::set<int> seen;
        std::set<int> types;
        for (int i = 0; i < 300; ++i) {
            get->show();
            seen.insert(get->get_equip_data().equip_lv);
            types.insert(get->get_equip_data().equip_type);
            EXPECT_EQ(get->get_equip_data().is_new_get, 0);
        }
        EXPECT_EQ(seen, c.levels) << "total level " << app->getTotalLv();
        EXPECT_EQ(types.size(), 6u);
    }
}

TEST_F(ForgeTest, AnOffersValueLinesFollowItsQuality) {
    launch();
    // Every quality appears at the top furnace level but the first; level 1 gives the grey ones.
    std::map<int, int> lines_by_quality;
    for (int level : {0, 8}) {
        App::luzi_level = level;
        for (int i = 0; i < 400; ++i) {
            get->show();
            const EquipData& e = get->get_equip_data();
            const int lines = visible_lines(*get->imgEquipK[0]);
            auto [it, fresh] = lines_by_quality.emplace(e.equip_quality, lines);
            EXPECT_EQ(it->second, lines) << "quality " << e.equip_quality;
            EXPECT_EQ(e.battle_index >= 0, e.equip_quality >= 2);
            EXPECT_EQ(e.buff_index >= 0, e.equip_quality >= 4);
            EXPECT_LT(e.battle_index, 6);
            EXPECT_LT(e.buff_index, 6);
        }
    }
    for (const auto& [quality, lines] : lines_by_quality) {
        const int expected = quality < 2 ? 4 : (quality < 4 ? 5 : 6);
        EXPECT_EQ(lines, expected) << "quality " << quality;
    }
    EXPECT_EQ(lines_by_quality.size(), 9u);
}

TEST_F(ForgeTest, ACardShowsNameColourAndTheCarriedValues) {
    launch();
    Brandor::ImgEquipKuang& k = *info->imgEquipK;
    const EquipData e = item(0, 5, 3, 2, 4, 1);  // a Legendary war axe, dodge and damage bonus
    info->show(e);
    EXPECT_TRUE(shown(info));
    EXPECT_FALSE(shown(info->img_hun_kuang));
    EXPECT_EQ(k.txt_equip_lv->text, "3级");
    EXPECT_EQ(k.txt_equip_name->text, "【传说】战斧");
    EXPECT_EQ(k.txt_equip_type->text, "武器");
    EXPECT_EQ(k.txt_equip_name->color, (engine::Color{1.0f, 128 / 255.0f, 0.0f, 1.0f}));
    EXPECT_EQ(k.img_icon->sprite, "frame5");
    EXPECT_EQ(k.img_equip->sprite, "icon1");
    // 18 x 2.5 x 1.2; then the battle value (index 6) and the buff value (index 14).
    EXPECT_EQ(k.img_info_value[0]->txt_value->text, "攻击: 54");
    EXPECT_EQ(k.img_info_value[3]->txt_value->text, "暴击: 4.5");
    EXPECT_EQ(k.img_info_value[4]->txt_value->text, "闪避: 1.8");
    EXPECT_EQ(k.img_info_value[5]->txt_value->text, "伤害加成: 6");
    info->btnClose();
    EXPECT_FALSE(shown(info));

    english = true;
    info->show(e);
    EXPECT_EQ(k.txt_equip_lv->text, "Lv. 3");
    EXPECT_EQ(k.txt_equip_name->text, "[传说] 战斧");  // the names are the tables' language
}

TEST_F(ForgeTest, ArrowsCompareEachValueWithTheWornItem) {
    launch();
    info->show(item(0, 1));  // the lines of a shown panel
    Brandor::ImgInfoValue& line = *info->imgEquipK->img_info_value[0];
    struct Case {
        EquipData shown_item, worn;
        bool up, down;
    } cases[] = {
        {item(0, 3, 2), item(0, 1, 2), true, false},
        {item(0, 0, 2), item(0, 1, 2), false, true},
        {item(0, 1, 2), item(0, 1, 2, -1, -1, 1), false, false},  // equal amounts: no arrow
        {item(1, 8, 9), item(1, 8, 9), false, false},
    };
    for (const Case& c : cases) {
        line.init(c.shown_item, 0, &c.worn);
        EXPECT_EQ(shown(line.img_up), c.up);
        EXPECT_EQ(shown(line.img_down), c.down);
        line.init(c.shown_item, 0, nullptr);
        EXPECT_FALSE(shown(line.img_up));
        EXPECT_FALSE(shown(line.img_down));
    }
    // The worn item's value of the same index counts even when it does not carry that value.
    const EquipData worn = item(0, 1, 1);
    line.init(item(0, 2, 1, 0), 4, &worn);
    EXPECT_FALSE(shown(line.img_up));  // 4 x 1 against 4 x 1
    EXPECT_FALSE(shown(line.img_down));
}

TEST_F(ForgeTest, EquippingAppendsReplacingKeepsThePlaceAndDismantlingStoresNothing) {
    launch();
    main->show();
    App::total_exp = 0;

    // Equip the first offer of a type not worn.
    get->show();
    const EquipData first = get->get_equip_data();
    get->btnGet(2);
    EXPECT_FALSE(shown(get));
    ASSERT_EQ(app->equipManager.equip_list.size(), 1u);
    EXPECT_EQ(App::total_exp, 1);
    EXPECT_EQ(audio_.play_count("equip"), 1u);
    // The slot refresh cleared the new-item mark and stored the inventory again.
    EXPECT_EQ(app->equipManager.equip_list[0].is_new_get, 0);
    EXPECT_EQ(stored_equipment(), app->equipManager.to_json_text());
    EXPECT_TRUE(shown(slots[static_cast<std::size_t>(first.equip_type)]->img_equip));

    // Offers until one of another type, equipped behind the first.
    do {
        get->show();
    } while (get->get_equip_data().equip_type == first.equip_type);
    const EquipData second = get->get_equip_data();
    SharedFlags::is_sound = 0;
    get->btnGet(2);
    EXPECT_EQ(audio_.play_count("equip"), 1u);  // silent while the sound flag is off
    ASSERT_EQ(app->equipManager.equip_list.size(), 2u);
    EXPECT_EQ(App::total_exp, 2);

    // An offer of the first type replaces it in place, for 10 experience.
    do {
        get->show();
    } while (get->get_equip_data().equip_type != first.equip_type);
    EXPECT_EQ(get->hasEquipIndex(), 0);
    EXPECT_TRUE(shown(get->btn_change));
    EXPECT_FALSE(shown(get->btn_equip));
    EXPECT_TRUE(shown(get->imgEquipK[1]));
    EXPECT_EQ(get->imgEquipK[1]->equipData(), app->equipManager.equip_list[0]);
    EquipData replacement = get->get_equip_data();
    get->btnGet(1);
    replacement.is_new_get = 0;
    ASSERT_EQ(app->equipManager.equip_list.size(), 2u);
    EXPECT_EQ(app->equipManager.equip_list[0], replacement);
    EXPECT_EQ(app->equipManager.equip_list[1].equip_type, second.equip_type);
    EXPECT_EQ(App::total_exp, 12);
    const std::string stored = stored_equipment();
    EXPECT_EQ(stored, app->equipManager.to_json_text());

    // Dismantling: 10 experience, the inventory and the stored text unchanged.
    get->show();
    get->btnGet(0);
    EXPECT_FALSE(shown(get));
    EXPECT_EQ(App::total_exp, 0);  // 22 >= 20: level 1, the excess dropped
    EXPECT_EQ(App::total_level, 1);
    EXPECT_EQ(stored_equipment(), stored);
    EXPECT_EQ(app->equipManager.equip_list.size(), 2u);

    // A second press after the choice does nothing; other numbers do nothing.
    get->btnGet(2);
    get->show();
    get->btnGet(3);
    EXPECT_TRUE(shown(get));
    EXPECT_EQ(app->equipManager.equip_list.size(), 2u);
}

TEST_F(ForgeTest, ASlotShowsItsItemOrItsLabel) {
    launch();
    app->equipManager.equip_list = {item(3, 2, 7, 1)};
    app->equipManager.equip_list[0].is_new_get = 1;
    main->show();
    Brandor::ImgItem& empty = *slots[0];
    Brandor::ImgItem& gloves = *slots[3];
    EXPECT_EQ(empty.txt_name->text, "slot0");
    EXPECT_TRUE(shown(empty.txt_name));
    EXPECT_FALSE(shown(empty.img_icon));
    EXPECT_FALSE(shown(empty.img_equip));
    EXPECT_FALSE(shown(empty.txt_equip_lv));
    EXPECT_EQ(empty.equip_index(), -1);
    empty.btnPress();
    EXPECT_FALSE(shown(info));

    EXPECT_FALSE(shown(gloves.txt_name));
    EXPECT_EQ(gloves.equip_index(), 0);
    EXPECT_EQ(gloves.img_icon->sprite, "frame2");
    EXPECT_EQ(gloves.img_equip->sprite, "icon6");
    EXPECT_EQ(gloves.txt_equip_lv->text, "7级");
    // The refresh cleared the new-item mark and saved.
    EXPECT_EQ(app->equipManager.equip_list[0].is_new_get, 0);
    EXPECT_EQ(stored_equipment(), app->equipManager.to_json_text());
    gloves.btnPress();
    EXPECT_TRUE(shown(info));
    EXPECT_EQ(info->imgEquipK->equipData(), app->equipManager.equip_list[0]);
}
