#pragma once
// The forge's five tables: their file names, loading them as a set, and the check that every
// cell a reader parses holds what that reader expects. The check runs over the shipped tables in
// the test suite and in `tablecheck`, and the loader runs it at start-up, so a broken table is
// reported by file, line and field before the forge opens.
//
// The tables that hold names come in Chinese and English (equip_value, equip_name,
// equip_quality, level_name); the furnace table holds numbers only and serves both.
#include <filesystem>
#include <string>
#include <vector>

#include "Common/table/CsvTable.h"

namespace brandor_tables {

inline constexpr int quality_count = 9;     // qualities 0 to 8
inline constexpr int value_count = 16;      // value indices 0 to 15
inline constexpr int variant_count = 2;     // equip_index 0 and 1
inline constexpr int luzi_levels = 9;       // furnace levels 0 to 8
inline constexpr int min_types = 1;
inline constexpr int min_stages = 2;        // a promotion needs a stage to promote into
inline constexpr int levels_per_stage = 10;  // stage b's first shown level is b * 10 + 1
/// Chances are percent with a resolution of one hundredth: the draw's weights add up to this.
inline constexpr int chance_total_weight = 10000;

std::string equip_value_file(bool english);
std::string equip_name_file(bool english);
std::string equip_quality_file(bool english);
std::string level_name_file(bool english);
std::string luzi_file();
/// The five files of one language, in load order: equip_value, equip_name, equip_quality,
/// level_name, luzi.
std::vector<std::string> files(bool english);

/// The integer weight the quality draw gives a chance cell: chance * 100 in single precision,
/// truncated toward zero (a chance of 0.005 weighs nothing).
int chance_weight(float chance);

}  // namespace brandor_tables

/// The five forge tables of one language as parsed text.
struct BrandorTableSet {
    CsvTable equip_value;
    CsvTable equip_name;
    CsvTable equip_quality;
    CsvTable level_name;
    CsvTable luzi;
};

/// Loads the five tables of one language from `dir` (the directory holding the .csv files).
/// A file that cannot be read or does not fit the layout adds an error and stays empty.
BrandorTableSet load_brandor_tables(const std::filesystem::path& dir, bool english,
                                    std::vector<TableError>& errors);

/// Checks a loaded set and returns its errors, what the forge cannot read or use: row and column
/// counts, every cell the forge parses, colours 0 to 255, the furnace chances of each level adding
/// up to exactly 100 (in the draw's own weights) with at least one of 0.01 or more, a cost for
/// every promotion stage but the top one, a line for every stage in its place (stage b's level
/// label is its first level, b * 10 + 1). Empty means the set is good. `warnings`, when given,
/// gets what the text format accepts and the forge reads without failing: a line break that is
/// not CR LF, dropped extra fields, empty names, a quality multiplier below the previous one.
std::vector<TableError> validate_brandor_tables(const BrandorTableSet& tables,
                                                std::vector<TableError>* warnings = nullptr);

/// Where the two languages' tables differ in a number or a count (only the names may differ).
std::vector<TableError> compare_brandor_languages(const BrandorTableSet& chinese, const BrandorTableSet& english);

/// Loads and checks both languages' tables in `dir`; their differences go to `warnings` with the
/// rest of the warnings. Each problem is reported once.
std::vector<TableError> validate_brandor_tables(const std::filesystem::path& dir,
                                                std::vector<TableError>* warnings = nullptr);
