/*
 * Turns comma-separated text into a table stored column by column, with two header lines ahead of
 * the data lines. parse splits and checks the text once, and load feeds it from a file. Cells stay
 * strings; the typed getters convert on each call, after get has checked the position through
 * require. Failures are thrown as a TableError with the file name and, where known, a line and
 * column counted from 1.
 */
#include "Common/table/CsvTable.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "engine/Compat.h"

namespace {

std::string format_report(const std::string& file, int line, int column, const std::string& message) {
    std::string out = file;
    if (line > 0) {
        out += ':' + std::to_string(line);
        if (column > 0) out += ':' + std::to_string(column);
    }
    out += ": ";
    out += message;
    return out;
}

// Quotes a cell for a report, making invisible trouble-makers (a stray '\r', a tab) visible.
std::string quote_cell(std::string_view text) {
    std::string out = "\"";
    for (char ch : text) {
        switch (ch) {
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '"':
                out += "\\\"";
                break;
            default:
                out += ch;
        }
    }
    out += '"';
    return out;
}

// Returns at least one part, even for empty text, and keeps empty parts: "a,,b" gives three. The
// parts are views into text and must not outlive it. The separator must not be empty, or start
// would not advance.
std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

}  // namespace

// The base is built before the members, so the report is formatted while file and message still
// hold their text; the members then move from them.
TableError::TableError(std::string file, int line, int column, std::string message)
    : std::runtime_error(format_report(file, line, column, message)),
      file_(std::move(file)),
      line_(line),
      column_(column),
      message_(std::move(message)) {}

// from_chars skips no spaces and takes no plus sign, and the ptr test refuses leftovers, so "+12",
// " 12" and "12a" all fail. out may change even then: "12a" writes 12 before false is returned.
bool parse_table_int(std::string_view text, int& out) {
    if (text.empty()) return false;
    const char* first = text.data();
    const char* last = first + text.size();
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last;
}

bool parse_table_float(std::string_view text, float& out) {
    if (text.empty()) return false;
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars also takes "inf" and "nan"; no table value means either.
    auto [ptr, ec] = engine::from_chars(first, last, out);
    return ec == std::errc() && ptr == last && std::isfinite(out);
}

CsvTable CsvTable::parse(std::string_view text, std::string file_name) {
    CsvTable table;
    table.file_name_ = std::move(file_name);

    const std::vector<std::string_view> lines = split(text, "\r\n");
    // split gives at least one line, so lines[0] exists even for empty text. The first header line
    // alone fixes the number of columns.
    const std::size_t column_count = split(lines[0], ",").size();
    table.cells_.assign(column_count, {});
    table.headers_[0] = std::string(lines[0]);
    if (lines.size() > 1) table.headers_[1] = std::string(lines[1]);
    if (lines.size() <= 2) return table;

    // Every line is checked before anything is reserved: the header alone may claim far more
    // cells than the text holds (30000 fields over 15000 empty lines is 60 KB of text asking for
    // 14 GB). Once each data line holds its C fields, C x rows is bounded by the text's length.
    const std::size_t row_count = lines.size() - 2;
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const std::size_t fields =
            static_cast<std::size_t>(std::count(lines[i].begin(), lines[i].end(), ',')) + 1;
        // Longer lines pass, since the copy below reads just the first column_count fields.
        if (fields < column_count) {
            std::ostringstream msg;
            msg << "expected " << column_count << " fields as in the first line, got " << fields;
            if (lines[i].empty()) msg << " (an empty line; the file must not end with a line break)";
            throw TableError(table.file_name_, static_cast<int>(i) + 1, static_cast<int>(fields) + 1, msg.str());
        }
    }
    for (auto& col : table.cells_) col.reserve(row_count);
    table.field_counts_.reserve(row_count);
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const std::vector<std::string_view> fields = split(lines[i], ",");
        // Cells are copied into strings, so the table does not depend on text after parse returns.
        for (std::size_t c = 0; c < column_count; ++c) table.cells_[c].emplace_back(fields[c]);
        // Records the real width, including extra fields that were not kept as cells.
        table.field_counts_.push_back(fields.size());
    }
    table.rows_ = row_count;
    return table;
}

CsvTable CsvTable::load(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    // Binary mode keeps "\r\n" intact on every platform, and parse needs it to find the line ends.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw TableError(name, 0, 0, "cannot open " + path.string());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw TableError(name, 0, 0, "cannot read " + path.string());
    return parse(text, name);
}

TableError CsvTable::error_at(std::size_t col, std::size_t row, std::string message) const {
    return TableError(file_name_, line_of_row(row), static_cast<int>(col) + 1, std::move(message));
}

void CsvTable::require(std::size_t col, std::size_t row) const {
    // The column is tested first, so a position wrong in both ways is reported as a missing
    // column.
    if (col >= columns()) {
        throw error_at(col, row,
                       "missing column " + std::to_string(col + 1) + ": the table has " +
                           std::to_string(columns()) + " columns");
    }
    if (row >= rows_) {
        throw error_at(col, row,
                       "missing data line " + std::to_string(line_of_row(row)) + ": the table has " +
                           std::to_string(rows_) + " data lines");
    }
}

const std::string& CsvTable::get(std::size_t col, std::size_t row) const {
    require(col, row);
    return cells_[col][row];
}

const std::vector<std::string>& CsvTable::column(std::size_t col) const {
    if (col >= columns()) {
        throw error_at(col, 0,
                       "missing column " + std::to_string(col + 1) + ": the table has " +
                           std::to_string(columns()) + " columns");
    }
    return cells_[col];
}

int CsvTable::get_int(std::size_t col, std::size_t row) const {
    const std::string& text = get(col, row);
    int value = 0;
    if (!parse_table_int(text, value))
        throw error_at(col, row, "expected an integer, got " + quote_cell(text));
    return value;
}

float CsvTable::get_float(std::size_t col, std::size_t row) const {
    const std::string& text = get(col, row);
    float value = 0;
    if (!parse_table_float(text, value))
        throw error_at(col, row, "expected a number, got " + quote_cell(text));
    return value;
}

std::pair<int, int> CsvTable::get_int_pair(std::size_t col, std::size_t row) const {
    const std::string& text = get(col, row);
    const std::size_t bar = text.find('|');
    std::pair<int, int> value{0, 0};
    // The order matters: substr(bar + 1) is reached only once a bar was found. Exactly one bar is
    // allowed, with an integer on each side: "3|12" gives 3 and 12, while "3", "3|" and "1|2|3"
    // are refused.
    if (bar == std::string::npos || text.find('|', bar + 1) != std::string::npos ||
        !parse_table_int(std::string_view(text).substr(0, bar), value.first) ||
        !parse_table_int(std::string_view(text).substr(bar + 1), value.second)) {
        throw error_at(col, row, "expected two integers joined by \"|\", got " + quote_cell(text));
    }
    return value;
}
