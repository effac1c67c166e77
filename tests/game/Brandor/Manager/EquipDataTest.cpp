// An item's values, names and colour, read from the forge tables.
#include "ForgeFixture.h"

using Brandor::EquipData;

namespace {

// Base amount 10 for attack of type 0; quality 1 has base multiplier 1.5, battle 2, buff 3.
const char* const kValues =
    "t,v0,v1,v2,v3,v4,v5,v6,v7,v8,v9,v10,v11,v12,v13,v14,v15\r\nh\r\n"
    "n,atk,hp,def,crit,b0,b1,b2,b3,b4,b5,f0,f1,f2,f3,f4,f5\r\n"
    "x,10,100,4,1,5,6,7,8,9,10,11,12,13,14,15,16";
const char* const kQualities =
    "n,b,w,f,r,g,b\r\nh\r\n"
    "q0,1,1,1,1,2,3\r\nq1,1.5,2,3,300,-1,7\r\nq2,1,1,1,0,0,0\r\nq3,1,1,1,0,0,0\r\nq4,1,1,1,0,0,0\r\n"
    "q5,1,1,1,0,0,0\r\nq6,1,1,1,0,0,0\r\nq7,1,1,1,0,0,0\r\nq8,1,1,1,0,0,0";

}  // namespace

TEST_F(ForgeTest, AnItemsValueIsBaseTimesQualityTimesLevel) {
    launch();
    set_table(csv->equip_value_data, kValues);
    set_table(csv->equip_quality_data, kQualities);
    const EquipData lv5 = item(0, 1, 5, 0, 0);
    EXPECT_FLOAT_EQ(lv5.getEquipValue(0), 21.0f);  // 10 x 1.5 x 1.4
    EXPECT_FLOAT_EQ(lv5.getEquipValue(1), 210.0f);
    EXPECT_FLOAT_EQ(lv5.getEquipValue(4), 10.0f);  // battle values: no level factor, multiplier 2
    EXPECT_FLOAT_EQ(lv5.getEquipValue(9), 20.0f);
    EXPECT_FLOAT_EQ(lv5.getEquipValue(10), 33.0f);  // buff values: multiplier 3
    // A value the item does not carry is still computed: only totals and cards choose.
    EXPECT_FLOAT_EQ(lv5.getEquipValue(6), 14.0f);
    EXPECT_FLOAT_EQ(lv5.getEquipValue(16), 0.0f);
    EXPECT_FLOAT_EQ(lv5.getEquipValue(-1), 0.0f);

    const EquipData lv1 = item(0, 1, 1);
    EXPECT_EQ(lv1.getEquipValue(0), 10.0f * 1.5f);  // level factor exactly 1
    EXPECT_EQ(lv1.getEquipValueName(0), "atk");
    EXPECT_EQ(lv1.getEquipValueName(15), "f5");
    // Colours as written; cards take the low eight bits.
    EXPECT_EQ(lv1.getNameColor(0), 300);
    EXPECT_EQ(lv1.getNameColor(1), -1);
    EXPECT_EQ(lv1.getNameColor(2), 7);
    EXPECT_EQ(lv1.getNameColor(3), 0);
}

TEST_F(ForgeTest, AnItemsNamesAndPicturesComeFromTheTables) {
    launch();
    const EquipData e = item(2, 5, 3, 1, 1, 1);
    EXPECT_EQ(e.equip_name(), "板甲");
    EXPECT_EQ(e.quality_name(), "传说");
    EXPECT_EQ(e.type_name(), "铠甲");
    EXPECT_EQ(e.equip_sprite(), "icon5");
    EXPECT_EQ(e.quality_sprite(), "frame5");
    EXPECT_EQ(e.getEquipValueName(1), "生命");
    // Outside the tables: empty, never a throw.
    const EquipData stray = item(40, 12, 1);
    EXPECT_EQ(stray.equip_name(), "");
    EXPECT_EQ(stray.quality_name(), "");
    EXPECT_FLOAT_EQ(stray.getEquipValue(0), 0.0f);
    EXPECT_EQ(stray.equip_sprite(), "");
}

TEST_F(ForgeTest, EnglishTablesAreReadWhenTheSwitchSaysEnglish) {
    english = true;
    launch();
    const EquipData e = item(2, 5, 3, 1, 1, 1);
    EXPECT_EQ(e.equip_name(), "Plate Armour");
    EXPECT_EQ(e.quality_name(), "Legendary");
    EXPECT_EQ(e.type_name(), "Armour");
    EXPECT_EQ(e.getEquipValueName(0), "ATK");
    EXPECT_EQ(app->getRankName(0), "Apprentice");
}

TEST(ForgeItemWithoutTables, ReadsAsEmpty) {
    const EquipData e;
    EXPECT_EQ(e.equip_name(), "");
    EXPECT_EQ(e.getEquipValue(0), 0.0f);
    EXPECT_EQ(e.getNameColor(0), 0);
    EXPECT_EQ(e.equip_sprite(), "");
}
