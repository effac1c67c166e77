// tablecheck [DIR]: checks the survival game's nine tables in both languages and prints every
// problem as file:line:col: message. DIR is a content directory (holding tables/kestrik) or the
// table directory itself; without it the shipped content is checked.
#include "Kestrik/data/TableCheck.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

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
    if (fs::is_directory(dir / "tables" / "kestrik", ec)) dir = dir / "tables" / "kestrik";

    // The two languages share seven files; report each problem once.
    std::set<std::string> seen;
    for (bool english : {false, true}) {
        for (const TableError& e : validate_kestrik_tables(dir, english)) {
            if (seen.insert(e.what()).second) std::printf("%s\n", e.what());
        }
    }
    if (!seen.empty()) {
        std::printf("%zu problem%s in %s\n", seen.size(), seen.size() == 1 ? "" : "s", dir.string().c_str());
        return 1;
    }
    std::printf("tables ok (%zu files)\n", kestrik_tables::files(false).size());
    return 0;
}
