/*
 * Joins all collected table errors into one exception, whose text is built once, at construction.
 */
#include "Common/table/TableLoadError.h"

#include "engine/Log.h"

// The base class is initialised first, so report reads the errors before the move empties them.
TableLoadError::TableLoadError(std::vector<TableError> errors)
    : std::runtime_error(report(errors)), errors_(std::move(errors)) {}

std::string TableLoadError::report(const std::vector<TableError>& errors) {
    std::string out = "the game's tables are broken:";
    for (const TableError& e : errors) {
        out += "\n  ";
        out += e.what();
    }
    return out;
}

void TableLoadError::raise_if_any(std::vector<TableError> errors, const std::vector<TableError>& warnings) {
    // Warnings are logged even when errors follow, and alone they never throw.
    for (const TableError& w : warnings) engine::log_warn("warning: ", w.what());
    if (errors.empty()) return;
    for (const TableError& e : errors) engine::log_error(e.what());
    throw TableLoadError(std::move(errors));
}
