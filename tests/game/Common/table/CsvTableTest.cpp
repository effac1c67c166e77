/*
 * Feeds small texts to CsvTable::parse and checks what comes back through the getters, or which
 * TableError is thrown. Two ways of counting meet here: getters take a zero-based column and a
 * zero-based data row, while errors name the text line and field from one. Two header lines come
 * before the data, so data row r is text line r + 3. Most tests loop over a list of cases and
 * trace the case's name or text, so a failure says which one broke.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <new>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Common/table/CsvTable.h"

namespace fs = std::filesystem;

namespace {

// ---- text format --------------------------------------------------------------------------------

struct Cell {
    // Column comes before row, the same order as the arguments of get.
    std::size_t col, row;
    std::string text;
};

// An expected table. The rows field counts data lines only, so "a,b" alone has 0 rows, and cells
// lists just the positions a case cares about.
struct ParseCase {
    const char* name;
    std::string text;
    std::size_t columns, rows;
    std::vector<Cell> cells;
};

TEST(CsvTable, ParsesTheTextFormat) {
    const std::vector<ParseCase> cases = {
        {"lines end at CR LF, stored by column",
         "a,b\r\nh1,h2\r\n1,2\r\n3,4",
         2,
         2,
         {{0, 0, "1"}, {1, 0, "2"}, {0, 1, "3"}, {1, 1, "4"}}},
        {"a lone LF stays inside the field",
         "a,b\r\nh,h\r\nx\ny,2\r\n3,4",
         2,
         2,
         {{0, 0, "x\ny"}, {1, 1, "4"}}},
        {"a lone CR stays inside the field", "a,b\r\nh,h\r\n1\r,2", 2, 1, {{0, 0, "1\r"}}},
        {"spaces are kept", "a,b\r\nh,h\r\n 5,6 ", 2, 1, {{0, 0, " 5"}, {1, 0, "6 "}}},
        {"no quoting", "a,b\r\nh,h\r\n\"x,y\"", 2, 1, {{0, 0, "\"x"}, {1, 0, "y\""}}},
        {"empty fields are fields", "a,b,c\r\nh\r\n,,", 3, 1, {{0, 0, ""}, {2, 0, ""}}},
        {"extra fields are dropped", "a,b\r\nh,h\r\n1,2,3,4", 2, 1, {{0, 0, "1"}, {1, 0, "2"}}},
        {"header-only file", "a,b,c\r\nh,h,h", 3, 0, {}},
        {"a single header line", "a,b", 2, 0, {}},
        {"the second header line is not read", "a,b\r\nonly one\r\n1,2", 2, 1, {{1, 0, "2"}}},
        {"wave-table shape: 11 columns",
         "f,s0,s1,s2,s3,s4,s5,s6,s7,s8,s9\r\nh\r\nt,1,2,3,4,5,6,7,8,9,10\r\nu,x,x,x,x,x,x,x,x,x,0|5",
         11,
         2,
         {{10, 0, "10"}, {10, 1, "0|5"}, {1, 1, "x"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CsvTable t = CsvTable::parse(c.text, "t.csv");
        EXPECT_EQ(t.columns(), c.columns);
        EXPECT_EQ(t.rows(), c.rows);
        // Column lengths are checked even for columns the case lists no cell of, so a field stored
        // in the wrong column shows up as an uneven table.
        for (std::size_t col = 0; col < t.columns(); ++col) EXPECT_EQ(t.column(col).size(), c.rows);
        for (const auto& cell : c.cells)
            EXPECT_EQ(t.get(cell.col, cell.row), cell.text) << cell.col << "," << cell.row;
    }
}

// The first line fixes the width at two, so the 3 of "1,2,3" has no column, yet field_count(0)
// still reports 3. That count is how a caller can notice the surplus. Headers come back as whole
// lines, not split.
TEST(CsvTable, RemembersDroppedFieldsAndHeaders) {
    const CsvTable t = CsvTable::parse("a,b\r\nna,nb\r\n1,2,3\r\n4,5", "t.csv");
    EXPECT_EQ(t.field_count(0), 3u);
    EXPECT_EQ(t.field_count(1), 2u);
    EXPECT_EQ(t.header(0), "a,b");
    EXPECT_EQ(t.header(1), "na,nb");
}

// Line and column count from one, and column is the first missing field: "1,2" under three columns
// lacks field 3.
struct LayoutErrorCase {
    const char* name;
    std::string text;
    int line, column;
};

// In the second case the last CR LF opens a fourth line that is empty. An empty line still has one
// empty field, so the first missing one is field 2.
TEST(CsvTable, ShortDataLineIsALayoutError) {
    const std::vector<LayoutErrorCase> cases = {
        {"short line names its line and first missing field", "a,b,c\r\nh\r\n1,2,3\r\n1,2", 4, 3},
        {"a final line break makes an empty line", "a,b\r\nh\r\n1,2\r\n", 4, 2},
        {"an LF inside a line does not add fields", "a,b\r\nh\r\n1\n2", 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            CsvTable::parse(c.text, "sign.csv");
            ADD_FAILURE() << "no error";
        } catch (const TableError& e) {
            EXPECT_EQ(e.file(), "sign.csv");
            EXPECT_EQ(e.line(), c.line);
            EXPECT_EQ(e.column(), c.column);
            // Searching backwards from position 0 can match only at the very start, which makes
            // this a prefix test. The wording after the position stays free.
            EXPECT_EQ(std::string(e.what()).rfind(
                          "sign.csv:" + std::to_string(c.line) + ":" + std::to_string(c.column) + ": ", 0),
                      0u)
                << e.what();
        }
    }
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC announces these sanitizers by macros, Clang through __has_feature. The feature test sits in
// its own nested condition because a preprocessor without __has_feature could not parse it.
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The parse runs in a forked child, so the memory limit and a failed allocation stay out of the
// test runner. The child's exit code carries the verdict back.
TEST(CsvTable, ASmallTextNeverAsksForMoreMemoryThanItCanHold) {
    // 60 KB: a first line of 30000 fields, then 15000 empty lines. Reserving every column for
    // every line before checking them asks for 30000 x 15000 cells, over 14 GB.
    std::string lines;
    for (int i = 0; i < 15000; ++i) lines += "\r\n";
    const std::string bomb = std::string(29999, ',') + "\r\nh" + lines;
    ASSERT_LT(bomb.size(), 61000u);
    if (kSanitized) GTEST_SKIP() << "sanitizers reserve address space of their own";
    // The child runs the parse under a limit on its address space of 1 GB above what it has.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The first number in statm is the process's total size in pages. It stays 0 when the file
        // can't be read, which ends in exit code 4 below.
        long pages = 0;
        if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
            std::fclose(f);
        }
        // RLIMIT_AS counts bytes, so the pages are multiplied by the page size. Both factors are
        // widened first to keep the product out of a narrower type.
        const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (rlim_t{1} << 30);
        const rlimit rl{limit, limit};
        // The child leaves by _exit on every path, because it is a copy of the test runner: a
        // normal exit would run the runner's exit handlers and flush its buffered output a second
        // time.
        if (pages == 0 || ::setrlimit(RLIMIT_AS, &rl) != 0) _exit(4);
        try {
            CsvTable::parse(bomb, "bomb.csv");
            _exit(1);  // it has short lines: it must not parse
        } catch (const TableError& e) {
            _exit(std::string(e.what()).rfind("bomb.csv:3:", 0) == 0 ? 0 : 2);
        } catch (const std::bad_alloc&) {
            _exit(3);
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // An exit code exists only after a normal exit, so a child killed by a signal has to fail here
    // first.
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: parsed, 2: wrong report, 3: out of memory, 4: no limit set";
}

TEST(CsvTable, NumberCellsParseWholeOrNameTheirCell) {
    // Data line 4, field 2 is text line 7, field 3.
    const CsvTable t = CsvTable::parse("a,b,c\r\nh\r\n,,\r\n,,\r\n,,\r\n,,\r\n,,abc", "battle0.csv");
    try {
        t.get_int(2, 4);
        ADD_FAILURE() << "no error";
    } catch (const TableError& e) {
        EXPECT_STREQ(e.what(), "battle0.csv:7:3: expected an integer, got \"abc\"");
        EXPECT_EQ(e.line(), 7);
        EXPECT_EQ(e.column(), 3);
    }

    // The two flags are independent, since each cell is read both ways. "2.5" fails as an integer
    // but reads as a float, and "99999999999" is too large for int yet fits a float. A value is
    // ignored when its flag is false.
    struct NumberCase {
        std::string text;
        bool is_int;
        int int_value;
        bool is_float;
        float float_value;
    };
    const std::vector<NumberCase> cases = {
        {"42", true, 42, true, 42.0f},     {"-3", true, -3, true, -3.0f},
        {"0", true, 0, true, 0.0f},        {"2.5", false, 0, true, 2.5f},
        {"-0.25", false, 0, true, -0.25f}, {"1e3", false, 0, true, 1000.0f},
        {" 5", false, 0, false, 0},        {"5 ", false, 0, false, 0},
        {"5\r", false, 0, false, 0},       {"", false, 0, false, 0},
        {"+5", false, 0, false, 0},        {"5x", false, 0, false, 0},
        {"inf", false, 0, false, 0},       {"nan", false, 0, false, 0},
        {"0x10", false, 0, false, 0},      {"99999999999", false, 0, true, 99999999999.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("cell \"" + c.text + "\"");
        const CsvTable one = CsvTable::parse("v\r\nh\r\n" + c.text, "enemy2.csv");
        if (c.is_int) {
            EXPECT_EQ(one.get_int(0, 0), c.int_value);
        } else {
            EXPECT_THROW(one.get_int(0, 0), TableError);
        }
        if (c.is_float) {
            EXPECT_FLOAT_EQ(one.get_float(0, 0), c.float_value);
        } else {
            try {
                one.get_float(0, 0);
                ADD_FAILURE() << "no error";
            } catch (const TableError& e) {
                EXPECT_EQ(std::string(e.what()).rfind("enemy2.csv:3:1: expected a number", 0), 0u)
                    << e.what();
            }
        }
    }
}

TEST(CsvTable, PairsAndMissingCellsNameTheirCell) {
    const CsvTable t = CsvTable::parse("a,b\r\nh\r\n3|20,x\r\n3,3|\r\na|1,1|2|3", "battle1.csv");
    EXPECT_EQ(t.get_int_pair(0, 0), (std::pair<int, int>{3, 20}));
    struct Bad {
        std::size_t col, row;
    };
    // In order these cells are "x", "3", "3|", "a|1" and "1|2|3": no separator twice, an empty
    // second half, a first half that is no number, and one part too many.
    for (Bad b : {Bad{1, 0}, Bad{0, 1}, Bad{1, 1}, Bad{0, 2}, Bad{1, 2}}) {
        try {
            t.get_int_pair(b.col, b.row);
            ADD_FAILURE() << "no error for " << t.get(b.col, b.row);
        } catch (const TableError& e) {
            EXPECT_EQ(e.line(), static_cast<int>(b.row) + 3);
            EXPECT_EQ(e.column(), static_cast<int>(b.col) + 1);
        }
    }
    try {
        t.get(0, 3);
        ADD_FAILURE() << "no error";
    } catch (const TableError& e) {
        EXPECT_EQ(e.line(), 6);
        EXPECT_EQ(e.column(), 1);
    }
    EXPECT_THROW(t.get(2, 0), TableError);
}

}  // namespace
