// The survival game's table set: the shipped tables pass the start-up check in both languages,
// each language reads its own skill files, and a damaged copy is reported at its cell.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Kestrik/data/TableCheck.h"

namespace fs = std::filesystem;

namespace {

// ---- the shipped tables -------------------------------------------------------------------------

const fs::path kShipped = fs::path(KESTRIK_CONTENT_DIR) / "tables" / "kestrik";

// Puts each message on its own line, so a failed check prints the whole list and not just its
// size.
std::string report(const std::vector<TableError>& errors) {
    std::string out;
    for (const auto& e : errors) out += std::string(e.what()) + "\n";
    return out;
}

TEST(KestrikTables, ShippedTablesAreValidInBothLanguages) {
    for (bool english : {false, true}) {
        SCOPED_TRACE(english ? "english" : "chinese");
        // Warnings come back through the pointer, apart from the returned errors. The shipped
        // tables must have neither, and the warning test further down builds on that when it
        // expects exactly one.
        std::vector<TableError> warnings;
        const auto errors = validate_kestrik_tables(kShipped, english, &warnings);
        EXPECT_TRUE(errors.empty()) << report(errors);
        EXPECT_TRUE(warnings.empty()) << report(warnings);
    }
}

TEST(KestrikTables, EachLanguageReadsItsOwnSkillFiles) {
    // Both loads append to the same list, so one assertion covers the two languages.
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
    TableCopy() {
        static std::atomic<int> counter{0};
        // The process id keeps test processes running side by side apart, and the counter
        // separates copies made within one process. Sharing a directory would let one test damage
        // another's tables, and copy_file fails by default when its target exists.
        dir_ = fs::temp_directory_path() /
               ("kestrik_tables_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::create_directories(dir_);
        for (const auto& entry : fs::directory_iterator(kShipped))
            fs::copy_file(entry.path(), dir_ / entry.path().filename());
    }
    ~TableCopy() {
        std::error_code ec;
        // The error_code overload reports failure without throwing. An exception leaving a
        // destructor would end the whole test program.
        fs::remove_all(dir_, ec);
    }
    const fs::path& dir() const { return dir_; }

    // Binary mode keeps each CR LF as it is on disk, which the line-end cases depend on. A file
    // that can't be opened reads as an empty string.
    std::string read(const std::string& file) const {
        std::ifstream in(dir_ / file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void write(const std::string& file, const std::string& text) const {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the check reads the file.
        std::ofstream(dir_ / file, std::ios::binary | std::ios::trunc) << text;
    }
    // Replaces field `field` (0-based) of text line `line` (0-based).
    void set_field(const std::string& file, std::size_t line, std::size_t field,
                   const std::string& value) const {
        // Splitting and joining with the same separators restores everything but the chosen field
        // byte for byte, so the case tests one change only. The split knows no quoting: each comma
        // ends a field.
        std::vector<std::string> lines = split(read(file), "\r\n");
        std::vector<std::string> fields = split(lines.at(line), ",");
        // at() throws on an index outside the line, so a case aimed at a cell that isn't there
        // fails loudly.
        fields.at(field) = value;
        lines[line] = join(fields, ",");
        write(file, join(lines, "\r\n"));
    }

private:
    // Keeps empty parts: "a,,b" gives "a", "" and "b", a trailing separator gives a last empty
    // part, and an empty string gives one empty part. join() relies on this to rebuild the text
    // exactly.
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
        // The separator goes before each part but the first, so none is added at the end.
        for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? sep : "") + parts[i];
        return out;
    }
    fs::path dir_;
};

// One way to damage a copy, and where it must be reported. `line` and `column` count from 1, with
// 0, 0 for a file that can't be opened at all. `english` chooses the skill files that are checked,
// so damage to skill_atk_en.csv needs it set. `damage` is a plain function pointer, so its lambdas
// can't capture.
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
        {"an unknown sign-in reward kind", false,
         [](const TableCopy& c) { c.set_field("sign.csv", 4, 3, "gold"); }, "sign.csv", 5, 4,
         "\"money\" or \"equip\""},
        {"a final line break", false,
         [](const TableCopy& c) { c.write("enemy1.csv", c.read("enemy1.csv") + "\r\n"); }, "enemy1.csv", 11,
         2, "empty line"},
        // The whole file is one line then: no data lines at all.
        {"LF line ends", false,
         [](const TableCopy& c) {
             std::string text = c.read("battle1.csv");
             // Erasing one character at the match drops the CR and leaves the LF. The match is
             // then gone, so searching again from the start comes to an end.
             for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
             c.write("battle1.csv", text);
         },
         "battle1.csv", 3, 1, "CR LF"},
        // The comma itself is allowed; here it shifts the numbers after it out of their columns.
        {"a comma inside an English description", true,
         [](const TableCopy& c) { c.set_field("skill_atk_en.csv", 2, 1, "Throws a dart, then another"); },
         "skill_atk_en.csv", 3, 3, "expected a number"},
        {"a lone LF inside a number", false, [](const TableCopy& c) { c.set_field("enemy2.csv", 4, 1, "1\n2"); },
         "enemy2.csv", 5, 2, "expected an integer"},
        {"a missing file", false, [](const TableCopy& c) { fs::remove(c.dir() / "enemy0.csv"); },
         "enemy0.csv", 0, 0, "cannot open"},
    };
    for (const auto& bc : cases) {
        SCOPED_TRACE(bc.name);
        TableCopy copy;
        // The copy must pass before it is damaged, so that an error found afterwards comes from
        // the damage.
        ASSERT_TRUE(validate_kestrik_tables(copy.dir(), bc.english).empty());
        bc.damage(copy);
        const auto errors = validate_kestrik_tables(copy.dir(), bc.english);
        ASSERT_FALSE(errors.empty());
        // Only the first error is compared, since one damaged cell may lead to more. The assertion
        // above guards front(), which is undefined on an empty vector.
        const TableError& e = errors.front();
        EXPECT_EQ(e.file(), bc.file) << report(errors);
        EXPECT_EQ(e.line(), bc.line) << report(errors);
        EXPECT_EQ(e.column(), bc.column) << report(errors);
        EXPECT_NE(std::string(e.what()).find(bc.message_part), std::string::npos) << report(errors);
    }
}

// What the text format accepts, and the game reads without failing, is a warning: likely a
// mistake, never a reason to stop.
TEST(KestrikTables, AcceptedButDoubtfulCopyWarnsOnly) {
    // Same layout as the broken cases, but here the place and text are those of the single warning
    // expected, and the error list must stay empty.
    const std::vector<BreakCase> cases = {
        {"a field past the first line's count is dropped", false,
         [](const TableCopy& c) {
             std::string text = c.read("enemy2.csv");
             std::size_t at = 0;
             for (int line = 0; line < 5; ++line) at = text.find("\r\n", at) + 2;
             c.write("enemy2.csv", text.insert(at - 2, ",a note"));
         },
         "enemy2.csv", 5, 7, "the extra fields are dropped"},
        {"a base skill description without its placeholder", false,
         [](const TableCopy& c) { c.set_field("skill_base.csv", 2 + 2, 2, "攻击力提升"); }, "skill_base.csv", 5, 3,
         "{0}"},
        {"a lone LF inside a skill name is part of the name", false,
         [](const TableCopy& c) { c.set_field("skill_atk.csv", 2, 0, "忍者\n镖"); }, "skill_atk.csv", 3, 1,
         "line feed"},
        {"a lane with enemies and an \"x\" timing spawns nothing", false,
         [](const TableCopy& c) { c.set_field("battle0.csv", 7, 1, "x"); }, "battle0.csv", 8, 2,
         "spawn nothing"},
        {"a lane with no enemies per spawn spawns nothing", false,
         [](const TableCopy& c) { c.set_field("battle0.csv", 7, 1, "2|0"); }, "battle0.csv", 8, 2,
         "spawn nothing"},
    };
    for (const auto& bc : cases) {
        SCOPED_TRACE(bc.name);
        TableCopy copy;
        bc.damage(copy);
        // A fresh list for each case, so a warning from one can't be counted in the next.
        std::vector<TableError> warnings;
        const auto errors = validate_kestrik_tables(copy.dir(), bc.english, &warnings);
        EXPECT_TRUE(errors.empty()) << report(errors);
        // Exactly one: the damage must be noticed, and must not set off a second warning
        // elsewhere.
        ASSERT_EQ(warnings.size(), 1u) << report(warnings);
        const TableError& w = warnings.front();
        EXPECT_EQ(w.file(), bc.file) << report(warnings);
        EXPECT_EQ(w.line(), bc.line) << report(warnings);
        EXPECT_EQ(w.column(), bc.column) << report(warnings);
        EXPECT_NE(std::string(w.what()).find(bc.message_part), std::string::npos) << report(warnings);
    }
}

}  // namespace
