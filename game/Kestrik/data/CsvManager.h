#pragma once
// Reads the survival game's nine tables once at start-up and then starts the game
// (AppGame::init). Tables are kept as text by column, `table[column][data line]`; readers parse
// the cells they use (CsvTable::get_int and friends).
//
// The skill tables come in Chinese and English; the language switch picks one pair when the
// tables are read, and ReadSkills reads the pair of the new language when the player changes it.
//
// Builder wires: the eleven text assets below, usually with load_assets(dir) over
// content/tables/kestrik. A table that does not fit its layout stops start-up with a
// TableLoadError naming file, line and column; check_assets() runs the same check earlier, so
// the app can report it before the first frame.
#include <array>
#include <filesystem>

#include "Common/SingletonComponent.h"
#include "Common/TextAsset.h"
#include "Common/table/CsvTable.h"
#include "Kestrik/data/TableCheck.h"

class CsvManager : public SingletonComponent<CsvManager> {
public:
    static constexpr int map_count = kestrik_tables::map_count;

    // Text assets.
    TextAsset sign_csv;
    TextAsset skill_base_csv, skill_base_en_csv;
    TextAsset skill_atk_csv, skill_atk_en_csv;
    std::array<TextAsset, map_count> battle_csv;
    std::array<TextAsset, map_count> enemy_csv;

    // Parsed tables.
    CsvTable sign_data;
    CsvTable skill_base_data;
    CsvTable skill_atk_data;
    std::array<CsvTable, map_count> battle_data;
    std::array<CsvTable, map_count> enemy_data;

    /// Reads the eleven files of both languages from `dir`. Throws TableLoadError naming every
    /// file that cannot be read.
    void load_assets(const std::filesystem::path& dir);
    /// Parses and checks the tables of the current language without keeping them. Throws
    /// TableLoadError with every problem found.
    void check_assets() const;

    /// Empties the table slots and reads every table (ReadData). Called by the root before its
    /// first step.
    void init();
    /// Parses sign-in, attack skills, base skills, wave tables 0 to 2, enemy tables 0 to 2, checks
    /// them, then calls AppGame::init. Throws TableLoadError when a table is broken, before
    /// anything is started.
    void ReadData();
    /// Parses the two skill tables of the language now and keeps them in place of the ones read
    /// before; every other table and the game stay as they are. Tables that do not pass the check
    /// are logged and the ones read before are kept. Records built from the old tables keep their
    /// texts (SkillManager::dealLanguage rewrites the owned ones).
    void ReadSkills();

private:
    /// Parses and checks the tables of the current language; `warnings` (if given) gets what the
    /// check finds doubtful but playable.
    KestrikTableSet parse_all(std::vector<TableError>& errors, std::vector<TableError>* warnings = nullptr) const;
};
