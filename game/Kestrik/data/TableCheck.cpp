/*
 * Names the table files, loads them and checks their cells against the limits the game relies on.
 * Loading leaves an empty but named table where a file failed, so the checks can run on a full
 * set. They share one Checker, which gathers errors and warnings in two lists instead of stopping
 * at the first problem. Each check asks for its columns and rows before it reads cells, and the
 * map check also compares a wave table with the enemy table of the same map. The overload that
 * takes a directory joins loading and checking.
 */
#include "Kestrik/data/TableCheck.h"

#include "Common/table/TableChecker.h"

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string_view>

namespace kestrik_tables {

std::string sign_file() {
    return "sign.csv";
}
std::string skill_atk_file(bool english) {
    return english ? "skill_atk_en.csv" : "skill_atk.csv";
}
std::string skill_base_file(bool english) {
    return english ? "skill_base_en.csv" : "skill_base.csv";
}
std::string battle_file(int map) {
    return "battle" + std::to_string(map) + ".csv";
}
std::string enemy_file(int map) {
    return "enemy" + std::to_string(map) + ".csv";
}

// Same order as load_kestrik_tables: the three shared tables, then the wave files, then the enemy
// files.
std::vector<std::string> files(bool english) {
    std::vector<std::string> out{sign_file(), skill_atk_file(english), skill_base_file(english)};
    for (int m = 0; m < map_count; ++m) out.push_back(battle_file(m));
    for (int m = 0; m < map_count; ++m) out.push_back(enemy_file(m));
    return out;
}

}  // namespace kestrik_tables

namespace kt = kestrik_tables;

namespace {

using Checker = TableChecker;

// NaN is not whole by this test. Infinity is, so whole_in needs its range test to refuse it.
bool is_whole(float v) {
    return std::floor(v) == v;
}

// ---- sign-in (column table: column d + 1 is sign-in day d) ------------------------------------

void check_sign(Checker& ck, const CsvTable& t) {
    ck.text_hygiene(t);
    const bool cols = ck.require_columns(t, kt::sign_days + 1);
    // require_rows stands first in the condition so that it runs even when columns are missing;
    // both shortages can then be reported together.
    if (!ck.require_rows(t, 4) || !cols) return;
    for (std::size_t c = 1; c <= kt::sign_days; ++c) {
        // Each day has two rewards, with the kind in rows 0 and 2 and its value in the row below.
        // "money" takes an amount, "equip" a pair of weapon kind and stars.
        for (std::size_t kind_row : {0u, 2u}) {
            const std::string& kind = t.get(c, kind_row);
            if (kind == "money") {
                ck.int_at_least(t, c, kind_row + 1, 1);
            } else if (kind == "equip") {
                auto weapon = ck.cell([&] { return t.get_int_pair(c, kind_row + 1); });
                // An unreadable pair leaves weapon empty and skips both range tests. They are
                // separate, so kind 5 with 9 stars gives two errors.
                if (weapon && (weapon->first < 0 || weapon->first > 3)) {
                    ck.add(t.error_at(c, kind_row + 1,
                                      "weapon kind must be 0 to 3, got " + std::to_string(weapon->first)));
                }
                if (weapon && (weapon->second < 1 || weapon->second > 4)) {
                    ck.add(t.error_at(c, kind_row + 1,
                                      "weapon stars must be 1 to 4, got " + std::to_string(weapon->second)));
                }
            } else {
                ck.add(t.error_at(c, kind_row, "expected \"money\" or \"equip\", got \"" + kind + "\""));
            }
        }
    }
}

// ---- attack skills (row table: data line index * 6 + level) ------------------------------------

void check_skill_atk(Checker& ck, const CsvTable& t) {
    ck.text_hygiene(t);
    // The last skill needs only its own levels, not a full block: 9 skills in blocks of 6 with 5
    // levels need 8 * 6 + 5 = 53 lines.
    const std::size_t needed =
        (kt::attack_skill_count - 1) * kt::attack_skill_block + kt::attack_skill_levels;
    const bool cols = ck.require_columns(t, 6);
    ck.require_rows(t, needed);
    if (!cols) return;
    for (int index = 0; index < kt::attack_skill_count; ++index) {
        for (int level = 0; level < kt::attack_skill_levels; ++level) {
            const std::size_t r = static_cast<std::size_t>(index * kt::attack_skill_block + level);
            // A short table still has the lines it does hold checked. The line number only grows,
            // so the first one past the end finishes the whole check.
            if (r >= t.rows()) return;
            ck.non_empty(t, 0, r, "skill name");
            ck.non_empty(t, 1, r, "skill description");
            std::optional<float> v[4];
            // All four numbers are parsed even where the skill's case tests fewer, so bad text in
            // an untested column is reported too.
            for (std::size_t j = 0; j < 4; ++j) v[j] = ck.cell([&] { return t.get_float(j + 2, r); });

            // What the emitters rely on: counts are whole, cooldowns are positive, the laser has at
            // most four directions and the hero carries two flame nodes.
            auto whole_in = [&](std::size_t j, float low, float high, const char* what) {
                // Both limits are included: for 1 to 8, 8 passes while 9 and 2.5 are reported. An
                // empty value is skipped, as its cell could not be read.
                if (v[j] && (!is_whole(*v[j]) || *v[j] < low || *v[j] > high)) {
                    ck.add(t.error_at(j + 2, r,
                                      std::string(what) + " must be a whole number from " +
                                          std::to_string(static_cast<int>(low)) + " to " +
                                          std::to_string(static_cast<int>(high)) + ", got " +
                                          t.get(j + 2, r)));
                }
            };
            auto above_zero = [&](std::size_t j, const char* what) {
                // The negated comparison also catches NaN, which a test for v <= 0 would let
                // through.
                if (v[j] && !(*v[j] > 0)) {
                    ck.add(
                        t.error_at(j + 2, r, std::string(what) + " must be above 0, got " + t.get(j + 2, r)));
                }
            };
            // The first argument below is the place in v, two less than the table column. The same
            // meaning can sit in different places: the cooldown is v[2] for skills 0 to 2 but v[1]
            // for skills 5 and 8.
            switch (index) {
                case 0:
                    whole_in(0, 1, 8, "dart count");
                    whole_in(1, 0, 1, "pierce flag");
                    above_zero(2, "cooldown");
                    break;
                case 1:
                    whole_in(0, 1, 4, "laser bolt count");
                    whole_in(1, 0, 8, "splinter count");
                    above_zero(2, "cooldown");
                    break;
                case 2:
                    whole_in(0, 1, 20, "shell count");
                    above_zero(1, "blast size");
                    above_zero(2, "cooldown");
                    break;
                case 3:
                    // No flames at all is allowed here, while darts, laser bolts and shells start
                    // at 1.
                    whole_in(0, 0, 2, "flame count");
                    above_zero(1, "flame length");
                    whole_in(2, 0, 1, "spin flag");
                    break;
                case 4:
                    whole_in(0, 1, 6, "orbiting bullet count");
                    break;  // the hero carries six
                case 5:
                    whole_in(0, 1, 30, "strike count");
                    above_zero(1, "cooldown");
                    break;
                case 6:
                    whole_in(0, 1, 15, "drone target count");
                    whole_in(1, 0, 1, "drone kind flag");
                    whole_in(2, 1, 20, "drone damage multiplier");
                    above_zero(3, "volley interval");
                    break;
                case 7:
                    above_zero(0, "aura size");
                    break;
                case 8:
                    above_zero(0, "shield duration");
                    above_zero(1, "cooldown");
                    whole_in(2, 0, 1, "burst flag");
                    break;
                default:
                    break;
            }
        }
    }
}

// ---- base skills (row table: data line index - 100) --------------------------------------------

void check_skill_base(Checker& ck, const CsvTable& t) {
    ck.text_hygiene(t);
    const bool cols = ck.require_columns(t, 6);
    ck.require_rows(t, kt::base_skill_count);
    if (!cols) return;
    std::set<int> advanced;
    for (std::size_t r = 0; r < kt::base_skill_count && r < t.rows(); ++r) {
        const bool unlocks = r + 1 < kt::base_skill_count;  // 109, the full heal, unlocks nothing
        ck.non_empty(t, 0, r, "skill name");
        ck.int_at_least(t, 3, r, 0);
        if (unlocks) {
            if (t.get(2, r).find("{0}") == std::string::npos) {
                // Only a warning, so a text that leaves out the value does not stop the game from
                // loading.
                ck.warn(t.error_at(2, r, "description has no \"{0}\" for the skill's value"));
            }
            ck.non_empty(t, 4, r, "advance note");
            // Several base skills may name the same attack skill; the set keeps it once for the
            // coverage test below.
            if (auto ad = ck.int_in(t, 5, r, 0, kt::attack_skill_count - 1)) advanced.insert(*ad);
        } else {
            // The last skill's cell must still hold an integer, but its value is not held to a
            // range.
            ck.cell([&] { return t.get_int(5, r); });
        }
    }
    // Waits for a full table, because an unlock that seems absent could stand in one of the
    // missing lines.
    if (t.rows() >= kt::base_skill_count) {
        for (int i = 0; i < kt::attack_skill_count; ++i) {
            if (!advanced.count(i)) {
                ck.warn(t.error_at(
                    5, 0, "no base skill unlocks the advanced form of attack skill " + std::to_string(i)));
            }
        }
    }
}

// ---- wave tables (column table: column s + 1 is wave step s) and enemy tables -------------------

struct SpawnRef {
    // A cell of the wave table, to which a missing enemy row is reported.
    std::size_t col, row;
};

// Keeps two cases apart: "x" gives the pair -1, -1, while an empty result means the cell could not
// be read.
std::optional<std::pair<int, int>> lane_pair(Checker& ck, const CsvTable& t, std::size_t c, std::size_t r) {
    if (t.get(c, r) == "x") return std::pair{-1, -1};
    return ck.cell([&] { return t.get_int_pair(c, r); });
}

void check_map(Checker& ck, const CsvTable& battle, const CsvTable& enemy, int map) {
    // Kinds this map's waves spawn, with the first cell that asks for each.
    std::map<int, SpawnRef> spawned;

    ck.text_hygiene(battle);
    const bool cols = ck.require_columns(battle, kt::wave_steps + 1);
    if (ck.require_rows(battle, 8) && cols) {
        for (std::size_t c = 1; c <= kt::wave_steps; ++c) {
            ck.int_at_least(battle, c, 0, 1);
            ck.positive(battle, c, 3);
            ck.positive(battle, c, 4);
            for (std::size_t lane = 0; lane < 2; ++lane) {
                // Lanes 0 and 1 have their kinds in rows 1 and 2 and their timings in rows 5 and
                // 6.
                const std::size_t kind_row = 1 + lane, time_row = 5 + lane;
                auto what = lane_pair(ck, battle, c, kind_row);
                auto when = lane_pair(ck, battle, c, time_row);
                if (what && what->first >= 0) {
                    if (what->first >= kt::enemy_kinds) {
                        ck.add(battle.error_at(
                            c, kind_row, "enemy kind must be 0 to 12, got " + std::to_string(what->first)));
                    } else {
                        // try_emplace keeps an earlier entry, so a kind used in steps 2 and 7 is
                        // reported at step 2. The count is not looked at yet: a lane with count 0
                        // still needs its enemy row.
                        spawned.try_emplace(what->first, SpawnRef{c, kind_row});
                    }
                    // The spawner reads each of these as a lane that spawns nobody.
                    if (what->second < 1) {
                        ck.warn(battle.error_at(c, kind_row,
                                                "lane " + std::to_string(lane) +
                                                    " has no enemies to spawn: it would spawn nothing"));
                    } else if (when && when->first < 0) {
                        ck.warn(battle.error_at(c, time_row,
                                                "lane " + std::to_string(lane) +
                                                    " has enemies but no timing: it would spawn nothing"));
                    } else if (when && when->second < 1) {
                        // Reached only when the two tests above found nothing, so a lane gets at
                        // most one of these warnings. A lane of 20 enemies with interval 5 and 0
                        // per spawn ends here.
                        ck.warn(battle.error_at(c, time_row,
                                                "lane " + std::to_string(lane) +
                                                    " has no enemies per spawn: it would spawn nothing"));
                    }
                }
            }
            if (battle.get(c, 7) != "x") {
                auto big = ck.int_at_least(battle, c, 7, 0);
                // Column 2 is step 1, so a big wave count in step 0 is checked as a number but
                // asks for no enemy row.
                if (big && *big > 0 && c >= 2)
                    spawned.try_emplace(0, SpawnRef{c, 7});  // big waves are kind 0
            }
        }
    }

    ck.text_hygiene(enemy);
    std::set<int> kinds;
    // The spawn and boss comparisons stay inside this condition: with an unusable enemy table,
    // kinds would be empty and every spawned kind would be reported as missing.
    if (ck.require_columns(enemy, 6) && ck.require_rows(enemy, 1)) {
        for (std::size_t r = 0; r < enemy.rows(); ++r) {
            ck.int_at_least(enemy, 1, r, 1);
            ck.int_at_least(enemy, 2, r, 0);
            auto lo = ck.positive(enemy, 3, r);
            auto hi = ck.positive(enemy, 4, r);
            // Equal speeds pass. The test needs both cells, so one bad speed is not reported a
            // second time as a wrong order.
            if (lo && hi && *hi < *lo) ck.add(enemy.error_at(4, r, "speed_max is below speed_min"));
            if (auto kind = ck.int_in(enemy, 5, r, 0, kt::enemy_kinds - 1)) kinds.insert(*kind);
        }
        for (const auto& [kind, ref] : spawned) {
            if (!kinds.count(kind)) {
                // Placed at the wave cell that asks for the kind, while the message names the
                // enemy file that lacks it.
                ck.add(battle.error_at(ref.col, ref.row,
                                       "spawns enemy kind " + std::to_string(kind) + " but " +
                                           enemy.file_name() + " has no row for it"));
            }
        }
        // Map 0 needs kind 10 and map 2 kind 12, even if no lane spawns it.
        const int boss = 10 + map;
        if (!kinds.count(boss)) {
            ck.add(
                enemy.error_at(5, enemy.rows(), "no row for the map's boss, kind " + std::to_string(boss)));
        }
    }
}

}  // namespace

KestrikTableSet load_kestrik_tables(const std::filesystem::path& dir, bool english,
                                    std::vector<TableError>& errors) {
    KestrikTableSet set;
    auto load = [&](const std::string& name, CsvTable& into) {
        // Caught for each file separately, so one broken file does not keep the others from being
        // read and reported.
        try {
            into = CsvTable::load(dir / name);
        } catch (const TableError& e) {
            errors.push_back(e);
            into = CsvTable::parse("", name);  // empty, but named for later reports
        }
    };
    load(kt::sign_file(), set.sign);
    load(kt::skill_atk_file(english), set.skill_atk);
    load(kt::skill_base_file(english), set.skill_base);
    for (int m = 0; m < kt::map_count; ++m) load(kt::battle_file(m), set.battle[m]);
    for (int m = 0; m < kt::map_count; ++m) load(kt::enemy_file(m), set.enemy[m]);
    return set;
}

std::vector<TableError> validate_kestrik_tables(const KestrikTableSet& tables,
                                                std::vector<TableError>* warnings) {
    std::vector<TableError> errors;
    Checker ck(errors, warnings);
    check_sign(ck, tables.sign);
    check_skill_atk(ck, tables.skill_atk);
    check_skill_base(ck, tables.skill_base);
    // Both tables must come from the same map, and m also decides which boss is required.
    for (int m = 0; m < kt::map_count; ++m) check_map(ck, tables.battle[m], tables.enemy[m], m);
    return errors;
}

std::vector<TableError> validate_kestrik_tables(const std::filesystem::path& dir, bool english,
                                                std::vector<TableError>* warnings) {
    std::vector<TableError> errors;
    const KestrikTableSet set = load_kestrik_tables(dir, english, errors);
    // A file that failed to load is empty; checking it again would only repeat "missing" reports.
    std::set<std::string> failed;
    for (const auto& e : errors) failed.insert(e.file());
    std::vector<TableError> found_warnings;
    // Warnings go to a local list first, because they have to pass the same file filter as the
    // errors.
    std::vector<TableError> found = validate_kestrik_tables(set, &found_warnings);
    for (auto& e : found) {
        // If battle1.csv failed to load, its load error stays and the findings on its empty table
        // are dropped, but those on enemy1.csv are kept.
        if (!failed.count(e.file())) errors.push_back(std::move(e));
    }
    if (warnings) {
        for (auto& w : found_warnings)
            if (!failed.count(w.file())) warnings->push_back(std::move(w));
    }
    return errors;
}
