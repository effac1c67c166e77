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

    /// A loader's last word on a set of tables: logs every warning, and with any error logs them
    /// all and throws a TableLoadError holding them.
    static void raise_if_any(std::vector<TableError> errors, const std::vector<TableError>& warnings);

private:
    static std::string report(const std::vector<TableError>& errors);
    std::vector<TableError> errors_;
};
