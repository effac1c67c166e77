/*
 * Holds the raw text of the tables, parses one language's set into a local KestrikTableSet and
 * moves it into the members only after the checks. The text assets must be filled before anything
 * is parsed. parse_all is the shared step: check_assets discards its tables, ReadData keeps them
 * all and starts the game, and ReadSkills keeps two.
 */
#include "Kestrik/data/CsvManager.h"

#include "Kestrik/core/AppGame.h"
#include "Common/table/TableGather.h"
#include "Common/table/TableLoadError.h"
#include "engine/Log.h"

namespace kt = kestrik_tables;

void CsvManager::load_assets(const std::filesystem::path& dir) {
    std::vector<TableError> errors;
    TableGather gather(errors);
    const auto read = [&](TextAsset& asset, const std::string& file) { gather.read(asset, dir, file); };
    // Both languages are read whichever is current, so ReadSkills can later switch pairs from the
    // assets already held.
    read(sign_csv, kt::sign_file());
    read(skill_atk_csv, kt::skill_atk_file(false));
    read(skill_atk_en_csv, kt::skill_atk_file(true));
    read(skill_base_csv, kt::skill_base_file(false));
    read(skill_base_en_csv, kt::skill_base_file(true));
    for (int m = 0; m < map_count; ++m) read(battle_csv[m], kt::battle_file(m));
    for (int m = 0; m < map_count; ++m) read(enemy_csv[m], kt::enemy_file(m));
    if (!errors.empty()) throw TableLoadError(std::move(errors));
}

KestrikTableSet CsvManager::parse_all(std::vector<TableError>& errors, std::vector<TableError>* warnings) const {
    const bool english = AppGame::language_english;
    KestrikTableSet set;
    TableGather gather(errors);
    const auto parse = [&](CsvTable& out, const TextAsset& asset) { gather.parse(out, asset); };
    // The order of the game's start-up: sign-in, attack skills, base skills, waves, enemies.
    parse(set.sign, sign_csv);
    parse(set.skill_atk, english ? skill_atk_en_csv : skill_atk_csv);
    parse(set.skill_base, english ? skill_base_en_csv : skill_base_csv);
    for (int m = 0; m < map_count; ++m) parse(set.battle[m], battle_csv[m]);
    for (int m = 0; m < map_count; ++m) parse(set.enemy[m], enemy_csv[m]);
    // A table that failed to parse is reported once, not again as missing rows.
    if (errors.empty()) {
        // Runs only when every table parsed, so warnings gets nothing from a set with parse
        // errors.
        for (TableError& e : validate_kestrik_tables(set, warnings)) errors.push_back(std::move(e));
    }
    return set;
}

void CsvManager::check_assets() const {
    std::vector<TableError> errors;
    parse_all(errors);
    if (!errors.empty()) throw TableLoadError(std::move(errors));
}

void CsvManager::init() {
    for (auto& t : battle_data) t = CsvTable{};
    for (auto& t : enemy_data) t = CsvTable{};
    ReadData();
}

void CsvManager::ReadData() {
    std::vector<TableError> errors, warnings;
    KestrikTableSet set = parse_all(errors, &warnings);
    // Stands before the first move, so a broken table leaves the sign-in and skill members as they
    // were.
    TableLoadError::raise_if_any(std::move(errors), warnings);
    sign_data = std::move(set.sign);
    skill_atk_data = std::move(set.skill_atk);
    skill_base_data = std::move(set.skill_base);
    battle_data = std::move(set.battle);
    enemy_data = std::move(set.enemy);
    if (AppGame* app = AppGame::Instance()) {
        app->init();
    } else {
        engine::log_warn("CsvManager: tables read, but there is no AppGame to start");
    }
}

void CsvManager::ReadSkills() {
    std::vector<TableError> errors;
    // The whole set is parsed, so an error in a wave table also counts against the skill change.
    KestrikTableSet set = parse_all(errors);
    if (!TableGather::usable_again(errors, "CsvManager", "skill")) return;
    skill_atk_data = std::move(set.skill_atk);
    skill_base_data = std::move(set.skill_base);
}
