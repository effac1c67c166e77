#pragma once
// The comma-separated tables that carry the game's tuning data.
//
// Text format (shared by every table of both games):
//   - lines end with "\r\n" and with nothing else: a lone '\n' or '\r' stays inside a field;
//   - fields are split on ','; there is no quoting, no escaping and no trimming;
//   - text lines 0 and 1 are headers; line 0 fixes the column count, nothing else of them is read;
//   - every later line is a data line (data line r is text line r + 2); it must hold at least as
//     many fields as line 0, extra fields are dropped;
//   - empty lines are data lines too, so the files end without a final line break.
//
// Cells are kept as text, by column (`cell(c, r)` is field c of data line r), and parsed when a
// reader asks for them. Number cells must hold a number and nothing else: " 5", "5 " or "5\r" are
// errors, since nothing is trimmed. Every failure is a TableError that names the file, the line as
// an editor shows it (1-based) and the field (1-based).
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TableError : public std::runtime_error {
public:
    /// `line` and `column` are 1-based; 0 means "the file as a whole" (e.g. it cannot be read).
    TableError(std::string file, int line, int column, std::string message);

    const std::string& file() const { return file_; }
    int line() const { return line_; }
    int column() const { return column_; }
    /// The message without the location.
    const std::string& message() const { return message_; }
    // what() (inherited) gives the whole report: "file:line:col: message", or "file: message".

private:
    std::string file_;
    int line_;
    int column_;
    std::string message_;
};

class CsvTable {
public:
    CsvTable() = default;

    /// Parses one table. `file_name` is used in error reports only. Throws TableError when a data
    /// line has fewer fields than header line 0.
    static CsvTable parse(std::string_view text, std::string file_name);
    /// Reads the file's bytes and parses them; the report name is the file's name without its
    /// directory. Throws TableError when the file cannot be read or does not fit the layout.
    static CsvTable load(const std::filesystem::path& path);

    const std::string& file_name() const { return file_name_; }
    /// Number of columns (fields of header line 0); at least 1 for any parsed text.
    std::size_t columns() const { return cells_.size(); }
    /// Number of data lines.
    std::size_t rows() const { return rows_; }
    bool has(std::size_t col, std::size_t row) const { return col < columns() && row < rows_; }
    /// Header line 0 or 1 as written (empty when the text has fewer lines).
    const std::string& header(std::size_t index) const { return headers_[index < 2 ? index : 1]; }
    /// How many fields data line `row` had in the text; more than columns() means some were dropped.
    std::size_t field_count(std::size_t row) const { return row < rows_ ? field_counts_[row] : 0; }

    /// The raw text of a cell. Throws TableError when the cell does not exist.
    const std::string& get(std::size_t col, std::size_t row) const;
    /// The cell as a decimal integer (optional '-', digits, nothing else).
    int get_int(std::size_t col, std::size_t row) const;
    /// The cell as a finite decimal number ("3", "-0.5", "2.25", "1e3").
    float get_float(std::size_t col, std::size_t row) const;
    /// The cell as two integers joined by one '|', as in "3|20".
    std::pair<int, int> get_int_pair(std::size_t col, std::size_t row) const;

    /// A whole column, `table[col]`, indexed by data line.
    const std::vector<std::string>& column(std::size_t col) const;

    /// An error located at a cell, for readers that check a value's meaning ("kind 14 has no
    /// row"). The cell need not exist: the location is where it would be.
    TableError error_at(std::size_t col, std::size_t row, std::string message) const;
    /// Editor line (1-based) of data line `row`.
    static int line_of_row(std::size_t row) { return static_cast<int>(row) + 3; }

private:
    void require(std::size_t col, std::size_t row) const;

    std::string file_name_;
    std::vector<std::vector<std::string>> cells_;  // cells_[column][data line]
    std::size_t rows_ = 0;
    std::string headers_[2];
    std::vector<std::size_t> field_counts_;
};

/// Parse helpers shared with readers that split cells themselves; false when `text` is not
/// exactly one number.
bool parse_table_int(std::string_view text, int& out);
bool parse_table_float(std::string_view text, float& out);
