#pragma once
// Reads the forge's five tables once at start-up and then starts the forge (Brandor::App::init).
// Tables are kept as text by column, `table[column][data line]`; readers parse the cells they
// use when they use them.
//
// The name tables come in Chinese and English; the language switch of the application
// (Brandor::App::isEnglish, which the builder points at the survival game's switch) picks one set
// when the tables are read, and ReadNames reads the name tables again after a change of language.
//
// Builder wires: the nine text assets below, usually with load_assets(dir) over
// content/tables/brandor. A table that does not fit its layout stops start-up with a
// TableLoadError naming file, line and column; check_assets() runs the same check earlier.
#include <filesystem>
#include <vector>

#include "Brandor/Manager/ForgeTableCheck.h"
#include "Common/SingletonComponent.h"
#include "Common/TextAsset.h"
#include "Common/table/CsvTable.h"

namespace Brandor {

class CsvManager : public SingletonComponent<CsvManager> {
public:
    // Text assets and their parsed tables, in declaration order.
    TextAsset equip_value_csv, equip_value_en_csv;
    CsvTable equip_value_data;  // column 0: type names (row t + 1); row 0: value names; amounts
    TextAsset equip_name_csv, equip_name_en_csv;
    CsvTable equip_name_data;  // column 1, row 2t + v: name of variant v of type t
    TextAsset equip_quality_csv, equip_quality_en_csv;
    CsvTable equip_quality_data;  // row q: name, three multipliers, red, green, blue
    TextAsset level_name_csv, level_name_en_csv;
    CsvTable level_name_data;  // row b: rank name, level label, promotion cost of stage b
    TextAsset luzi_csv;
    CsvTable luzi_data;  // column L + 1: upgrade cost (row 0), chance of quality q (row q + 1)

    /// Reads the nine files from `dir`. Throws TableLoadError naming every file that cannot be read.
    void load_assets(const std::filesystem::path& dir);
    /// Parses and checks the tables of the current language without keeping them. Throws
    /// TableLoadError with every problem found.
    void check_assets() const;

    /// Reads every table (ReadData). Nothing in the game calls it.
    void init();
    /// Parses equip_value, equip_name, equip_quality, level_name and luzi (the language's
    /// assets), checks them, then calls Brandor::App::init. Throws TableLoadError when a table is
    /// broken, before anything is started.
    void ReadData();

    /// Parses the name tables (equip_value, equip_name, equip_quality, level_name) of the language
    /// now and keeps them in place of the ones read before; the furnace table, the inventory and
    /// everything started stay as they are. Tables that do not pass the check are logged and the
    /// ones read before are kept.
    void ReadNames();

    /// Number of equipment types T (length of the value table's column 0 minus one).
    int type_count() const;

private:
    /// Parses and checks the tables of the current language; `warnings` (if given) gets what the
    /// forge reads without failing.
    BrandorTableSet parse_all(std::vector<TableError>& errors, std::vector<TableError>* warnings = nullptr) const;
};

}  // namespace Brandor
