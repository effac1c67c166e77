/*
 * Splits lane texts into integers on demand; the getters differ only in the string they hand to
 * pairPart.
 */
#include "Kestrik/data/BattleData.h"

#include <stdexcept>

#include "Common/table/CsvTable.h"

int BattleData::pairPart(const std::string& text, int index) {
    // Answered before the bar is looked for, so an idle lane does not throw.
    if (text == "x" || (index != 0 && index != 1)) return -1;
    std::size_t bar = text.find('|');
    if (bar == std::string::npos) throw std::runtime_error("wave lane text '" + text + "' has no '|'");
    // "3|40" gives 3 for index 0 and 40 for index 1.
    std::string part = index == 0 ? text.substr(0, bar) : text.substr(bar + 1);
    int value = 0;
    if (!parse_table_int(part, value))
        throw std::runtime_error("wave lane text '" + text + "': '" + part + "' is not an integer");
    return value;
}

int BattleData::getAddEnemyStep0(int index) const { return pairPart(enemy_add_str0, index); }
int BattleData::getAddEnemyTime0(int index) const { return pairPart(enemy_add_time0, index); }
int BattleData::getAddEnemyStep1(int index) const { return pairPart(enemy_add_str1, index); }
int BattleData::getAddEnemyTime1(int index) const { return pairPart(enemy_add_time1, index); }
