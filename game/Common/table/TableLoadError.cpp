#include "Common/table/TableLoadError.h"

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
