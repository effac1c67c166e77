#pragma once
// The cell checks both games' table checks are made of. Every check of one cell is wrapped so
// that one bad cell does not hide the next. What a reader cannot read is an error; what the text
// format accepts and the game reads without failing (a stray line feed, a dropped field, an empty
// name) is a warning.
#include <optional>
#include <string>
#include <vector>

#include "Common/table/CsvTable.h"
#include "Common/table/TableLoadError.h"

// Collects errors and warnings; every check of one cell is wrapped so that one bad cell does not
// hide the next.
class TableChecker {
public:
    TableChecker(std::vector<TableError>& errors, std::vector<TableError>* warnings)
        : errors_(errors), warnings_(warnings) {}

    void add(TableError error) { errors_.push_back(std::move(error)); }
    void warn(TableError warning) {
        if (warnings_) warnings_->push_back(std::move(warning));
    }

    template <class F>
    auto cell(F&& f) -> std::optional<decltype(f())> {
        try {
            return f();
        } catch (const TableError& e) {
            errors_.push_back(e);
            return std::nullopt;
        }
    }

    // Line-break characters and dropped fields are almost always a file saved with the wrong line
    // ends or a comma typed inside a text. The format reads them (a lone LF or CR is part of its
    // field, extra fields are dropped), so they are warnings; a reader that then fails on such a
    // cell reports its own error.
    void text_hygiene(const CsvTable& t) {
        for (std::size_t h = 0; h < 2; ++h) {
            const std::string& line = t.header(h);
            if (line.find_first_of("\r\n") != std::string::npos) {
                warn(TableError(t.file_name(), static_cast<int>(h) + 1, 1,
                                "a line break that is not CR LF; every line must end with CR LF"));
                return;  // the rest of the file is one line: the missing lines are reported as errors
            }
        }
        for (std::size_t r = 0; r < t.rows(); ++r) {
            if (t.field_count(r) > t.columns()) {
                warn(t.error_at(t.columns(), r,
                                std::to_string(t.field_count(r)) + " fields where the first line has " +
                                    std::to_string(t.columns()) +
                                    " (a comma inside a text?); the extra fields are dropped"));
            }
            for (std::size_t c = 0; c < t.columns(); ++c) {
                const std::string& cell = t.get(c, r);
                if (cell.find('\n') != std::string::npos) {
                    warn(t.error_at(c, r, "a lone line feed inside a field, where it stays; lines end with CR LF"));
                } else if (cell.find('\r') != std::string::npos) {
                    warn(t.error_at(c, r,
                                    "a lone carriage return inside a field, where it stays; lines end with CR LF"));
                }
            }
        }
    }

    bool require_columns(const CsvTable& t, std::size_t n) {
        if (t.columns() >= n) return true;
        add(TableError(t.file_name(), 1, static_cast<int>(t.columns()) + 1,
                       "needs at least " + std::to_string(n) + " columns, the first line has " +
                           std::to_string(t.columns())));
        return false;
    }

    /// `what_for` (optional) says what the lines are for, in the message.
    bool require_rows(const CsvTable& t, std::size_t n, const std::string& what_for = {}) {
        if (t.rows() >= n) return true;
        std::string why = "needs at least " + std::to_string(n) + " data lines" +
                          (what_for.empty() ? "" : " (" + what_for + ")") + ", has " + std::to_string(t.rows());
        if (t.header(0).find('\n') != std::string::npos)
            why += " (its lines end with a lone LF, so it is all one line; lines end with CR LF)";
        add(TableError(t.file_name(), CsvTable::line_of_row(t.rows()), 1, why));
        return false;
    }

    std::optional<int> int_at_least(const CsvTable& t, std::size_t c, std::size_t r, int low) {
        auto v = cell([&] { return t.get_int(c, r); });
        if (v && *v < low) {
            add(t.error_at(c, r, "expected at least " + std::to_string(low) + ", got " + std::to_string(*v)));
            return std::nullopt;
        }
        return v;
    }

    std::optional<int> int_in(const CsvTable& t, std::size_t c, std::size_t r, int low, int high) {
        auto v = cell([&] { return t.get_int(c, r); });
        if (v && (*v < low || *v > high)) {
            add(t.error_at(c, r,
                           "expected " + std::to_string(low) + " to " + std::to_string(high) + ", got " +
                               std::to_string(*v)));
            return std::nullopt;
        }
        return v;
    }

    /// `what` (optional) names the cell in the message.
    std::optional<float> positive(const CsvTable& t, std::size_t c, std::size_t r, const char* what = nullptr) {
        auto v = cell([&] { return t.get_float(c, r); });
        if (v && !(*v > 0)) {
            add(t.error_at(c, r, (what ? std::string(what) + " must be above 0" : std::string("expected a number above 0")) +
                                     ", got " + t.get(c, r)));
            return std::nullopt;
        }
        return v;
    }

    std::optional<float> float_at_least(const CsvTable& t, std::size_t c, std::size_t r, float low,
                                        const char* what) {
        auto v = cell([&] { return t.get_float(c, r); });
        if (v && *v < low) {
            add(t.error_at(c, r, std::string(what) + " must not be below " + std::to_string(low) + ", got " +
                                     t.get(c, r)));
            return std::nullopt;
        }
        return v;
    }

    void non_empty(const CsvTable& t, std::size_t c, std::size_t r, const char* what) {
        if (t.has(c, r) && t.get(c, r).empty()) warn(t.error_at(c, r, std::string("empty ") + what));
    }

private:
    std::vector<TableError>& errors_;
    std::vector<TableError>* warnings_;
};
