// tablecheck [DIR]: checks the survival game's nine tables and the forge's tables in both
// languages and prints every problem as file:line:col: message, and what is doubtful but playable
// as "warning: file:line:col: message". Exits 1 when there are errors, 0 when there are only
// warnings or nothing. DIR is a content directory
// (holding tables/kestrik and tables/brandor, and the balance runs' gear_tiers.csv and
// bot_weights.csv in tables/) or one game's table directory; without it the
// shipped content is checked.
#include "Brandor/Manager/ForgeTableCheck.h"
#include "Kestrik/bot/BotTables.h"
#include "Kestrik/data/TableCheck.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ContentPaths.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
        std::fprintf(
            stderr,
            "usage: tablecheck [DIR]\n  DIR: a content directory or the directory of the .csv files\n");
        return argc > 2 ? 2 : 0;
    }
    fs::path dir = argc == 2 ? fs::path(argv[1]) : content::content_dir();
    std::error_code ec;
    fs::path forge, balance;
    if (fs::is_directory(dir / "tables" / "brandor", ec)) forge = dir / "tables" / "brandor";
    if (fs::exists(dir / "tables" / bot_tables::gear_file(), ec)) balance = dir / "tables";
    if (fs::is_directory(dir / "tables" / "kestrik", ec)) dir = dir / "tables" / "kestrik";
    const bool forge_only = forge.empty() && fs::exists(dir / brandor_tables::luzi_file(), ec);
    if (forge_only) forge = dir;

    // The two languages share seven files; report each problem once.
    std::set<std::string> seen, warned;
    for (bool english : {false, true}) {
        if (forge_only) break;
        std::vector<TableError> warnings;
        for (const TableError& e : validate_kestrik_tables(dir, english, &warnings)) {
            if (seen.insert(e.what()).second) std::printf("%s\n", e.what());
        }
        for (const TableError& w : warnings) {
            if (warned.insert(w.what()).second) std::printf("warning: %s\n", w.what());
        }
    }
    if (!forge.empty()) {
        std::vector<TableError> warnings;
        for (const TableError& e : validate_brandor_tables(forge, &warnings)) {
            if (seen.insert(e.what()).second) std::printf("%s\n", e.what());
        }
        for (const TableError& w : warnings) {
            if (warned.insert(w.what()).second) std::printf("warning: %s\n", w.what());
        }
    }
    if (!balance.empty()) {  // the balance runs' gear tiers and card weights
        std::vector<TableError> warnings;
        for (const TableError& e : validate_bot_tables(balance, &warnings)) {
            if (seen.insert(e.what()).second) std::printf("%s\n", e.what());
        }
        for (const TableError& w : warnings) {
            if (warned.insert(w.what()).second) std::printf("warning: %s\n", w.what());
        }
    }
    if (!seen.empty()) {
        std::printf("%zu problem%s in %s\n", seen.size(), seen.size() == 1 ? "" : "s", dir.string().c_str());
        return 1;
    }
    const std::size_t files = (forge_only ? 0 : kestrik_tables::files(false).size()) +
                              (forge.empty() ? 0 : brandor_tables::files(false).size()) + (balance.empty() ? 0 : 2);
    if (!warned.empty())
        std::printf("tables ok (%zu files), %zu warning%s\n", files, warned.size(), warned.size() == 1 ? "" : "s");
    else
        std::printf("tables ok (%zu files)\n", files);
    return 0;
}
