/*
 * Loads the text assets, parses the tables of the current language and puts them in use as a set.
 * check_assets, ReadData and ReadNames share parse_all, which fills a local set and changes no
 * member, so a failed parse leaves the tables in use untouched. The assets have to be filled
 * before any of the three runs.
 */
#include "Brandor/Manager/CsvManager.h"

#include "Brandor/App.h"
#include "Common/table/TableGather.h"
#include "Common/table/TableLoadError.h"
#include "engine/Log.h"

namespace bt = brandor_tables;

namespace Brandor {

void CsvManager::load_assets(const std::filesystem::path& dir) {
    std::vector<TableError> errors;
    TableGather gather(errors);
    const auto read = [&](TextAsset& asset, const std::string& file) { gather.read(asset, dir, file); };
    read(equip_value_csv, bt::equip_value_file(false));
    read(equip_value_en_csv, bt::equip_value_file(true));
    read(equip_name_csv, bt::equip_name_file(false));
    read(equip_name_en_csv, bt::equip_name_file(true));
    read(equip_quality_csv, bt::equip_quality_file(false));
    read(equip_quality_en_csv, bt::equip_quality_file(true));
    read(level_name_csv, bt::level_name_file(false));
    read(level_name_en_csv, bt::level_name_file(true));
    read(luzi_csv, bt::luzi_file());
    if (!errors.empty()) throw TableLoadError(std::move(errors));
}

BrandorTableSet CsvManager::parse_all(std::vector<TableError>& errors, std::vector<TableError>* warnings) const {
    // Read once per parse, so the four name tables of a set share one language; luzi has a single
    // form.
    const bool english = App::isEnglish();
    BrandorTableSet set;
    TableGather gather(errors);
    const auto parse = [&](CsvTable& out, const TextAsset& asset) { gather.parse(out, asset); };
    parse(set.equip_value, english ? equip_value_en_csv : equip_value_csv);
    parse(set.equip_name, english ? equip_name_en_csv : equip_name_csv);
    parse(set.equip_quality, english ? equip_quality_en_csv : equip_quality_csv);
    parse(set.level_name, english ? level_name_en_csv : level_name_csv);
    parse(set.luzi, luzi_csv);
    // A table that failed to parse is reported once, not again as missing rows.
    if (errors.empty()) {
        for (TableError& e : validate_brandor_tables(set, warnings)) errors.push_back(std::move(e));
    }
    return set;
}

void CsvManager::check_assets() const {
    std::vector<TableError> errors;
    parse_all(errors);
    if (!errors.empty()) throw TableLoadError(std::move(errors));
}

void CsvManager::init() { ReadData(); }

void CsvManager::ReadData() {
    std::vector<TableError> errors, warnings;
    BrandorTableSet set = parse_all(errors, &warnings);
    // Broken tables throw here, before the moves below, so the earlier tables stay and App::init
    // is not reached.
    TableLoadError::raise_if_any(std::move(errors), warnings);
    equip_value_data = std::move(set.equip_value);
    equip_name_data = std::move(set.equip_name);
    equip_quality_data = std::move(set.equip_quality);
    level_name_data = std::move(set.level_name);
    luzi_data = std::move(set.luzi);
    if (App* app = App::Instance()) {
        // Starting comes last, because items look up their names and amounts in these members at
        // each call.
        app->init();
    } else {
        engine::log_warn("Brandor::CsvManager: tables read, but there is no Brandor::App to start");
    }
}

void CsvManager::ReadNames() {
    std::vector<TableError> errors;
    BrandorTableSet set = parse_all(errors);
    if (!TableGather::usable_again(errors, "Brandor::CsvManager", "name")) return;
    // luzi was parsed and checked with the rest but is not moved, as its asset is the same in both
    // languages.
    equip_value_data = std::move(set.equip_value);
    equip_name_data = std::move(set.equip_name);
    equip_quality_data = std::move(set.equip_quality);
    level_name_data = std::move(set.level_name);
}

int CsvManager::type_count() const {
    // Row 0 of column 0 is not a type, so seven cells mean six types. An empty table gives 0 here,
    // not -1.
    if (equip_value_data.columns() == 0 || equip_value_data.rows() == 0) return 0;
    return static_cast<int>(equip_value_data.column(0).size()) - 1;
}

}  // namespace Brandor
