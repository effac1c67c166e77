#pragma once
// The two tables of the balance runs, in content/tables/: the gear tiers (gear_tiers.csv) and
// the greedy policy's card weights (bot_weights.csv). A gear tier is one state of the forge,
// written as its sixteen equipment totals in the forge's value order (attack, hit points,
// defence, the fourth base value, the six battle values, the six buff values); a battle reads
// what the survival hero takes from the forge, the totals of attack, hit points and defence.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "Common/table/CsvTable.h"

namespace bot_tables {

inline constexpr int forge_values = 16;
std::string gear_file();     // "gear_tiers.csv"
std::string weights_file();  // "bot_weights.csv"

}  // namespace bot_tables

struct GearTier {
    std::string name;
    /// The forge's totals by value index, 0 to 15.
    std::array<float, bot_tables::forge_values> totals{};
    /// A total as the survival hero reads it: truncated toward zero.
    int hero_value(int index) const { return static_cast<int>(totals[static_cast<std::size_t>(index)]); }
};

/// Reads the tiers (a name, then the sixteen totals); throws TableError naming a bad cell.
std::vector<GearTier> load_gear_tiers(const std::filesystem::path& file);

/// Checks both tables in `dir` (the directory holding them). Errors: a file that cannot be read,
/// a missing column or line, a cell that does not parse, a negative or unknown value, a repeated
/// tier or skill, no "starter" tier (the simulator's default). Warnings: the text hygiene of the
/// other tables, an empty line of weights.
std::vector<TableError> validate_bot_tables(const std::filesystem::path& dir,
                                            std::vector<TableError>* warnings = nullptr);
