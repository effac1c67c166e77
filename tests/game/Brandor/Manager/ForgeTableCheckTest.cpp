// The forge tables' check: the shipped tables pass, and each kind of damage is reported at its
// file, line and field, by the check and by the loader at start-up.
#include <fstream>
#include <iterator>

#include "Brandor/Manager/ForgeTableCheck.h"
#include "Common/table/TableLoadError.h"
#include "ForgeFixture.h"
#include "TestDir.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps each \r\n as it is on any platform. first_lines and several edits search for
// those two characters.
std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// Replaces the first occurrence of `from` (which must be there) in `text`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // A search text that is no longer in the table is reported as a failure here, and the text is
    // returned unchanged. The check before replace matters, because replace throws when given npos
    // as its position.
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from << " not in the table";
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// A copy of a shipped table with one edit.
std::string edited(const std::string& file, const std::string& from, const std::string& to) {
    // The edit is made in memory only; the shipped file is never written.
    return replaced(read_file(brandor_table_dir() / file), from, to);
}

// One damaged table: which file to overwrite, its new content, and the place and wording expected
// in the report.
struct BrokenCase {
    const char* name;
    const char* file;
    std::string text;
    // Both count from 1, and the column counts fields, not characters: in "chance_q0,46," the 46
    // is column 2.
    int line, column;
    const char* message;
    bool warning = false;  // read without failing: reported, and start-up goes on
};

// Each pass moves `at` to just behind the next line break, and the final minus 2 drops the last
// break, so the result ends without one, as the tables must. The file has to hold at least `lines`
// line breaks; since its last line has none, the full line count cannot be asked for.
std::string first_lines(const std::string& file, int lines) {
    const std::string text = read_file(brandor_table_dir() / file);
    std::size_t at = 0;
    for (int i = 0; i < lines; ++i) at = text.find("\r\n", at) + 2;
    return text.substr(0, at - 2);
}

}  // namespace

TEST(ForgeTables, TheShippedTablesPassInBothLanguages) {
    const std::vector<TableError> errors = validate_brandor_tables(brandor_table_dir());
    for (const TableError& e : errors) ADD_FAILURE() << e.what();
    // Six types, twenty promotion stages: what the README's balance section describes.
    std::vector<TableError> load_errors;
    // Loaded separately from the check above to look at the row counts; false selects the Chinese
    // tables.
    const BrandorTableSet set = load_brandor_tables(brandor_table_dir(), false, load_errors);
    EXPECT_TRUE(load_errors.empty());
    EXPECT_EQ(set.equip_value.rows(), 7u);
    EXPECT_EQ(set.level_name.rows(), 20u);
}

class ForgeBrokenTable : public ::testing::TestWithParam<BrokenCase> {
protected:
    void SetUp() override {
        dir_ = test_dir("forge_tables");
        // Clears what an interrupted run may have left behind, so that each case starts from the
        // shipped tables.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The whole set is copied, both languages included, so the one file a case overwrites is
        // the only difference from tables that pass.
        for (const auto& entry : fs::directory_iterator(brandor_table_dir())) fs::copy(entry.path(), dir_ / entry.path().filename());
        // Broken tables are expected here, so their log lines are kept off the console. The switch
        // outlives the test, which is why TearDown turns it on again.
        engine::set_log_to_stderr(false);
    }
    void TearDown() override {
        fs::remove_all(dir_);
        engine::set_log_to_stderr(true);
    }
    fs::path dir_;
};

// Each case goes through two readers: the check, which collects reports for both languages, and
// then the start-up loader, which throws. Warnings stop after the first part, because start-up
// accepts those tables.
TEST_P(ForgeBrokenTable, IsReportedAtItsCell) {
    const BrokenCase& c = GetParam();
    write_file(dir_ / c.file, c.text);
    std::vector<TableError> warnings;
    const std::vector<TableError> errors = validate_brandor_tables(dir_, &warnings);
    const std::vector<TableError>& reports = c.warning ? warnings : errors;
    if (c.warning) {
        // The streamed message is evaluated only when the expectation fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(errors.empty()) << errors.front().what();
    }
    bool found = false;
    // Searches the reports instead of expecting exactly one, because a single edit may be reported
    // in more than one place.
    for (const TableError& e : reports) {
        if (e.file() == c.file && e.line() == c.line && e.column() == c.column &&
            e.message().find(c.message) != std::string::npos)
            found = true;
    }
    // Gathers what was reported, so that a failing case shows the actual locations beside the
    // expected one.
    std::string all;
    for (const TableError& e : reports) all += std::string("\n  ") + e.what();
    EXPECT_TRUE(found) << "expected " << c.file << ":" << c.line << ":" << c.column << " " << c.message
                       << "; got" << all;

    // The loader refuses the same tables at start-up, with the same location.
    if (c.warning) return;
    // The loader reads the tables of one language, so it has to be set to the language of the
    // broken file or it would not meet the damage.
    const bool english = std::string(c.file).find("_en") != std::string::npos;
    engine::Scene scene;
    engine::Node& root = scene.root().add_child("Brandor");
    auto& app = root.add_component<Brandor::App>();
    // The language source and the table directory are set before ReadData runs, since both decide
    // which files it reads.
    app.english_source = [english] { return english; };
    auto& csv = root.add_component<Brandor::CsvManager>();
    csv.load_assets(dir_);
    scene.flush_awakes();
    try {
        csv.ReadData();
        ADD_FAILURE() << "ReadData accepted the broken table";
    } catch (const TableLoadError& e) {
        // The file:line:column form must appear in the exception's text, which ties the loader to
        // the same cell the check named.
        const std::string where = std::string(c.file) + ":" + std::to_string(c.line) + ":" + std::to_string(c.column);
        EXPECT_NE(std::string(e.what()).find(where), std::string::npos) << e.what();
    }
    EXPECT_EQ(csv.luzi_data.rows(), 0u);  // nothing was kept
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForgeBrokenTable,
    ::testing::Values(
        BrokenCase{"ChancesOffBy1", "luzi.csv", edited("luzi.csv", "chance_q0,45,", "chance_q0,46,"), 4, 2,
                   "add up to 101.00, not 100"},
        BrokenCase{"ChanceFinerThanAHundredth", "luzi.csv",
                   edited("luzi.csv", "chance_q8,0,0,0,0,0.02,", "chance_q8,0,0,0,0,0.025,"), 12, 6,
                   "finer than one hundredth"},
        BrokenCase{"ChanceLostInSinglePrecision", "luzi.csv",
                   replaced(edited("luzi.csv", "chance_q7,0,0,0,0.05,", "chance_q7,0,0,0,0.53,"), "chance_q0,45,35,25,15,",
                          "chance_q0,45,35,25,14.52,"),
                   11, 5, "loses a hundredth"},
        BrokenCase{"NoChanceAtAll", "luzi.csv", [] {
                       std::string text = first_lines("luzi.csv", 3);
                       for (int q = 0; q < 9; ++q) text += "\r\nq" + std::to_string(q) + ",0,0,0,0,0,0,0,0,0";
                       return text;
                   }(), 4, 2, "no chance of 0.01 or more"},
        BrokenCase{"ChanceNotANumber", "luzi.csv", edited("luzi.csv", "chance_q2,15,", "chance_q2,15%,"), 6, 2,
                   "expected a number"},
        BrokenCase{"MissingQualityLine", "luzi.csv", first_lines("luzi.csv", 11), 12, 1,
                   "needs at least 10 data lines"},
        BrokenCase{"ColourAbove255", "equip_quality.csv", edited("equip_quality.csv", "255,128,0", "256,128,0"), 8, 5,
                   "expected 0 to 255, got 256"},
        BrokenCase{"NegativeColour", "equip_quality_en.csv", edited("equip_quality_en.csv", "64,150,255", "64,-1,255"),
                   6, 6, "expected 0 to 255, got -1"},
        BrokenCase{"LadderGoesDown", "equip_quality.csv", edited("equip_quality.csv", "神话,3.2,", "神话,2.4,"), 9, 2,
                   "below the previous quality's 2.5", true},
        BrokenCase{"MissingQuality", "equip_quality.csv", first_lines("equip_quality.csv", 10), 11, 1,
                   "needs at least 9 data lines"},
        BrokenCase{"OnlyOneStage", "level_name.csv", first_lines("level_name.csv", 3), 4, 1,
                   "a promotion needs the stage it leads to"},
        // Text line 5 is stage 2's; with 铁匠's line gone it holds 熟练铁匠, labelled 31.
        BrokenCase{"StageLineMissing", "level_name.csv", edited("level_name.csv", "铁匠,21,1200\r\n", ""), 5, 2,
                   "level label 31 where stage 2 begins at level 21: a stage's line is missing"},
        BrokenCase{"StageLineRepeated", "level_name_en.csv",
                   edited("level_name_en.csv", "Helper,11,800\r\n", "Helper,11,800\r\nHelper,11,800\r\n"), 5, 2,
                   "level label 11 where stage 2 begins at level 21"},
        BrokenCase{"StageLabelNotANumber", "level_name.csv", edited("level_name.csv", "帮工,11,", "帮工,十一,"), 4, 2,
                   "expected an integer"},
        BrokenCase{"StageWithoutCost", "level_name_en.csv", edited("level_name_en.csv", "Smith,21,1200", "Smith,21,"),
                   5, 3, "expected an integer"},
        BrokenCase{"AmountNotANumber", "equip_value.csv", edited("equip_value.csv", "铠甲,0,130", "铠甲,0,13O"), 6, 3,
                   "expected a number"},
        BrokenCase{"SixteenValuesOnly", "equip_value_en.csv", [] {
                       std::string text = read_file(brandor_table_dir() / "equip_value_en.csv");
                       return text.replace(text.find(",damage_cut"), 11, "");
                   }(), 1, 17, "needs at least 17 columns"},
        BrokenCase{"NamesForFewerTypes", "equip_name.csv", first_lines("equip_name.csv", 13), 14, 1,
                   "two names for each of the 6 equipment types"},
        BrokenCase{"FinalLineBreak", "equip_name_en.csv", read_file(brandor_table_dir() / "equip_name_en.csv") + "\r\n",
                   15, 2, "the file must not end with a line break"},
        BrokenCase{"LanguagesDisagree", "equip_value_en.csv", edited("equip_value_en.csv", "Weapon,18,", "Weapon,19,"), 4,
                   2, "\"19\" where equip_value.csv has \"18\"", true},
        BrokenCase{"CommaInAName", "equip_name.csv", edited("equip_name.csv", "武器 1,战斧", "武器 1,战斧,双刃"), 4, 3,
                   "the extra fields are dropped", true},
        BrokenCase{"EmptyRankName", "level_name_en.csv", edited("level_name_en.csv", "Helper,11", ",11"), 4, 1,
                   "empty rank name", true}),
    [](const ::testing::TestParamInfo<BrokenCase>& p) { return std::string(p.param.name); });
