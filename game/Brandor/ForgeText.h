#pragma once
// Every text the forge's components write, in Chinese and in English. The language is the
// application's switch (Brandor::App::isEnglish), passed in by the caller.
#include <string>

namespace Brandor::ForgeText {

/// A float in the general format: seven significant digits, trailing zeros dropped, never an
/// exponent (21 -> "21", 12.3f -> "12.3", 54.000004f -> "54").
std::string number(float value);
/// An item level: "5级" / "Lv. 5".
std::string item_level(int level, bool english);
/// A total on the main screen, index 0 attack, 1 hit points, 2 defence: "攻击: 40" / "ATK: 40".
std::string main_value(int index, float value, bool english);
/// Level and rank: "{0}级·{1}" / "Lv.{0}·{1}".
std::string total_level(int shown_level, const std::string& rank, bool english);
/// Experience: "经验: {0}/{1}" / "EXP: {0}/{1}".
std::string experience(int have, int need, bool english);
/// Furnace level: "等级: 3" / "Lv. 3".
std::string luzi_level(int shown_level, bool english);
/// Card title: "【精良】铁剑" / "[Superior] Iron Sword".
std::string equip_title(const std::string& quality, const std::string& name, bool english);
/// A value line: "{0}: {1}", the same in both languages.
std::string value_line(const std::string& name, float value);

/// Reward-video questions (0 hammers, 1 coins) and the toasts of their rewards.
std::string video_question(int index, bool english);
std::string video_toast(int index, bool english);

}  // namespace Brandor::ForgeText
