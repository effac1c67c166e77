#include "Brandor/ForgeText.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace Brandor::ForgeText {

std::string number(float value) {
    if (!std::isfinite(value)) return "0";
    if (value == 0) value = 0;  // no "-0"
    // Seven significant digits, as a single-precision number reads in the general format, so
    // that 18 x 2.5 x 1.2 shows as 54 and not as the float's 54.000004.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
    if (!std::strchr(buf, 'e')) return buf;
    // Past seven digits (or far below 1) the general format would switch to an exponent; write
    // the digits out instead, without trailing zeros.
    std::snprintf(buf, sizeof buf, "%.7f", static_cast<double>(value));
    std::string out = buf;
    while (!out.empty() && out.back() == '0') out.pop_back();
    if (!out.empty() && out.back() == '.') out.pop_back();
    return out == "-0" ? "0" : out;
}

std::string item_level(int level, bool english) {
    return english ? "Lv. " + std::to_string(level) : std::to_string(level) + "级";
}

std::string main_value(int index, float value, bool english) {
    static const char* const zh[] = {"攻击: ", "生命: ", "防御: "};
    static const char* const en[] = {"ATK: ", "HP: ", "DEF: "};
    if (index < 0 || index > 2) return number(value);
    return (english ? en[index] : zh[index]) + number(value);
}

std::string total_level(int shown_level, const std::string& rank, bool english) {
    return english ? "Lv." + std::to_string(shown_level) + "·" + rank : std::to_string(shown_level) + "级·" + rank;
}

std::string experience(int have, int need, bool english) {
    return (english ? "EXP: " : "经验: ") + std::to_string(have) + "/" + std::to_string(need);
}

std::string luzi_level(int shown_level, bool english) {
    return (english ? "Lv. " : "等级: ") + std::to_string(shown_level);
}

std::string equip_title(const std::string& quality, const std::string& name, bool english) {
    return english ? "[" + quality + "] " + name : "【" + quality + "】" + name;
}

std::string value_line(const std::string& name, float value) { return name + ": " + number(value); }

std::string video_question(int index, bool english) {
    if (index == 0) return english ? "Watch a whole video to get 100 hammers?" : "观看完整视频，获得100锤子？";
    if (index == 1) return english ? "Watch a whole video to get 100 coins?" : "观看完整视频，获得100金币？";
    return {};
}

std::string video_toast(int index, bool english) {
    if (index == 0) return english ? "Hammers + 100" : "锤子 + 100";
    if (index == 1) return english ? "Coins + 100" : "金币 + 100";
    return {};
}

}  // namespace Brandor::ForgeText
