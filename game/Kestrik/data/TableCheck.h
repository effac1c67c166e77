#pragma once
// The nine tables of the survival game: their file names, loading them as a set, and the check
// that every cell a reader will parse holds what that reader expects. The check runs over the
// shipped tables in the test suite and in `tablecheck`, so a broken table is caught before it
// ships, and the loader can run it at start-up to report a broken table by file, line and field.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "Common/table/CsvTable.h"

namespace kestrik_tables {

inline constexpr int map_count = 3;
inline constexpr int sign_days = 5;
inline constexpr int attack_skill_count = 9;   // attack skills 0 to 8
inline constexpr int attack_skill_levels = 5;  // levels 0 to 4 (4 is the advanced form)
inline constexpr int attack_skill_block = 6;   // data lines reserved per attack skill
inline constexpr int base_skill_first = 100;
inline constexpr int base_skill_count = 10;  // base skills 100 to 109
inline constexpr int wave_steps = 10;
inline constexpr int enemy_kinds = 13;  // 0 to 9 enemies, 10 to 12 the bosses of maps 0 to 2

std::string sign_file();
std::string skill_atk_file(bool english);
std::string skill_base_file(bool english);
std::string battle_file(int map);
std::string enemy_file(int map);
/// The nine files of one language, in load order: sign-in, attack skills, base skills,
/// wave tables 0 to 2, enemy tables 0 to 2.
std::vector<std::string> files(bool english);

}  // namespace kestrik_tables

/// The nine tables of one language as parsed text.
struct KestrikTableSet {
    CsvTable sign;
    CsvTable skill_atk;
    CsvTable skill_base;
    std::array<CsvTable, kestrik_tables::map_count> battle;
    std::array<CsvTable, kestrik_tables::map_count> enemy;
};

/// Loads the nine tables of one language from `dir` (the directory holding the .csv files).
/// A file that cannot be read or does not fit the layout adds an error and stays empty.
KestrikTableSet load_kestrik_tables(const std::filesystem::path& dir, bool english,
                                    std::vector<TableError>& errors);

/// Checks a loaded set: every cell that the game parses, the rows it reads, and the cross-table
/// rules (an enemy row for every kind a map spawns and for its boss). Returns the errors, what
/// would make a reader fail or the game misbehave (a missing line or field, a cell that does not
/// parse, a value out of the range the game can use); empty means the set can be played.
/// `warnings`, when given, gets what the text format accepts and the game reads without failing
/// but is most likely a mistake: a lone line feed or carriage return inside a field, fields past
/// the first line's count (dropped), a lane that spawns nothing, an empty name, a description
/// without its "{0}", an attack skill that no base skill lets advance.
std::vector<TableError> validate_kestrik_tables(const KestrikTableSet& tables,
                                                std::vector<TableError>* warnings = nullptr);

/// Loads and checks the nine tables of one language in `dir`.
std::vector<TableError> validate_kestrik_tables(const std::filesystem::path& dir, bool english,
                                                std::vector<TableError>* warnings = nullptr);
