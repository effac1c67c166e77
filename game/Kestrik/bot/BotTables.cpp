/*
 * Reads the gear tiers for use and, in a separate pass, checks both tables. Loading stops with an
 * exception at the first bad cell, while checking gathers errors from both files into one list.
 * Each check settles the table's shape before it walks the rows, because the cell reads rely on
 * those columns being there. Loading does not run the checks, so a repeated name or a negative
 * total passes through it.
 */
#include "Kestrik/bot/BotTables.h"

#include <cmath>
#include <set>

#include "Common/table/TableChecker.h"
#include "Kestrik/data/TableCheck.h"

namespace bot_tables {

std::string gear_file() { return "gear_tiers.csv"; }
std::string weights_file() { return "bot_weights.csv"; }

}  // namespace bot_tables

std::vector<GearTier> load_gear_tiers(const std::filesystem::path& file) {
    const CsvTable t = CsvTable::load(file);
    std::vector<GearTier> tiers;
    for (std::size_t r = 0; r < t.rows(); ++r) {
        GearTier g;
        g.name = t.get(0, r);
        // Column 0 is the name, so totals[0] comes from column 1 and totals[15] from column 16.
        for (std::size_t i = 0; i < g.totals.size(); ++i) g.totals[i] = t.get_float(i + 1, r);
        tiers.push_back(std::move(g));
    }
    return tiers;
}

namespace {

std::optional<CsvTable> load(TableChecker& ck, const std::filesystem::path& file) {
    auto t = ck.cell([&] { return CsvTable::load(file); });
    if (t) ck.text_hygiene(*t);
    return t;
}

void check_gear(TableChecker& ck, const CsvTable& t) {
    if (!ck.require_columns(t, 1 + bot_tables::forge_values) || !ck.require_rows(t, 1, "one tier a line")) return;
    std::set<std::string> names;
    for (std::size_t r = 0; r < t.rows(); ++r) {
        const std::string& name = t.get(0, r);
        if (name.empty()) ck.add(t.error_at(0, r, "a tier needs a name"));
        else if (!names.insert(name).second) ck.add(t.error_at(0, r, "tier '" + name + "' is named twice"));
        for (std::size_t c = 1; c <= bot_tables::forge_values; ++c) {
            const auto v = ck.cell([&] { return t.get_float(c, r); });
            if (v && *v < 0) ck.add(t.error_at(c, r, "a forge total cannot be negative"));
        }
    }
    // When every name is blank the set is empty and this error is left out, since each row already
    // has its own.
    if (!names.empty() && !names.count("starter"))
        ck.add(TableError(t.file_name(), 0, 0, "no 'starter' tier (the simulator's default)"));
}

bool is_skill(int s) {
    // Both ranges exclude their upper end: 8 and 109 pass, while 9, 99 and 110 do not.
    return (s >= 0 && s < kestrik_tables::attack_skill_count) ||
           (s >= kestrik_tables::base_skill_first &&
            s < kestrik_tables::base_skill_first + kestrik_tables::base_skill_count);
}

void check_weights(TableChecker& ck, const CsvTable& t) {
    if (!ck.require_columns(t, 2) || !ck.require_rows(t, 1, "one skill a line")) return;
    std::set<int> seen;
    for (std::size_t r = 0; r < t.rows(); ++r) {
        if (t.get(0, r).empty() && t.get(1, r).empty()) {
            ck.warn(t.error_at(0, r, "an empty line"));
            continue;
        }
        if (const auto s = ck.cell([&] { return t.get_int(0, r); })) {
            // An unknown skill never enters the set, so its repeats are reported as unknown, not
            // as weighed twice.
            if (!is_skill(*s)) ck.add(t.error_at(0, r, "no skill " + std::to_string(*s) + " (0 to 8, 100 to 109)"));
            else if (!seen.insert(*s).second) ck.add(t.error_at(0, r, "skill " + std::to_string(*s) + " weighed twice"));
        }
        // The weight is checked even when the skill cell was bad, so one row can report two
        // errors.
        const auto w = ck.cell([&] { return t.get_float(1, r); });
        if (w && *w < 0) ck.add(t.error_at(1, r, "a weight cannot be negative"));
    }
}

}  // namespace

std::vector<TableError> validate_bot_tables(const std::filesystem::path& dir, std::vector<TableError>* warnings) {
    std::vector<TableError> errors;
    TableChecker ck(errors, warnings);
    if (const auto t = load(ck, dir / bot_tables::gear_file())) check_gear(ck, *t);
    if (const auto t = load(ck, dir / bot_tables::weights_file())) check_weights(ck, *t);
    return errors;
}
