/*
 * Loads the forge's tables for one language, checks their shape and cells, and compares the
 * numbers of the two languages. A file that fails to load leaves an empty table behind, so the set
 * can still go through every check. Each check function settles the row and column counts first
 * and returns early when they fall short, so the cell loops stay inside the table. equip_value is
 * checked first because its type count decides how many lines equip_name needs. The directory
 * overload runs the whole sequence for both languages and filters out repeated reports.
 */
#include "Brandor/Manager/ForgeTableCheck.h"

#include "Common/table/TableChecker.h"

#include <cmath>
#include <optional>
#include <set>

namespace brandor_tables {

std::string equip_value_file(bool english) {
    return english ? "equip_value_en.csv" : "equip_value.csv";
}
std::string equip_name_file(bool english) {
    return english ? "equip_name_en.csv" : "equip_name.csv";
}
std::string equip_quality_file(bool english) {
    return english ? "equip_quality_en.csv" : "equip_quality.csv";
}
std::string level_name_file(bool english) {
    return english ? "level_name_en.csv" : "level_name.csv";
}
std::string luzi_file() {
    return "luzi.csv";
}

std::vector<std::string> files(bool english) {
    return {equip_value_file(english), equip_name_file(english), equip_quality_file(english),
            level_name_file(english), luzi_file()};
}

// The cast drops the fraction instead of rounding: 12.5 weighs 1250, while 12.345 scales to about
// 1234.5 and weighs 1234. check_luzi sums these same weights, so this arithmetic has to stay in
// step with the draw's.
int chance_weight(float chance) {
    const float scaled = chance * 100.0f;  // single precision, as the draw computes it
    return static_cast<int>(scaled);
}

}  // namespace brandor_tables

namespace bt = brandor_tables;

namespace {

using Checker = TableChecker;

// ---- equip_value: column 0 type names (row t + 1), row 0 value names, amounts ------------------

int check_equip_value(Checker& ck, const CsvTable& t) {
    ck.text_hygiene(t);
    const bool cols = ck.require_columns(t, 1 + bt::value_count);
    // The column result is stored before the row test so that both shape checks run and can
    // report. On a bad shape the function still returns the types it can count, the rows less the
    // value-name row, so equip_name is checked against that number. The test for zero rows keeps
    // the unsigned subtraction from wrapping.
    if (!ck.require_rows(t, 1 + bt::min_types, "the value names and one line per equipment type") || !cols)
        return t.rows() > 0 ? static_cast<int>(t.rows()) - 1 : 0;
    const std::size_t types = t.rows() - 1;
    for (std::size_t i = 1; i <= bt::value_count; ++i) ck.non_empty(t, i, 0, "value name");
    for (std::size_t r = 1; r <= types; ++r) {
        ck.non_empty(t, 0, r, "type name");
        for (std::size_t i = 1; i <= bt::value_count; ++i) ck.float_at_least(t, i, r, 0, "an amount");
    }
    return static_cast<int>(types);
}

// ---- equip_name: column 1, row 2t + v --------------------------------------------------------

void check_equip_name(Checker& ck, const CsvTable& t, int types) {
    ck.text_hygiene(t);
    // Type t owns rows 2t and 2t + 1, so 4 types need 8 lines and type 3 reads rows 6 and 7. With
    // 0 types nothing is needed and the loop below does not run.
    const std::size_t needed = static_cast<std::size_t>(types) * bt::variant_count;
    if (!ck.require_columns(t, 2) ||
        !ck.require_rows(t, needed, "two names for each of the " + std::to_string(types) + " equipment types"))
        return;
    for (std::size_t r = 0; r < needed; ++r) ck.non_empty(t, 1, r, "equipment name");
}

// ---- equip_quality: row q = name, three multipliers, red, green, blue -------------------------

void check_equip_quality(Checker& ck, const CsvTable& t) {
    ck.text_hygiene(t);
    const bool cols = ck.require_columns(t, 7);
    if (!ck.require_rows(t, bt::quality_count, "one line per quality 0 to 8") || !cols) return;
    // One remembered value per multiplier column. It is empty before quality 0, which also keeps
    // the q - 1 in the message below from going under zero.
    std::optional<float> previous[3];
    for (std::size_t q = 0; q < bt::quality_count; ++q) {
        ck.non_empty(t, 0, q, "quality name");
        for (std::size_t g = 0; g < 3; ++g) {
            auto m = ck.positive(t, 1 + g, q, "a multiplier");
            // A better quality is never weaker: the ladder the draw climbs should climb.
            if (m && previous[g] && *m < *previous[g]) {
                ck.warn(t.error_at(1 + g, q,
                                  "multiplier " + t.get(1 + g, q) + " is below the previous quality's " +
                                      t.get(1 + g, q - 1)));
            }
            // An unreadable cell stores an empty value here, so the next quality is not compared
            // with a number from two lines up.
            previous[g] = m;
        }
        for (std::size_t c = 4; c < 7; ++c) ck.int_in(t, c, q, 0, 255);
    }
}

// ---- level_name: row b = rank name, level label, promotion cost --------------------------------

void check_level_name(Checker& ck, const CsvTable& t) {
    ck.text_hygiene(t);
    const bool cols = ck.require_columns(t, 3);
    if (!ck.require_rows(t, bt::min_stages, "a promotion needs the stage it leads to") || !cols) return;
    for (std::size_t b = 0; b < t.rows(); ++b) {
        ck.non_empty(t, 0, b, "rank name");
        ck.non_empty(t, 1, b, "level label");
        // A stage's label is its first shown level, which the hub counts as stage x 10 + 1: a
        // label off that count means a stage's line is missing, repeated or out of place, and
        // every rank after it would be shown at the wrong level.
        const int first = static_cast<int>(b) * bt::levels_per_stage + 1;
        // An empty label has already gone through non_empty, so only a label with text is parsed
        // as a number. Stage 2, for example, must read 2 * 10 + 1 = 21; a 31 there suggests that
        // the line for stage 2 was left out.
        if (!t.get(1, b).empty()) {
            if (auto label = ck.int_at_least(t, 1, b, 1); label && *label != first) {
                ck.add(t.error_at(1, b,
                                  "level label " + t.get(1, b) + " where stage " + std::to_string(b) +
                                      " begins at level " + std::to_string(first) +
                                      ": a stage's line is missing, repeated or out of place"));
            }
        }
        // Every stage but the last can be left by paying its cost; the last line is the top and
        // its cost is only shown.
        ck.int_at_least(t, 2, b, b + 1 < t.rows() ? 1 : 0);
    }
}

// ---- luzi: column L + 1 = cost (row 0), chance of quality q (row q + 1) -------------------------

void check_luzi(Checker& ck, const CsvTable& t) {
    ck.text_hygiene(t);
    const bool cols = ck.require_columns(t, 1 + bt::luzi_levels);
    if (!ck.require_rows(t, 1 + bt::quality_count, "the cost and one chance per quality") || !cols) return;
    // Each furnace level is one column and is judged by itself, so a bad level does not hide
    // faults in the next one. Level index 0 reads column 1 and is called level 1 in the messages.
    for (std::size_t L = 0; L < bt::luzi_levels; ++L) {
        const std::size_t c = L + 1;
        if (L + 1 < bt::luzi_levels) ck.int_at_least(t, c, 0, 1);  // the top level's cost is never read
        int total = 0;
        // readable turns false when a chance cell fails to parse, which makes the column's sum
        // meaningless. any records whether at least one quality can be drawn at all.
        bool readable = true, any = false;
        for (std::size_t q = 0; q < bt::quality_count; ++q) {
            const std::size_t r = q + 1;
            auto chance = ck.float_at_least(t, c, r, 0, "a chance");
            if (!chance) {
                readable = false;
                continue;
            }
            const int w = bt::chance_weight(*chance);
            const float scaled = *chance * 100.0f;
            const float nearest = std::round(scaled);
            // The tolerance separates float noise from real extra digits. 12.345 scales to about
            // 1234.5, half a unit from the nearest whole number, and is reported here; a value
            // within 0.001 of a whole number goes on to the next test.
            if (std::fabs(scaled - nearest) > 1e-3f) {
                ck.add(t.error_at(c, r,
                                  "chance " + t.get(c, r) + " is finer than one hundredth; the draw weighs it " +
                                      std::to_string(w) + " / 10000"));
            } else if (static_cast<int>(nearest) != w) {
                // The scaled value sits just under a whole number, so truncation takes one off: a
                // scaled 28.99999 is nearest to 29 but weighs 28.
                ck.add(t.error_at(c, r,
                                  "chance " + t.get(c, r) + " loses a hundredth in single precision; the draw "
                                  "weighs it " + std::to_string(w) + " / 10000"));
            }
            // The truncated weight is summed, even for a cell just reported, so the total is the
            // one the draw would get.
            total += w;
            any = any || w >= 1;
        }
        if (!readable) continue;
        // Chances are not negative here, so with no weight of 1 or more the total is 0 as well.
        // Testing this first gives the clearer message, and only one of the two.
        if (!any) {
            ck.add(t.error_at(c, 1, "furnace level " + std::to_string(L + 1) + " has no chance of 0.01 or more"));
        } else if (total != bt::chance_total_weight) {
            // The fault belongs to the whole column, so it is pinned to the first chance row. The
            // total is printed from integers to keep both decimals: 9905 gives 99, then 0, then 5,
            // which reads 99.05.
            ck.add(t.error_at(c, 1,
                              "the chances of furnace level " + std::to_string(L + 1) + " add up to " +
                                  std::to_string(total / 100) + "." + std::to_string(total % 100 / 10) +
                                  std::to_string(total % 10) + ", not 100"));
        }
    }
}

// Both languages must hold the same numbers; a cell that differs is reported in the English file.
void compare_cells(Checker& ck, const CsvTable& zh, const CsvTable& en, std::size_t first_col, std::size_t last_col,
                   std::size_t first_row) {
    // With different shapes the cells cannot be paired, so one report replaces a long run of false
    // differences. The loops below take their bounds from zh alone and rely on this test to stay
    // inside en.
    if (zh.columns() != en.columns() || zh.rows() != en.rows()) {
        ck.add(TableError(en.file_name(), 1, 1,
                          std::to_string(en.columns()) + " columns and " + std::to_string(en.rows()) +
                              " data lines where " + zh.file_name() + " has " + std::to_string(zh.columns()) +
                              " and " + std::to_string(zh.rows())));
        return;
    }
    for (std::size_t r = first_row; r < zh.rows(); ++r) {
        for (std::size_t c = first_col; c <= last_col && c < zh.columns(); ++c) {
            // Cells are compared as text, so 1 and 1.0 count as different even though they parse
            // to the same number.
            if (zh.get(c, r) != en.get(c, r)) {
                ck.add(en.error_at(c, r, "\"" + en.get(c, r) + "\" where " + zh.file_name() + " has \"" +
                                             zh.get(c, r) + "\""));
            }
        }
    }
}

}  // namespace

BrandorTableSet load_brandor_tables(const std::filesystem::path& dir, bool english, std::vector<TableError>& errors) {
    BrandorTableSet set;
    auto load = [&](const std::string& name, CsvTable& into) {
        // Each file has its own try, so one that fails does not keep the others from loading.
        try {
            into = CsvTable::load(dir / name);
        } catch (const TableError& e) {
            errors.push_back(e);
            into = CsvTable::parse("", name);  // empty, but named for later reports
        }
    };
    load(bt::equip_value_file(english), set.equip_value);
    load(bt::equip_name_file(english), set.equip_name);
    load(bt::equip_quality_file(english), set.equip_quality);
    load(bt::level_name_file(english), set.level_name);
    load(bt::luzi_file(), set.luzi);
    return set;
}

std::vector<TableError> validate_brandor_tables(const BrandorTableSet& tables, std::vector<TableError>* warnings) {
    std::vector<TableError> errors;
    Checker ck(errors, warnings);
    const int types = check_equip_value(ck, tables.equip_value);
    check_equip_name(ck, tables.equip_name, types);
    check_equip_quality(ck, tables.equip_quality);
    check_level_name(ck, tables.level_name);
    check_luzi(ck, tables.luzi);
    return errors;
}

std::vector<TableError> compare_brandor_languages(const BrandorTableSet& chinese, const BrandorTableSet& english) {
    std::vector<TableError> errors;
    Checker ck(errors, nullptr);
    // Column 0 and row 0 hold names, which may differ between languages, so the comparison starts
    // at column 1, row 1.
    compare_cells(ck, chinese.equip_value, english.equip_value, 1, bt::value_count, 1);
    compare_cells(ck, chinese.equip_name, english.equip_name, 2, 1, 0);  // counts only
    compare_cells(ck, chinese.equip_quality, english.equip_quality, 1, 6, 0);
    // Only the promotion cost is compared; the rank names are free to differ, and the level labels
    // are held to their count by check_level_name in each language.
    compare_cells(ck, chinese.level_name, english.level_name, 2, 2, 0);
    return errors;
}

std::vector<TableError> validate_brandor_tables(const std::filesystem::path& dir, std::vector<TableError>* warnings) {
    std::vector<TableError> out, found_warnings;
    std::set<std::string> seen, failed;
    auto keep = [&](std::vector<TableError> found, std::vector<TableError>& into) {
        for (auto& e : found) {
            if (failed.count(e.file())) continue;  // a file that did not load is reported once
            // Both language sets load the same luzi file, so its faults are found twice with the
            // same text; seen lets only the first through.
            if (seen.insert(e.what()).second) into.push_back(std::move(e));
        }
    };
    BrandorTableSet sets[2];
    for (bool english : {false, true}) {
        std::vector<TableError> load_errors, language_warnings;
        // The bool serves as the index: sets[0] is Chinese and sets[1] is English.
        sets[english] = load_brandor_tables(dir, english, load_errors);
        keep(load_errors, out);
        for (const auto& e : load_errors) failed.insert(e.file());
        keep(validate_brandor_tables(sets[english], &language_warnings), out);
        keep(std::move(language_warnings), found_warnings);
    }
    // A pair is compared only when both files read: a broken cell is reported once.
    std::set<std::string> broken = failed;
    // out holds errors only, so a file with nothing but warnings is still compared.
    for (const auto& e : out) broken.insert(e.file());
    std::vector<TableError> differences;
    for (auto& e : compare_brandor_languages(sets[0], sets[1])) {
        // Differences carry the English file's name; cutting its last 7 characters turns
        // equip_name_en.csv into equip_name.csv.
        const std::string zh_file = e.file().substr(0, e.file().size() - 7) + ".csv";  // "_en.csv"
        if (!broken.count(e.file()) && !broken.count(zh_file)) differences.push_back(std::move(e));
    }
    keep(std::move(differences), found_warnings);
    if (warnings) {
        for (auto& w : found_warnings) warnings->push_back(std::move(w));
    }
    return out;
}
