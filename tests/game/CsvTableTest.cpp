/*
 * Checks the CSV format on short strings first, then the real game tables on disk. The shipped
 * tables must load and validate in both languages, and each kind of damage must be reported at the
 * right file, line and field. Damage is done only to a TableCopy, a scratch folder that lives for
 * one case, so the shipped files are never written. Case lists give error positions counted from
 * one, while the getters and TableCopy::set_field count from zero.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Common/table/CsvTable.h"
#include "Kestrik/data/TableCheck.h"

namespace fs = std::filesystem;

namespace {

// ---- text format --------------------------------------------------------------------------------

struct Cell {
    // The position of one expected field; row 0 is the first line after the two headers.
    std::size_t col, row;
    std::string text;
};

// A text with the shape it must parse to. An empty cells list, as in the header-only cases, leaves
// just the shape to check.
struct ParseCase {
    const char* name;
    std::string text;
    std::size_t columns, rows;
    std::vector<Cell> cells;
};

// The cases fix that only the pair CR LF ends a line. A lone CR or LF is ordinary text, so
// "x\ny,2" is one line of two fields, and quotes and spaces are kept as they stand.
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
        for (std::size_t col = 0; col < t.columns(); ++col) EXPECT_EQ(t.column(col).size(), c.rows);
        for (const auto& cell : c.cells)
            EXPECT_EQ(t.get(cell.col, cell.row), cell.text) << cell.col << "," << cell.row;
    }
}

// A surplus field is dropped from the columns but not forgotten: the first data line counts 3
// fields, the second 2, in a table two columns wide.
TEST(CsvTable, RemembersDroppedFieldsAndHeaders) {
    const CsvTable t = CsvTable::parse("a,b\r\nna,nb\r\n1,2,3\r\n4,5", "t.csv");
    EXPECT_EQ(t.field_count(0), 3u);
    EXPECT_EQ(t.field_count(1), 2u);
    EXPECT_EQ(t.header(0), "a,b");
    EXPECT_EQ(t.header(1), "na,nb");
}

// Where a short line must be reported. The file name is the same for all cases, so it is not
// listed.
struct LayoutErrorCase {
    const char* name;
    std::string text;
    int line, column;
};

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
            // Reached only when parse returns normally. The failure is recorded without leaving
            // the loop, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const TableError& e) {
            EXPECT_EQ(e.file(), "sign.csv");
            EXPECT_EQ(e.line(), c.line);
            EXPECT_EQ(e.column(), c.column);
            EXPECT_EQ(std::string(e.what()).rfind(
                          "sign.csv:" + std::to_string(c.line) + ":" + std::to_string(c.column) + ": ", 0),
                      0u)
                << e.what();
        }
    }
}

// A number must fill its whole cell. A space, a stray CR, a leading plus or a trailing letter
// makes the cell an error instead of being skipped.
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

    // What one cell gives when read as an integer and as a float. The value beside a false flag is
    // a filler that is not compared.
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
            // An exponent counts as a float only: "1e3" throws here and gives 1000 from get_float.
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

// A pair is exactly two integers joined by one bar. The five bad cells break this in turn, and
// each error must point at its own cell.
TEST(CsvTable, PairsAndMissingCellsNameTheirCell) {
    const CsvTable t = CsvTable::parse("a,b\r\nh\r\n3|20,x\r\n3,3|\r\na|1,1|2|3", "battle1.csv");
    EXPECT_EQ(t.get_int_pair(0, 0), (std::pair<int, int>{3, 20}));
    struct Bad {
        std::size_t col, row;
    };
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
    // The table has two columns, so column 2 is the first one outside it.
    EXPECT_THROW(t.get(2, 0), TableError);
}

// ---- the shipped tables -------------------------------------------------------------------------

const fs::path kShipped = fs::path(KESTRIK_CONTENT_DIR) / "tables" / "kestrik";

// Joins all messages, one a line, so a failed check shows every error and not just how many there
// were.
std::string report(const std::vector<TableError>& errors) {
    std::string out;
    for (const auto& e : errors) out += std::string(e.what()) + "\n";
    return out;
}

// Validation takes the language as a parameter, so a fault in the files of one language would go
// unseen if only the other were checked.
TEST(KestrikTables, ShippedTablesAreValidInBothLanguages) {
    for (bool english : {false, true}) {
        SCOPED_TRACE(english ? "english" : "chinese");
        const auto errors = validate_kestrik_tables(kShipped, english);
        EXPECT_TRUE(errors.empty()) << report(errors);
    }
}

// Both loads append to the same error list, so one check covers them. The file names and the first
// cell then prove that the flag picked different files, not just different names for the same
// text.
TEST(KestrikTables, EachLanguageReadsItsOwnSkillFiles) {
    std::vector<TableError> errors;
    const KestrikTableSet zh = load_kestrik_tables(kShipped, false, errors);
    const KestrikTableSet en = load_kestrik_tables(kShipped, true, errors);
    ASSERT_TRUE(errors.empty()) << report(errors);
    EXPECT_EQ(zh.skill_atk.file_name(), "skill_atk.csv");
    EXPECT_EQ(en.skill_atk.file_name(), "skill_atk_en.csv");
    EXPECT_EQ(en.skill_base.file_name(), "skill_base_en.csv");
    EXPECT_EQ(zh.skill_atk.get(0, 0), "忍者镖");
    EXPECT_EQ(en.skill_atk.get(0, 0), "NINJA DARTS");
    // The darts' advanced form throws a ring of eight.
    EXPECT_FLOAT_EQ(en.skill_atk.get_float(2, 4), 8.0f);
}

// A scratch copy of the shipped tables, removed again at the end of the test.
class TableCopy {
public:
    // The process id keeps test programs running at the same time apart, and the counter keeps
    // copies within one process apart.
    TableCopy() {
        static std::atomic<int> counter{0};
        dir_ = fs::temp_directory_path() /
               ("kestrik_tables_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::create_directories(dir_);
        // Only the top level of the shipped folder is walked, so the copy is flat.
        for (const auto& entry : fs::directory_iterator(kShipped))
            fs::copy_file(entry.path(), dir_ / entry.path().filename());
    }
    ~TableCopy() {
        // With an error code remove_all reports a failure there instead of throwing, which matters
        // in a destructor: an exception leaving it would end the program.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    const fs::path& dir() const { return dir_; }

    // Binary mode keeps CR LF as it is on disk. A text-mode translation could change the very line
    // ends the parser depends on.
    std::string read(const std::string& file) const {
        std::ifstream in(dir_ / file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // next validation reads the finished file.
    void write(const std::string& file, const std::string& text) const {
        std::ofstream(dir_ / file, std::ios::binary | std::ios::trunc) << text;
    }
    // Replaces field `field` (0-based) of text line `line` (0-based).
    void set_field(const std::string& file, std::size_t line, std::size_t field,
                   const std::string& value) const {
        // Out-of-range indices throw from at() rather than damage nothing unnoticed. The value is
        // not escaped, so one with a comma adds a field to the line, which the case about a comma
        // in a description relies on.
        std::vector<std::string> lines = split(read(file), "\r\n");
        std::vector<std::string> fields = split(lines.at(line), ",");
        fields.at(field) = value;
        lines[line] = join(fields, ",");
        write(file, join(lines, "\r\n"));
    }

private:
    // Empty pieces are kept, also at the end: "a,,b" gives three parts and "a," gives two. That
    // lets join rebuild the text exactly, so set_field changes nothing but its own field.
    static std::vector<std::string> split(const std::string& s, const std::string& sep) {
        std::vector<std::string> out;
        std::size_t start = 0, at;
        while ((at = s.find(sep, start)) != std::string::npos) {
            out.push_back(s.substr(start, at - start));
            start = at + sep.size();
        }
        out.push_back(s.substr(start));
        return out;
    }
    static std::string join(const std::vector<std::string>& parts, const std::string& sep) {
        std::string out;
        // The separator goes before every part except the first, so none is left at the end.
        for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? sep : "") + parts[i];
        return out;
    }
    fs::path dir_;
};

// One kind of damage and the first error it must cause. The damage is a plain function pointer, so
// its lambda can't capture anything. For a missing file, line and column are 0 because there is no
// cell to name.
struct BreakCase {
    const char* name;
    bool english;
    void (*damage)(const TableCopy&);
    std::string file;
    int line, column;
    std::string message_part;
};

TEST(KestrikTables, BrokenCopyIsReportedAtItsCell) {
    const std::vector<BreakCase> cases = {
        {"a trailing space in a wave factor", false,
         [](const TableCopy& c) { c.set_field("battle0.csv", 5, 4, "1.4 "); }, "battle0.csv", 6, 5,
         "expected a number"},
        {"a word in an enemy's hit points", false,
         [](const TableCopy& c) { c.set_field("enemy2.csv", 4, 1, "many"); }, "enemy2.csv", 5, 2,
         "expected an integer"},
        {"a lane with no enemy row: kind 3 renamed to 7 in map 0's enemy table", false,
         [](const TableCopy& c) { c.set_field("enemy0.csv", 5, 5, "7"); }, "battle0.csv", 5, 5,
         "spawns enemy kind 3"},
        {"a fifth laser bolt in the English advanced laser", true,
         [](const TableCopy& c) { c.set_field("skill_atk_en.csv", 1 * 6 + 4 + 2, 2, "5"); },
         "skill_atk_en.csv", 13, 3, "laser bolt count"},
        {"a base skill description without its placeholder", false,
         [](const TableCopy& c) { c.set_field("skill_base.csv", 2 + 2, 2, "攻击力提升"); }, "skill_base.csv",
         5, 3, "{0}"},
        {"an unknown sign-in reward kind", false,
         [](const TableCopy& c) { c.set_field("sign.csv", 4, 3, "gold"); }, "sign.csv", 5, 4,
         "\"money\" or \"equip\""},
        {"a final line break", false,
         [](const TableCopy& c) { c.write("enemy1.csv", c.read("enemy1.csv") + "\r\n"); }, "enemy1.csv", 11,
         2, "empty line"},
        {"LF line ends", false,
         [](const TableCopy& c) {
             std::string text = c.read("battle1.csv");
             // Each pass erases the CR of the first remaining pair, so the loop ends once no CR LF
             // is left. The validator then reports the file as a whole, at 1:1.
             for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
             c.write("battle1.csv", text);
         },
         "battle1.csv", 1, 1, "CR LF"},
        {"a comma inside an English description", true,
         [](const TableCopy& c) { c.set_field("skill_atk_en.csv", 2, 1, "Throws a dart, then another"); },
         "skill_atk_en.csv", 3, 7, "a comma inside a text"},
        {"a missing file", false, [](const TableCopy& c) { fs::remove(c.dir() / "enemy0.csv"); },
         "enemy0.csv", 0, 0, "cannot open"},
    };
    for (const auto& bc : cases) {
        SCOPED_TRACE(bc.name);
        // Each case gets its own copy, so damage never carries over to the next.
        TableCopy copy;
        // The untouched copy must pass first; otherwise the error found below might not come from
        // the damage.
        ASSERT_TRUE(validate_kestrik_tables(copy.dir(), bc.english).empty());
        bc.damage(copy);
        const auto errors = validate_kestrik_tables(copy.dir(), bc.english);
        // This has to stop the test, because front() on an empty vector is undefined.
        ASSERT_FALSE(errors.empty());
        // Only the first error is compared, so the order of the errors matters. Later ones are
        // allowed and appear in the report when a check fails.
        const TableError& e = errors.front();
        EXPECT_EQ(e.file(), bc.file) << report(errors);
        EXPECT_EQ(e.line(), bc.line) << report(errors);
        EXPECT_EQ(e.column(), bc.column) << report(errors);
        EXPECT_NE(std::string(e.what()).find(bc.message_part), std::string::npos) << report(errors);
    }
}

}  // namespace
