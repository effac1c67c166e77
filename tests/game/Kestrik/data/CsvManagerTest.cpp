// The table loader at start-up: language choice, and a broken table stopping start-up with its
// location before anything is shown.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "AppSceneFixture.h"
#include "Common/table/TableLoadError.h"

namespace {

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class CsvManagerTest : public AppSceneTest {
protected:
    /// A copy of the shipped tables in the test's directory, to damage.
    fs::path copy_tables() {
        fs::path to = data_->dir() / "tables";
        fs::create_directories(to);
        for (const auto& e : fs::directory_iterator(kestrik_table_dir())) fs::copy_file(e.path(), to / e.path().filename());
        return to;
    }
};

TEST_F(CsvManagerTest, ReadsTheTablesOfTheChosenLanguageThenStartsTheGame) {
    for (bool english : {false, true}) {
        SCOPED_TRACE(english ? "English" : "Chinese");
        build();
        AppGame::language_english = english;  // after the root's awake, which sets Chinese
        scene_->frame(dt);
        EXPECT_TRUE(shown(cover)) << "the loader started the game";
        CsvTable atk = CsvTable::load(kestrik_table_dir() / kestrik_tables::skill_atk_file(english));
        CsvTable base = CsvTable::load(kestrik_table_dir() / kestrik_tables::skill_base_file(english));
        EXPECT_EQ(csv->skill_atk_data.column(0), atk.column(0));
        EXPECT_EQ(csv->skill_base_data.column(0), base.column(0));
        EXPECT_EQ(csv->skill_atk_data.file_name(), kestrik_tables::skill_atk_file(english));
        EXPECT_EQ(csv->battle_data[2].file_name(), "battle2.csv");
        EXPECT_EQ(csv->enemy_data[1].file_name(), "enemy1.csv");
        EXPECT_EQ(csv->battle_data[0].columns(), 11u);
        EXPECT_GE(csv->skill_atk_data.rows(), 53u);
    }
    AppGame::language_english = false;
}

TEST_F(CsvManagerTest, ABrokenTableStopsStartUpNamingFileLineAndColumn) {
    fs::path dir = copy_tables();
    // Cut the third data line of enemy table 1 down to two fields.
    std::string text = read_file(dir / "enemy1.csv");
    std::size_t line_start = 0;
    for (int i = 0; i < 4; ++i) line_start = text.find("\r\n", line_start) + 2;
    std::size_t first_comma = text.find(',', line_start);
    std::size_t line_end = text.find("\r\n", line_start);
    std::size_t second_comma = text.find(',', first_comma + 1);
    text.erase(second_comma, line_end - second_comma);
    std::ofstream(dir / "enemy1.csv", std::ios::binary) << text;

    build(dir);
    EXPECT_THROW(csv->check_assets(), TableLoadError);
    try {
        scene_->frame(dt);
        FAIL() << "start-up went on with a broken table";
    } catch (const TableLoadError& e) {
        ASSERT_FALSE(e.errors().empty());
        EXPECT_EQ(e.errors()[0].file(), "enemy1.csv");
        EXPECT_EQ(e.errors()[0].line(), 5);
        EXPECT_GT(e.errors()[0].column(), 0);
        EXPECT_NE(std::string(e.what()).find("enemy1.csv:5:"), std::string::npos) << e.what();
    }
    EXPECT_EQ(audio_.play_count("bgm"), 0u) << "the cover was not opened";
    EXPECT_EQ(host_.calls().size(), 0u);
    EXPECT_EQ(reread()->get_string("WeaponManager", "untouched"), "untouched") << "nothing started";
}

TEST_F(CsvManagerTest, AValueThatDoesNotParseIsCaughtAtLoad) {
    fs::path dir = copy_tables();
    std::string text = read_file(dir / "battle0.csv");
    // Data line 0 of a wave table is the step time: make step 0's unreadable.
    std::size_t line = text.find("\r\n", text.find("\r\n") + 2) + 2;
    std::size_t field = text.find(',', line) + 1;
    text.insert(field, " ");
    std::ofstream(dir / "battle0.csv", std::ios::binary) << text;

    build(dir);
    try {
        csv->check_assets();
        FAIL() << "a step time with a leading space was accepted";
    } catch (const TableLoadError& e) {
        EXPECT_NE(std::string(e.what()).find("battle0.csv:3:2"), std::string::npos) << e.what();
    }
}

// A change of language while the game runs reads the other skill tables and nothing else; when
// they do not pass the check (here the English attack table loses a field), the ones in use stay.
TEST_F(CsvManagerTest, ReadSkillsTakesTheSkillTablesOfTheLanguageNowOrKeepsTheOldOnes) {
    struct Case {
        bool break_english;
        const char* atk_file;  // the attack table in use after the switch to English
    };
    for (const Case c : {Case{false, "skill_atk_en.csv"}, Case{true, "skill_atk.csv"}}) {
        SCOPED_TRACE(c.atk_file);
        fs::path dir = copy_tables();
        if (c.break_english) {
            std::string text = read_file(dir / "skill_atk_en.csv");
            const std::size_t last_comma = text.rfind(',');
            text.erase(last_comma, text.size() - last_comma);
            std::ofstream(dir / "skill_atk_en.csv", std::ios::binary) << text;
        }
        build(dir);
        scene_->frame(dt);  // started in Chinese
        ASSERT_EQ(csv->skill_atk_data.file_name(), "skill_atk.csv");
        const CsvTable waves = csv->battle_data[0];
        const std::size_t cover_plays = audio_.play_count("bgm");

        AppGame::language_english = true;
        csv->ReadSkills();
        EXPECT_EQ(csv->skill_atk_data.file_name(), c.atk_file);
        EXPECT_EQ(csv->skill_base_data.file_name(), c.break_english ? "skill_base.csv" : "skill_base_en.csv")
            << "the two skill tables change together or not at all";
        EXPECT_EQ(csv->battle_data[0].column(1), waves.column(1)) << "the other tables stay";
        EXPECT_EQ(audio_.play_count("bgm"), cover_plays) << "the game is not started again";
        AppGame::language_english = false;
        fs::remove_all(dir);
    }
}

TEST_F(CsvManagerTest, AMissingTableIsNamed) {
    fs::path dir = copy_tables();
    fs::remove(dir / "sign.csv");
    auto manager = std::make_unique<CsvManager>();
    try {
        manager->load_assets(dir);
        FAIL() << "a missing table was not reported";
    } catch (const TableLoadError& e) {
        EXPECT_NE(std::string(e.what()).find("sign.csv"), std::string::npos) << e.what();
    }
}

}  // namespace
