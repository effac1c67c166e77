/*
 * Pins down the JSON helpers and the log by their exact output. The JSON tests go from text to
 * value and back, then through the parser's refusals: bad syntax, number overflow, NUL characters
 * and nesting beyond a limit. The log tests send lines through one call and compare what reaches
 * captures, the log file and stderr. Log file and console level are settings that outlive a test's
 * scope, so each log test puts back what it changed.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "engine/Json.h"
#include "engine/Log.h"

using engine::Json;

TEST(Json, TextIsCompactAndKeepsMemberOrder) {
    Json j;
    // "b" goes in before "a", so a writer that sorted its keys would fail the comparison below.
    j["b"] = 1;
    j["a"] = {1, 2};
    j["c"]["z"] = "铁锤";
    j["c"]["y"] = true;
    EXPECT_EQ(engine::json_text(j), R"({"b":1,"a":[1,2],"c":{"z":"铁锤","y":true}})");
    // Parsing keeps the order of the text, so a round trip is the identity.
    const std::string text = R"({"z":0,"m":[{"q":1,"p":2}],"a":"x"})";
    EXPECT_EQ(engine::json_text(Json::parse(text)), text);
}

TEST(Json, ParseErrorNamesLineAndColumn) {
    struct Case {
        const char* text;
        const char* where;
    };
    // Positions count from 1 and point at the offending character: in the first case the second
    // line starts with a space, which puts the stray } in column 12. Empty input fails at the very
    // start.
    for (Case c : {Case{"{\"a\":1,\n \"b\": [1,2,}", "line 2, column 12"}, Case{"", "line 1, column 1"},
                   Case{"[1,\n2,\n\n  x]", "line 4, column 3"}}) {
        std::string error;
        EXPECT_FALSE(engine::parse_json(c.text, error).has_value());
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
    }
    // Every error of the JSON library is an error of the text, not only its parse errors.
    for (const char* overflow : {"1e309", R"({"a":[-7e777]})"}) {
        // Both numbers are valid JSON syntax but exceed the range of a double, which ends near
        // 1.8e308.
        std::string error;
        EXPECT_FALSE(engine::parse_json(overflow, error).has_value()) << overflow;
        EXPECT_NE(error.find("overflow"), std::string::npos) << error;
    }
    // The library would stop at a NUL and take the text before it as the whole document.
    using namespace std::string_view_literals;
    // The sv suffix keeps the full length, where a plain char pointer would end at the first NUL.
    // The literal is split before 7 because "\07" would be read as a single octal escape.
    for (std::string_view nul : {"{\"a\":1}\0garbage"sv, "{\"a\":2\0" "7}"sv, "\0"sv}) {
        std::string error;
        EXPECT_FALSE(engine::parse_json(nul, error).has_value()) << error;
        EXPECT_NE(error.find("NUL"), std::string::npos) << error;
    }
    std::string error;
    auto ok = engine::parse_json(R"({"k":[1]})", error);
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ((*ok)["k"][0], 1);
}

TEST(Json, DepthIsCountedOutsideStringsAndBoundsTheParser) {
    struct Case {
        std::string text;
        std::size_t depth;
    };
    // In the fourth case the object, its array and the object inside make 3; the brackets in the
    // string add nothing.
    const Case cases[] = {
        {"", 0},
        {"12", 0},
        {"[]", 1},
        {R"({"a":[{"b":"[[[{"}],"c":{}})", 3},
        {R"(["\"[[", "\\", ["x"]])", 2},  // an escaped quote does not end the string; "\\" does
        {"[[[", 3},                         // unbalanced text still has a depth
        {std::string(100000, '[') + std::string(100000, ']'), 100000},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::json_depth(c.text), c.depth) << c.text.substr(0, 40);

    const auto nested = [](std::size_t n) { return std::string(n, '[') + std::string(n, ']'); };
    std::string error;
    // The limit is inclusive: 64 levels parse and 65 do not.
    EXPECT_TRUE(engine::parse_json(nested(engine::json_max_depth), error).has_value()) << error;
    EXPECT_FALSE(engine::parse_json(nested(engine::json_max_depth + 1), error).has_value());
    EXPECT_NE(error.find("deeper than 64"), std::string::npos) << error;
    EXPECT_FALSE(engine::parse_json(nested(100000), error).has_value());
    EXPECT_TRUE(engine::parse_json(nested(100), error, 100).has_value()) << "a caller may allow more";
}

TEST(Log, CaptureSeesLinesOnlyWhileAliveAndFileGetsThemToo) {
    // The process id keeps test processes running at the same time from sharing a file.
    const auto path =
        std::filesystem::temp_directory_path() / ("kestrik_log_" + std::to_string(::getpid()) + ".txt");
    std::filesystem::remove(path);
    ASSERT_TRUE(engine::set_log_file(path));
    {
        // Captures nest: the outer one also gets the line logged while the inner one lives, hence
        // its two lines.
        engine::LogCapture outer;
        {
            engine::LogCapture inner;
            engine::log("value ", 3, " of ", 4.5, ' ', std::string("s"));
            ASSERT_EQ(inner.lines().size(), 1u);
            EXPECT_EQ(inner.lines()[0], "value 3 of 4.5 s");
        }
        engine::log_line("after inner");
        EXPECT_EQ(outer.lines().size(), 2u);
        EXPECT_TRUE(outer.contains("after inner"));
        EXPECT_FALSE(outer.contains("never said"));
    }
    // An empty path detaches the file, so the next line must be missing when it is read back.
    engine::set_log_file({});
    engine::log_line("not in the file");
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), "value 3 of 4.5 s\nafter inner\n");
    std::filesystem::remove(path);
}

TEST(Log, TheConsoleShowsWarningsAndErrorsUnlessAskedForMore) {
    using engine::LogLevel;
    // Holds only while nothing has changed the level before, which is why the test restores Warn
    // after its cases.
    EXPECT_EQ(engine::console_level(), LogLevel::Warn) << "quiet unless asked";
    const auto path = std::filesystem::temp_directory_path() /
                      ("kestrik_log_levels_" + std::to_string(::getpid()) + ".txt");
    std::filesystem::remove(path);
    struct Case {
        LogLevel console;
        const char* shown;  // of "DIWE": the levels whose line reaches stderr
    };
    const Case cases[] = {{LogLevel::Warn, "WE"},
                          {LogLevel::Debug, "DIWE"},
                          {LogLevel::Info, "IWE"},
                          {LogLevel::Error, "E"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        ASSERT_TRUE(engine::set_log_file(path));
        engine::set_console_level(c.console);
        engine::LogCapture capture;
        ::testing::internal::CaptureStderr();
        engine::log_debug("line D");
        engine::log("line I");
        engine::log_warn("line W");
        engine::log_error("line E");
        // Ends the stderr redirection, so it has to follow all four log calls.
        const std::string console = ::testing::internal::GetCapturedStderr();
        engine::set_log_file({});
        for (char level : std::string("DIWE")) {
            const std::string line = std::string("line ") + level + "\n";
            // Compares presence both ways: at Error, "line E" must appear and the other three must
            // not.
            EXPECT_EQ(console.find(line) != std::string::npos, std::string(c.shown).find(level) != std::string::npos)
                << level << " in: " << console;
        }
        // Captures and the log file get every line, whatever reaches the console.
        ASSERT_EQ(capture.lines().size(), 4u);
        EXPECT_TRUE(capture.contains(LogLevel::Debug, "line D"));
        EXPECT_TRUE(capture.contains(LogLevel::Info, "line I"));
        EXPECT_TRUE(capture.contains(LogLevel::Warn, "line W"));
        // The line was logged, but as Error, so asking for it under Info must fail: level and text
        // both have to match.
        EXPECT_FALSE(capture.contains(LogLevel::Info, "line E"));
        std::ifstream in(path);
        std::stringstream ss;
        ss << in.rdbuf();
        EXPECT_EQ(ss.str(), "line D\nline I\nline W\nline E\n");
        // The next case compares the whole file again and must not find these lines in it.
        std::filesystem::remove(path);
    }
    engine::set_console_level(LogLevel::Warn);

    struct Name {
        const char* text;
        bool ok;
        LogLevel level;
    };
    for (Name n : {Name{"debug", true, LogLevel::Debug}, Name{"info", true, LogLevel::Info},
                   Name{"warn", true, LogLevel::Warn}, Name{"warning", true, LogLevel::Warn},
                   Name{"error", true, LogLevel::Error}, Name{"", false, LogLevel::Info},
                   Name{"DEBUG", false, LogLevel::Info}, Name{"verbose", false, LogLevel::Info}}) {
        // Names are matched in lower case, with "warning" accepted for Warn. After a rejected name
        // the level must still read Info, as set here.
        LogLevel got = LogLevel::Info;
        EXPECT_EQ(engine::parse_log_level(n.text, got), n.ok) << n.text;
        EXPECT_EQ(got, n.level) << n.text;
    }
}
