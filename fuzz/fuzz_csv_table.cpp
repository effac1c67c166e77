// The table reader on any bytes: it either builds a table whose cells give back the text, or
// throws a TableError that points at a data line with too few fields. Cell readers either return
// a value that is what the cell says or throw a TableError; nothing else escapes. Parsing holds
// memory in proportion to the text, whatever its header says.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AllocationMeter.h"
#include "Common/table/CsvTable.h"
#include "FuzzCheck.h"

namespace {

// Generous: a cell costs a string and a view, and a file can be all commas.
constexpr std::size_t kBytesPerInputByte = 256;
constexpr std::size_t kFixedBytes = 1 << 20;

// The harness's own splitter; its comparisons are left out of coverage so that they do not
// steer the fuzzer.
__attribute__((no_sanitize("coverage"))) std::vector<std::string_view> split_on(std::string_view text,
                                                                               std::string_view sep) {
    std::vector<std::string_view> out;
    for (std::size_t start = 0;;) {
        const std::size_t at = text.find(sep, start);
        out.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return out;
        start = at + sep.size();
    }
}

bool is_decimal_integer(std::string_view s) {
    if (!s.empty() && s[0] == '-') s.remove_prefix(1);
    if (s.empty()) return false;
    for (char ch : s)
        if (ch < '0' || ch > '9') return false;
    return true;
}

void check_cell_readers(const CsvTable& t, std::size_t c, std::size_t r) {
    const std::string& cell = t.get(c, r);
    try {
        (void)t.get_int(c, r);
        FUZZ_CHECK(is_decimal_integer(cell));
    } catch (const TableError& e) {
        FUZZ_CHECK(e.line() == CsvTable::line_of_row(r) && e.column() == static_cast<int>(c) + 1);
    }
    try {
        const float f = t.get_float(c, r);
        FUZZ_CHECK(std::isfinite(f));
    } catch (const TableError& e) {
        FUZZ_CHECK(e.line() == CsvTable::line_of_row(r));
    }
    try {
        (void)t.get_int_pair(c, r);
        const std::size_t bar = cell.find('|');
        FUZZ_CHECK(bar != std::string::npos && cell.find('|', bar + 1) == std::string::npos);
        FUZZ_CHECK(is_decimal_integer(std::string_view(cell).substr(0, bar)));
        FUZZ_CHECK(is_decimal_integer(std::string_view(cell).substr(bar + 1)));
    } catch (const TableError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string_view> lines = split_on(text, "\r\n");
    const std::size_t header_fields = split_on(lines[0], ",").size();

    CsvTable t;
    std::optional<AllocationMeter> meter(std::in_place);
    auto check_memory = [&] {
        const std::size_t peak = meter->peak();
        meter.reset();
        if (peak > kFixedBytes + kBytesPerInputByte * size)
            std::fprintf(stderr, "parsing %zu bytes held %zu bytes at once\n", size, peak);
        FUZZ_CHECK(peak <= kFixedBytes + kBytesPerInputByte * size);
    };
    try {
        t = CsvTable::parse(text, "fuzz.csv");
        check_memory();
    } catch (const TableError& e) {
        check_memory();
        // The report names a data line (editor line 3 or later) that is short of fields.
        FUZZ_CHECK(e.file() == "fuzz.csv");
        FUZZ_CHECK(e.line() >= 3 && static_cast<std::size_t>(e.line()) <= lines.size());
        const std::size_t got = split_on(lines[static_cast<std::size_t>(e.line()) - 1], ",").size();
        FUZZ_CHECK(got < header_fields);
        FUZZ_CHECK(e.column() == static_cast<int>(got) + 1);
        return 0;
    }

    FUZZ_CHECK(t.columns() == header_fields);
    FUZZ_CHECK(t.rows() == (lines.size() > 2 ? lines.size() - 2 : 0));
    FUZZ_CHECK(t.header(0) == lines[0]);
    FUZZ_CHECK(t.header(1) == (lines.size() > 1 ? lines[1] : std::string_view()));
    for (std::size_t c = 0; c < t.columns(); ++c) FUZZ_CHECK(t.column(c).size() == t.rows());

    // The number readers throw on most fuzzed cells, and a throw is slow: read about 32 cells of
    // each table, spread over it, a different set for each length.
    const std::size_t stride = std::max<std::size_t>(1, t.rows() * t.columns() / 32);
    std::size_t cell_no = size % stride;
    for (std::size_t r = 0; r < t.rows(); ++r) {
        const std::vector<std::string_view> fields = split_on(lines[r + 2], ",");
        FUZZ_CHECK(t.field_count(r) == fields.size() && fields.size() >= t.columns());
        for (std::size_t c = 0; c < t.columns(); ++c, ++cell_no) {
            FUZZ_CHECK(t.get(c, r) == fields[c]);
            if (cell_no % stride == 0) check_cell_readers(t, c, r);
        }
    }
    // Cells that do not exist are reported, not read.
    try {
        (void)t.get(t.columns(), 0);
        FUZZ_CHECK(false);
    } catch (const TableError&) {
    }
    try {
        (void)t.get(0, t.rows());
        FUZZ_CHECK(false);
    } catch (const TableError&) {
    }
    return 0;
}
