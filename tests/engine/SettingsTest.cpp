#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "engine/Log.h"
#include "engine/Settings.h"
#include "TestDir.h"

namespace fs = std::filesystem;
using engine::Settings;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = test_dir("settings");
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path file() const { return dir_ / "data" / "settings.json"; }

    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static void write(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    std::vector<fs::path> broken_files() const {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(file().parent_path()))
            if (e.path().filename().string().starts_with("settings.json.broken-")) out.push_back(e.path());
        return out;
    }

    fs::path dir_;
};

TEST_F(SettingsTest, RoundTripAndAFreshObjectReadsWhatWasWritten) {
    {
        Settings s(file());  // the directory does not exist yet
        EXPECT_TRUE(s.load_problem().empty());
        EXPECT_EQ(s.get_int("coins", 7), 7);
        EXPECT_EQ(s.get_string("name", "none"), "none");
        s.set_int("coins", 120);
        s.set_int("level", -3);
        s.set_string("name", "铁匠 Smith");
        s.set_string("bag", R"([{"id":1}])");
        s.set_int("gone", 1);
        s.delete_key("gone");
        s.set_string("kind", "text");
        s.set_int("kind", 5);  // a key holds one value: the int replaces the string
        EXPECT_TRUE(s.last_write_error().empty());
        EXPECT_EQ(s.get_int("coins"), 120);
        EXPECT_FALSE(s.has_key("gone"));
    }
    EXPECT_TRUE(fs::exists(file()));
    EXPECT_FALSE(fs::exists(file().string() + ".tmp"));
    Settings again(file());
    EXPECT_TRUE(again.load_problem().empty());
    EXPECT_EQ(again.get_int("coins"), 120);
    EXPECT_EQ(again.get_int("level"), -3);
    EXPECT_EQ(again.get_string("name"), "铁匠 Smith");
    EXPECT_EQ(again.get_string("bag"), R"([{"id":1}])");
    EXPECT_FALSE(again.has_key("gone"));
    EXPECT_EQ(again.get_int("kind"), 5);
    EXPECT_EQ(again.get_string("kind", "-"), "-");
    EXPECT_TRUE(again.has_key("name"));
    EXPECT_EQ(
        read(file()),
        R"({"ints":{"coins":120,"level":-3,"kind":5},"strings":{"name":"铁匠 Smith","bag":"[{\"id\":1}]"}})");
}

TEST_F(SettingsTest, DamagedFileIsKeptAsideReportedAndWhatReadsIsKept) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::pair<const char*, int>> kept;  // ints that read; "coins" never does
    };
    const Case cases[] = {
        {"garbage", "this is not json", {}},
        {"truncated inside a value", R"({"ints":{"coins":12)", {}},
        {"truncated after a member", R"({"ints":{"level":3,"coins":12)", {{"level", 3}}},
        {"empty", "", {}},
        {"zeroed", std::string(48, '\0'), {}},
        {"wrong top level", "[1,2]", {}},
        {"a stray byte between two members", R"({"ints":{"level":3,"coins":1 2,"hp":5},"strings":{}})",
         {{"level", 3}, {"hp", 5}}},
        // The member after a damaged separator is whole and is read.
        {"a flipped separator", R"({"ints":{"level":3,"coins":1("hp":5},"strings":{}})", {{"level", 3}, {"hp", 5}}},
        {"a value left out", R"({"ints":{"level":3,"coins":},"strings":{},"x":{"hp":1},"ints":{"hp":5}})",
         {{"level", 3}, {"hp", 5}}},
        // Numbers beyond a double make the JSON library throw something other than a parse error.
        {"an unknown member beyond a double", R"({"ints":{"level":3},"strings":{},"x":1e309})", {{"level", 3}}},
        {"a known key beyond a double", R"({"ints":{"coins":7e777,"level":3},"strings":{}})", {{"level", 3}}},
        // Kept, it would overflow the stack of the recursive writer at the first save.
        {"an unknown member 100000 arrays deep",  // reported as deeper than 64 levels
         R"({"ints":{"level":3},"strings":{},"x":)" + std::string(100000, '[') + std::string(100000, ']') + "}",
         {{"level", 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        write(file(), c.text);
        engine::LogCapture capture;
        Settings s(file());
        ASSERT_FALSE(s.load_problem().empty());
        EXPECT_NE(s.load_problem().find(file().string()), std::string::npos) << s.load_problem();
        EXPECT_FALSE(s.has_key("coins"));
        for (auto& [key, value] : c.kept) EXPECT_EQ(s.get_int(key, -1), value) << key;
        auto broken = broken_files();
        ASSERT_EQ(broken.size(), 1u);
        EXPECT_EQ(s.kept_aside(), broken[0]);
        EXPECT_EQ(read(broken[0]), c.text);  // the damaged text is kept as it was
        // One log line names both the file and where it went.
        bool named_both = false;
        for (std::size_t i = 0; i < capture.lines().size(); ++i)
            named_both |= capture.levels()[i] == engine::LogLevel::Warn &&
                          capture.lines()[i].find(file().string()) != std::string::npos &&
                          capture.lines()[i].find(broken[0].string()) != std::string::npos;
        EXPECT_TRUE(named_both) << "a warning names the file and where it went";
        {
            // What was read is on disk at once, before the game writes anything.
            Settings again(file());
            EXPECT_TRUE(again.load_problem().empty()) << again.load_problem();
            for (auto& [key, value] : c.kept) EXPECT_EQ(again.get_int(key, -1), value) << key;
        }
        // The game goes on and stores new values in a good file.
        s.set_int("coins", 1);
        EXPECT_TRUE(s.last_write_error().empty());
        EXPECT_EQ(Settings(file()).get_int("coins"), 1);
        EXPECT_EQ(read(broken[0]), c.text);
    }
}

TEST_F(SettingsTest, KeysOfTheWrongTypeAreSetAsideOneByOne) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::pair<const char*, int>> ints;           // keys that load, with their values
        std::vector<std::pair<const char*, const char*>> strings;
        std::vector<const char*> bad;  // reported by name
        std::string bad_text;          // what the backup beside the store holds
        std::string rewritten;         // the store right after loading
    };
    const Case cases[] = {
        {"a string, a number beyond 32 bits and an int among strings",
         R"({"ints":{"coins":"12","level":3,"big":4294967296,"low":-2147483648},)"
         R"("strings":{"name":"n","bag":7},"future":{"a":[1,2.50,"x"]}})",
         {{"level", 3}, {"low", -2147483647 - 1}},
         {{"name", "n"}},
         {R"("ints"."coins")", R"("ints"."big")", R"("strings"."bag")"},
         R"({"ints":{"coins":"12","big":4294967296},"strings":{"bag":7}})",
         // The unknown member comes back exactly as it was written, "2.50" included.
         R"({"ints":{"level":3,"low":-2147483648},"strings":{"name":"n"},"future":{"a":[1,2.50,"x"]}})"},
        {"\"ints\" is not an object", R"({"ints":[1,2],"strings":{"s":"t"}})", {}, {{"s", "t"}}, {R"("ints")"},
         R"({"ints":[1,2]})", R"({"strings":{"s":"t"},"ints":{}})"},
        {"\"strings\" is not an object", R"({"ints":{"a":1},"strings":"oops"})", {{"a", 1}}, {},
         {R"("strings")"}, R"({"strings":"oops"})", R"({"ints":{"a":1},"strings":{}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        write(file(), c.text);
        engine::LogCapture capture;
        Settings s(file());
        for (auto& [key, value] : c.ints) EXPECT_EQ(s.get_int(key, -1), value) << key;
        for (auto& [key, value] : c.strings) EXPECT_EQ(s.get_string(key, "-"), value) << key;
        EXPECT_FALSE(s.has_key("coins"));
        EXPECT_FALSE(s.has_key("big"));
        EXPECT_FALSE(s.has_key("bag"));
        EXPECT_EQ(s.get_int("coins", 200), 200) << "a bad key reads as its default";
        for (const char* name : c.bad) {
            EXPECT_NE(s.load_problem().find(name), std::string::npos) << s.load_problem();
            EXPECT_TRUE(capture.contains(engine::LogLevel::Warn, name));
        }
        EXPECT_TRUE(broken_files().empty()) << "the file itself is readable";
        ASSERT_FALSE(s.bad_keys_file().empty());
        EXPECT_EQ(s.bad_keys_file().parent_path(), file().parent_path());
        EXPECT_TRUE(s.bad_keys_file().filename().string().starts_with("settings.json.badkeys-"));
        EXPECT_EQ(read(s.bad_keys_file()), c.bad_text);
        EXPECT_EQ(read(file()), c.rewritten);
        // The next start finds a sound file.
        Settings again(file());
        EXPECT_TRUE(again.load_problem().empty()) << again.load_problem();
        EXPECT_TRUE(again.bad_keys_file().empty());
    }
}

TEST_F(SettingsTest, AnyFlippedBitKeepsEveryMemberBeforeIt) {
    const std::string good = R"({"ints":{"hp":1,"gem":22,"coin":333,"level":4444},)"
                             R"("strings":{"nm":"a","bag":"[{\"id\":1}]"},"future":[1,{"x":"y"}]})";
    struct Member {
        const char* table;
        const char* key;
        const char* raw;
    };
    const Member members[] = {{"ints", "hp", "1"},    {"ints", "gem", "22"},  {"ints", "coin", "333"},
                              {"ints", "level", "4444"}, {"strings", "nm", R"("a")"},
                              {"strings", "bag", R"("[{\"id\":1}]")"}};
    // Offset of the ',' or '}' that closes a member.
    auto end_of = [&](const Member& m) {
        const std::string text = std::string("\"") + m.key + "\":" + m.raw;
        const std::size_t at = good.find(text);
        EXPECT_NE(at, std::string::npos) << text;
        return at + text.size();
    };
    write(dir_ / "reference.json", good);
    const Settings reference(dir_ / "reference.json");
    ASSERT_TRUE(reference.load_problem().empty());
    engine::set_log_to_stderr(false);
    for (std::size_t at = 0; at < good.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            SCOPED_TRACE("byte " + std::to_string(at) + " bit " + std::to_string(bit));
            std::string text = good;
            text[at] = static_cast<char>(text[at] ^ (1 << bit));
            fs::remove_all(file().parent_path());
            write(file(), text);
            std::optional<Settings> s;
            ASSERT_NO_THROW(s.emplace(file()));
            for (const Member& m : members) {
                if (end_of(m) >= at) continue;
                if (std::string(m.table) == "ints")
                    EXPECT_EQ(s->get_int(m.key, -1), reference.get_int(m.key)) << m.key;
                else
                    EXPECT_EQ(s->get_string(m.key, "-"), reference.get_string(m.key)) << m.key;
            }
            // Whatever was kept is written back as a sound file.
            s.reset();
            EXPECT_TRUE(Settings(file()).load_problem().empty());
        }
    }
    engine::set_log_to_stderr(true);
}

TEST_F(SettingsTest, UnreadableFileIsKeptAsideToo) {
    // A directory where the file should be: opening works on some systems, reading never does.
    fs::create_directories(file());
    engine::LogCapture capture;
    Settings s(file());
    EXPECT_FALSE(s.load_problem().empty());
    ASSERT_FALSE(s.kept_aside().empty());
    EXPECT_TRUE(fs::is_directory(s.kept_aside()));
    s.set_string("k", "v");
    EXPECT_TRUE(s.last_write_error().empty());
    EXPECT_EQ(Settings(file()).get_string("k"), "v");
}

TEST_F(SettingsTest, FailedWriteKeepsValueInMemoryAndReportsIt) {
    // A plain file where the directory should be makes every write fail, even for root.
    const fs::path blocker = dir_ / "blocked";
    write(blocker, "x");
    const fs::path path = blocker / "settings.json";
    engine::LogCapture capture;
    Settings s(path);
    EXPECT_TRUE(s.load_problem().empty());  // nothing there yet is not a problem
    s.set_int("coins", 40);
    EXPECT_FALSE(s.last_write_error().empty());
    EXPECT_EQ(s.get_int("coins"), 40);
    s.set_int("coins", 41);
    EXPECT_EQ(s.get_int("coins"), 41);
    EXPECT_TRUE(capture.contains("write failed"));

    // Once the way is clear the next write stores everything held in memory.
    fs::remove(blocker);
    s.set_string("name", "n");
    EXPECT_TRUE(s.last_write_error().empty()) << s.last_write_error();
    Settings again(path);
    EXPECT_EQ(again.get_int("coins"), 41);
    EXPECT_EQ(again.get_string("name"), "n");
}

// The long string of write i: its length and contents change every time, so a torn or
// mixed file cannot pass for a good one.
std::string payload(int i) {
    std::string s = std::to_string(i) + ":";
    const int len = 3000 + (i * 7919) % 5000;
    for (int k = 0; k < len; ++k) s += static_cast<char>('a' + (i + k) % 26);
    return s;
}

[[noreturn]] void writer_child(const fs::path& path, int ack_fd, int start) {
    Settings s(path);
    // Bounded, in case the parent dies before killing us.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int i = start; std::chrono::steady_clock::now() < until; ++i) {
        // The string first, then "n": every state on disk has "s" for n or for n + 1.
        s.set_string("s", payload(i));
        s.set_int("n", i);
        if (!s.last_write_error().empty()) _exit(3);
        if (::write(ack_fd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
    }
    _exit(0);
}

TEST_F(SettingsTest, KilledWriterNeverLeavesATornFileOrLosesAnAcknowledgedWrite) {
    const fs::path path = file();
    std::random_device rd;
    const unsigned seed = rd();
    std::mt19937 rng(seed);
    SCOPED_TRACE("delay seed " + std::to_string(seed));
    std::uniform_int_distribution<int> delay_us(0, 8000);

    int last_ack = -1;
    const int rounds = 40;
    for (int round = 0; round < rounds; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const int start = last_ack + 1;
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            writer_child(path, fds[1], start);
        }
        ::close(fds[1]);
        // Wait for the first acknowledged write so that, however busy the machine, the kill
        // lands while writes are streaming; then kill at a random moment.
        pollfd pfd{fds[0], POLLIN, 0};
        ASSERT_EQ(::poll(&pfd, 1, 10000), 1) << "writer made no progress";
        int first = 0;
        ASSERT_EQ(::read(fds[0], &first, sizeof first), static_cast<ssize_t>(sizeof first));
        last_ack = first;
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(rng)));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself, status " << status;

        // Every ack the child wrote before dying is in the pipe.
        int v = 0;
        while (::read(fds[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v)) last_ack = v;
        ::close(fds[0]);

        engine::LogCapture capture;
        Settings s(path);
        ASSERT_TRUE(s.load_problem().empty()) << "round " << round << ": " << s.load_problem();
        ASSERT_TRUE(s.has_key("n")) << "round " << round;
        const int n = s.get_int("n");
        EXPECT_GE(n, last_ack) << "round " << round << ": an acknowledged write was lost";
        EXPECT_LE(n, last_ack + 1) << "round " << round;
        const std::string str = s.get_string("s");
        EXPECT_TRUE(str == payload(n) || str == payload(n + 1))
            << "round " << round << ": string does not belong to n = " << n;
        // The next round goes on from what is on disk.
        last_ack = std::max(last_ack, n);
    }
}

}  // namespace
