#pragma once
// Start-up stops with this when a table cannot be read or does not fit its layout. what() lists
// every problem, one "file:line:column: message" a line; the app prints it and exits.
#include <stdexcept>
#include <string>
#include <vector>

#include "Common/table/CsvTable.h"

class TableLoadError : public std::runtime_error {
public:
    explicit TableLoadError(std::vector<TableError> errors);

    const std::vector<TableError>& errors() const { return errors_; }

private:
    static std::string report(const std::vector<TableError>& errors);
    std::vector<TableError> errors_;
};
