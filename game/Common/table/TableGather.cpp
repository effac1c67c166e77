/*
 * A failed read or parse becomes an entry in the shared error list, so the caller can go on to the
 * next table.
 */
#include "Common/table/TableGather.h"

#include <exception>

#include "engine/Log.h"

void TableGather::read(TextAsset& asset, const std::filesystem::path& dir, const std::string& file) {
    try {
        asset = TextAsset::load(dir / file);
    } catch (const std::exception&) {
        // The empty text still parses, to a table without data lines, so parse adds no second
        // error.
        asset = TextAsset{file, {}};
        errors_.emplace_back((dir / file).string(), 0, 0, "cannot be read");
    }
}

void TableGather::parse(CsvTable& out, const TextAsset& asset) {
    try {
        out = CsvTable::parse(asset.text, asset.name);
    } catch (const TableError& e) {
        errors_.push_back(e);
        // The throw skips the assignment above, so without this reset out would keep its earlier
        // rows.
        out = CsvTable{};
    }
}

bool TableGather::usable_again(const std::vector<TableError>& errors, std::string_view who, std::string_view what) {
    if (errors.empty()) return true;
    for (const TableError& e : errors) engine::log_error(who, ": ", e.what());
    engine::log_error(who, ": the ", what, " tables of the new language do not pass the check; the ones read before stay");
    return false;
}
