/*
 * Looks up the forge's labels and sprite names through one bounds-checked helper, so a bad index
 * gives a warning and an empty string instead of a read past the vector.
 */
#include "Brandor/Manager/ResManager.h"

#include "engine/Log.h"

namespace Brandor {

namespace {

std::string slot(const std::vector<std::string>& table, int index, const char* name) {
    if (index >= 0 && static_cast<std::size_t>(index) < table.size()) return table[static_cast<std::size_t>(index)];
    engine::log_warn("Brandor::ResManager: ", name, " has no entry ", index, " (", table.size(), " entries)");
    return {};
}

}  // namespace

std::string ResManager::getKuangName(int index) const { return slot(str_kuang, index, "str_kuang"); }

std::string ResManager::getEquipIcon(int equip_type, int equip_index) const {
    // Type 3, variant 1 reads entry 7. Only the combined index is checked, so equip_index must
    // stay 0 or 1 to remain within its type.
    return slot(res_equip_icon, equip_type * 2 + equip_index, "res_equip_icon");
}

std::string ResManager::getQualitySprite(int equip_quality) const {
    return slot(res_equip_quality, equip_quality, "res_equip_quality");
}

}  // namespace Brandor
