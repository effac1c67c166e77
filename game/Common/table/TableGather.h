#pragma once
// Reads and parses a set of tables while keeping every problem: a file that cannot be read or a
// text that does not parse becomes one error (file, line, column) and an empty table, so that
// one pass names every broken table at once. The set's own checks run after, on the whole set.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Common/TextAsset.h"
#include "Common/table/CsvTable.h"

class TableGather {
public:
    /// Collects into `errors`, which the caller owns and reports.
    explicit TableGather(std::vector<TableError>& errors) : errors_(errors) {}

    /// Reads dir/file into `asset`; an unreadable file leaves it empty and records an error.
    void read(TextAsset& asset, const std::filesystem::path& dir, const std::string& file);
    /// Parses `asset` into `out`; a parse error leaves `out` empty and is recorded.
    void parse(CsvTable& out, const TextAsset& asset);

    /// For a set read again while the game runs (a change of language): true when `errors` is
    /// empty, so the new tables can be used; otherwise logs each error under `who` and that the
    /// `what` tables read before stay, and returns false.
    static bool usable_again(const std::vector<TableError>& errors, std::string_view who, std::string_view what);

private:
    std::vector<TableError>& errors_;
};
