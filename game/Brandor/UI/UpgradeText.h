#pragma once
// The texts of the furnace and promotion screens, in Chinese and in English. The language is the
// application's switch (Brandor::App::isEnglish), passed in by the caller.
#include <string>

namespace Brandor::UpgradeText {

/// Furnace level now: "当前等级: 3" / "Now: Lv. 3".
std::string luzi_current(int shown_level, bool english);
/// Furnace level after the upgrade: "下一等级: 4" / "Next: Lv. 4".
std::string luzi_next(int shown_level, bool english);
/// In place of the next level at the top: "已满级" / "Max level".
std::string luzi_top(bool english);
/// A chance in percent: "4.5%", the same in both languages.
std::string chance(float percent);
/// The furnace's video question and the toast of its upgrade.
std::string luzi_question(bool english);
std::string luzi_toast(bool english);

/// A stage's level label: "11级" / "Lv. 11".
std::string stage_level(const std::string& label, bool english);
/// In place of the next rank at the last stage the tables hold: "已是最高段位" / "Top rank reached".
std::string break_top(bool english);
/// The promotion's video question and the toast of the promotion.
std::string break_question(bool english);
std::string break_toast(bool english);

}  // namespace Brandor::UpgradeText
