/*
 * Builds the short labels, questions and toasts of two upgrade screens with plain functions that
 * keep no state. The caller passes the language on each call, so a screen gets the new wording
 * after a language change by calling again.
 */
#include "Brandor/UI/UpgradeText.h"

#include "Brandor/ForgeText.h"

namespace Brandor::UpgradeText {

std::string luzi_current(int shown_level, bool english) {
    return (english ? "Now: Lv. " : "当前等级: ") + std::to_string(shown_level);
}

std::string luzi_next(int shown_level, bool english) {
    return (english ? "Next: Lv. " : "下一等级: ") + std::to_string(shown_level);
}

std::string luzi_top(bool english) { return english ? "Max level" : "已满级"; }

// The value is already in percent, not a fraction: 4.5 gives "4.5%", and nothing is multiplied
// here.
std::string chance(float percent) { return ForgeText::number(percent) + "%"; }

std::string luzi_question(bool english) {
    return english ? "Watch a whole video to upgrade the furnace?" : "观看完整视频，升级防具？";
}

std::string luzi_toast(bool english) { return english ? "Upgraded!" : "升级成功"; }

std::string stage_level(const std::string& label, bool english) {
    return english ? "Lv. " + label : label + "级";
}

std::string break_top(bool english) { return english ? "Top rank reached" : "已是最高段位"; }

std::string break_question(bool english) {
    return english ? "Watch a whole video to promote and raise the level cap?" : "观看完整视频，升职等级上限？";
}

std::string break_toast(bool english) { return english ? "Promoted!" : "升职成功"; }

}  // namespace Brandor::UpgradeText
