// kestrik-sim: plays battles with the bot over a grid of maps x weapons x gear tiers x seeds and
// writes one CSV line per battle and a summary. Each battle runs in a worker process of its own
// (the game keeps process-wide battle values), up to --jobs at once; lines come out in grid
// order whatever the job count, and hold nothing that depends on the machine or the clock.
#include <CLI/CLI.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Common/table/CsvTable.h"
#include "ContentPaths.h"
#include "Kestrik/battle/BattleStats.h"
#include "Kestrik/battle/UI_Game.h"
#include "Kestrik/bot/BattleBot.h"
#include "Kestrik/bot/BotTables.h"
#include "Kestrik/core/AppGame.h"
#include "Kestrik/screens/UI_End.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "scene/GameScene.h"

namespace fs = std::filesystem;

namespace {

// One square of the grid. `tier` is an index into the list of loaded gear tiers, not a name, so
// that list must not be reordered or shortened once cells exist.
struct Cell {
    int map = 0, weapon = 0;
    std::size_t tier = 0;
    std::uint64_t seed = 0;
};

// What a battle hands back. A worker sends only `line` and `game_seconds` through the pipe; the
// parent reads the step count again from the last column of the line.
struct Result {
    std::string line;  // the CSV line, without its line break
    long long steps = 0;
    double game_seconds = 0;
};

// dmgN is skill N's damage over the battle; dmgN_min the same split by minute of the battle's
// clock (minute 0 first), the minutes joined by '|', so a line stays one battle.
constexpr const char* kHeader =
    "map,weapon,gear,policy,seed,outcome,seconds,level,kills,coins,dmg0,dmg1,dmg2,dmg3,dmg4,dmg5,dmg6,dmg7,"
    "dmg8,dmg0_min,dmg1_min,dmg2_min,dmg3_min,dmg4_min,dmg5_min,dmg6_min,dmg7_min,dmg8_min,peak_enemies,steps";
// Must equal the number of names in `kHeader` and of fields `run_battle` writes: 10 leading
// columns, 9 damage totals, 9 damage splits, the peak and the steps make 30. `summarize` refuses a
// line with any other count, so a new column means changing all three.
constexpr int kColumns = 30;

// Exit code 2 stands for a bad request or a setup that could not start; 1 is kept for tables that
// do not load and for failed battles.
[[noreturn]] void usage_error(const std::string& what) {
    std::fprintf(stderr, "kestrik-sim: %s\n", what.c_str());
    std::exit(2);
}

// "0,1,2", "1-50", "0-3,7": whole numbers from lo to hi, in the order given.
std::vector<std::uint64_t> parse_list(const std::string& text, const char* option, std::uint64_t lo,
                                      std::uint64_t hi) {
    // Repeats are kept, so "1,1" yields two entries and the grid plays that value twice. For
    // example "0-3,7" becomes 0, 1, 2, 3, 7.
    std::vector<std::uint64_t> out;
    std::stringstream ss(text);
    std::string part;
    // Checks one number fully before it counts. An empty string is refused here, which also
    // catches "5-", "-5" and "1,,2"; a second dash, as in "1-2-3", fails as a non-digit. The limit
    // of 18 digits keeps `stoull` from overflowing 64 bits.
    const auto number = [&](const std::string& s) {
        if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos || s.size() > 18)
            usage_error(std::string(option) + " wants numbers like 0,1,2 or 1-50 (got '" + text + "')");
        const std::uint64_t v = std::stoull(s);
        if (v < lo || v > hi)
            usage_error(std::string(option) + " takes " + std::to_string(lo) + " to " + std::to_string(hi) +
                        " (got " + s + ")");
        return v;
    };
    while (std::getline(ss, part, ',')) {
        const std::size_t dash = part.find('-');
        if (dash == std::string::npos) {
            out.push_back(number(part));
            continue;
        }
        const std::uint64_t a = number(part.substr(0, dash)), b = number(part.substr(dash + 1));
        // Tested before the subtraction below, because the values are unsigned and b - a would
        // wrap to a huge number when b is smaller.
        if (b < a) usage_error(std::string(option) + ": the range " + part + " runs backwards");
        if (b - a > 1000000) usage_error(std::string(option) + ": the range " + part + " is too long");
        for (std::uint64_t v = a; v <= b; ++v) out.push_back(v);
    }
    // `getline` yields no empty last part for "1,2,", so the trailing comma needs its own test.
    // `text.back()` is reached only when `out` holds something, hence never on an empty text.
    if (out.empty() || text.back() == ',') usage_error(std::string(option) + " is empty or ends with a comma");
    return out;
}

// One battle, in this process: the quick-battle scene, the bot, frames until the end box shows
// (or the battle has run far past its clock).
Result run_battle(const Cell& c, const GearTier& tier, bot::CardPolicy policy, const bot::CardWeights& weights) {
    // The process id keeps workers that run at the same time apart, even when they play the same
    // seed on different maps.
    const fs::path dir = fs::temp_directory_path() /
                         ("kestrik-sim-" + std::to_string(::getpid()) + "-" + std::to_string(c.seed));
    // An earlier process with the same id may have left a directory behind; its settings must not
    // leak into this battle.
    fs::remove_all(dir);
    fs::create_directories(dir);
    Result res;
    {
        engine::Settings settings(dir / "settings.json");
        // Seeded before the scene is built, so that draws made during the build already follow the
        // cell's seed.
        engine::shared_random().seed(c.seed);
        AppGame::resetBattleValues();
        engine::Scene scene;
        content::GameSetup setup;
        setup.content_dir = content::content_dir();
        setup.settings = &settings;
        setup.battle = c.map;
        setup.weapon = c.weapon;
        content::build_game(scene, setup);
        // The hero takes from the forge its totals of attack, hit points and defence.
        if (AppGame* app = AppGame::Instance())
            app->quick_battle_stats = AppGame::HeroStats{tier.hero_value(0), tier.hero_value(1), tier.hero_value(2)};
        // The bot's policy, weights and seed are set before the first frame runs, so no frame is
        // played with its defaults.
        auto& b = scene.root().add_child("battle_bot").add_component<BattleBot>();
        b.policy = policy;
        b.weights = weights;
        b.seed = c.seed;
        // A fixed step of game time per frame, whatever the real time taken, keeps the result
        // independent of the machine's speed.
        constexpr float dt = 1.0f / 60.0f;
        int peak = 0;
        // Each skill's running damage as it stood at the end of each minute of the battle's clock
        // (the last one at the end of the run, taking what fell after the outcome).
        std::vector<std::array<long long, BattleStats::SKILL_COUNT>> by_minute;
        const AppGame* app = AppGame::Instance();
        // Ten minutes, the boss, and slack for the boxes: 20 game minutes at most.
        for (int frame = 0; frame < 60 * 60 * 20; ++frame) {
            scene.frame(dt);
            // Fetched anew each frame rather than kept, and tested, since the instance can be
            // null; such frames add nothing to the peak or the split.
            const UI_Game* g = UI_Game::Instance();
            if (g) {
                peak = std::max(peak, UI_Game::countTagged(g->sp_layer, "game_enemy"));
                // The clamp to 0 matters because converting a negative float to an unsigned type
                // is undefined. 59.9 s gives minute 0, 60.0 s gives minute 1.
                const auto minute = static_cast<std::size_t>(std::max(g->battle_stats.time_alive, 0.0f) / 60.0f);
                // On entering a new minute, its slot and those of any minutes jumped over start
                // from the last running totals, so a skipped minute shows a difference of 0. The
                // very first slot starts from zeros.
                if (by_minute.size() <= minute) {
                    const auto last = by_minute.empty() ? by_minute.emplace_back() : by_minute.back();
                    by_minute.resize(minute + 1, last);
                }
                // Overwritten every frame, so the slot ends up with the totals of the last frame
                // in that minute.
                by_minute[minute] = g->battle_stats.skill_damage;
            }
            if (app && app->ui_end && app->ui_end->node().active_in_hierarchy()) break;
        }
        const UI_Game* g = UI_Game::Instance();
        // The same test as the one that ends the loop; false here means the frame limit ran out,
        // and `game_result` is then not consulted, the outcome being "undecided".
        const bool ended = app && app->ui_end && app->ui_end->node().active_in_hierarchy();
        const char* outcome = !ended ? "undecided" : AppGame::game_result == AppGame::Win ? "win" : "lose";
        std::ostringstream line;
        line << c.map << ',' << c.weapon << ',' << tier.name << ',' << bot::card_policy_name(policy) << ',' << c.seed
             << ',' << outcome << ',';
        char secs[32];
        // Two fixed decimals, so the text does not depend on the stream's default precision.
        // Without a `UI_Game` the battle's fields are written as 0 and the column count stays the
        // same.
        std::snprintf(secs, sizeof secs, "%.2f", g ? g->battle_stats.time_alive : 0.0f);
        line << secs << ',' << (g ? g->game_level : 0) << ',' << (g ? g->battle_stats.kills : 0) << ','
             << AppGame::game_get_money;
        for (int s = 0; s < BattleStats::SKILL_COUNT; ++s)
            line << ',' << (g ? g->battle_stats.skill_damage[static_cast<std::size_t>(s)] : 0);
        // Turns running totals into per-minute amounts by subtracting the previous minute. Totals
        // of 120, 300 and 300 come out as "120|180|0", which add up to the last total. With no
        // minute recorded a single 0 fills the column.
        for (std::size_t s = 0; s < BattleStats::SKILL_COUNT; ++s) {
            line << ',';
            if (by_minute.empty()) line << 0;
            for (std::size_t m = 0; m < by_minute.size(); ++m)
                line << (m ? "|" : "") << by_minute[m][s] - (m ? by_minute[m - 1][s] : 0);
        }
        res.steps = static_cast<long long>(scene.time().fixed_step_count);
        line << ',' << peak << ',' << res.steps;
        res.line = line.str();
        res.game_seconds = scene.time().game_time;
    }
    // Done after the inner scope has closed, when the scene and the settings that point into this
    // directory are already destroyed.
    fs::remove_all(dir);
    return res;
}

// Runs `run` in a child process and hands back the pipe's read end and the child's id.
struct Worker {
    pid_t pid = -1;
    // The pipe's read end, owned by the parent until `read_all` closes it.
    int fd = -1;
    // The battle's place in the grid, which decides where its line goes among the results.
    std::size_t index = 0;
};

// The parent gets a `Worker` back at once; the child never returns from here, it runs the battle,
// writes two lines to the pipe (the CSV line, then the game seconds) and exits. The child works on
// its own copy of memory, so nothing it changes reaches the parent except through the pipe.
Worker spawn(std::size_t index, const std::function<Result()>& run) {
    int fds[2];
    if (::pipe(fds) != 0) usage_error("cannot make a pipe");
    // Text still buffered at the fork, such as the CSV header, would exist in both processes and
    // could be written twice.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) usage_error("cannot start a worker process");
    if (pid == 0) {
        ::close(fds[0]);
        int code = 0;
        std::string out;
        try {
            const Result r = run();
            // The game seconds travel on a second line of their own, so they stay out of the CSV.
            out = r.line + "\n" + std::to_string(r.game_seconds) + "\n";
        } catch (const std::exception& e) {
            // Nothing is put in `out` on this path, so the parent sees both a nonzero exit code
            // and an empty pipe.
            std::fprintf(stderr, "kestrik-sim: battle %zu: %s\n", index, e.what());
            code = 1;
        }
        // `write` may take only part of the text, so the rest is sent from where it stopped. If an
        // error cuts the CSV line before its line break, the parent finds no break and counts the
        // battle as failed.
        for (std::size_t off = 0; off < out.size();) {
            const ssize_t n = ::write(fds[1], out.data() + off, out.size() - off);
            if (n <= 0) break;
            off += static_cast<std::size_t>(n);
        }
        ::close(fds[1]);
        // Leaves without running the exit handlers and static destructors that were copied from
        // the parent.
        std::_Exit(code);
    }
    ::close(fds[1]);
    // The parent has closed its write end by now, so the read end reaches end of file once the
    // child is gone. Later workers are forked after that close and hold no copy of it; otherwise
    // `read_all` would wait for them too.
    return {pid, fds[0], index};
}

// Reads to end of file and then closes `fd`, so it can be called only once for a worker.
std::string read_all(int fd) {
    std::string s;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return s;
}

// Plain splitting with no quoting, so a gear name must not hold a comma. `getline` drops an empty
// last field, which is put back: "a,b," gives three fields, and an empty line gives none.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> f;
    std::stringstream ss(line);
    for (std::string x; std::getline(ss, x, ',');) f.push_back(x);
    if (!line.empty() && line.back() == ',') f.emplace_back();
    return f;
}

// Takes a copy because it sorts. An even count averages the middle two: 10, 1, 3, 2 sorts to 1, 2,
// 3, 10 and gives 2.5. An empty list gives 0.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Win rate and median survival per map x gear tier, over CSV lines (the header skipped). Returns
// false with a message naming the line when one does not read.
bool summarize(const std::vector<std::string>& lines, std::string& out, std::string& error) {
    struct Group {
        int battles = 0, wins = 0;
        std::vector<double> seconds;
        std::vector<double> top_share;  // of each won battle: its busiest skill's share of all damage
    };
    std::map<std::pair<int, std::string>, Group> groups;
    std::vector<std::string> tier_order;
    int n = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        // Shard files read one after another each bring their own header, so headers are skipped
        // wherever they stand, not just at the top.
        if (l.empty() || l.rfind("map,", 0) == 0) continue;
        const auto f = split(l);
        if (static_cast<int>(f.size()) != kColumns) {
            // The number counts through all the lines handed in, headers and blank lines included,
            // starting at 1.
            error = "line " + std::to_string(i + 1) + " has " + std::to_string(f.size()) + " fields, not " +
                    std::to_string(kColumns);
            return false;
        }
        try {
            // Fields are addressed by position: 0 is the map, 2 the gear, 5 the outcome, 6 the
            // seconds, and the skill damage totals start at 10. Moving a column in `run_battle`
            // means changing these too.
            Group& g = groups[{std::stoi(f[0]), f[2]}];
            if (std::find(tier_order.begin(), tier_order.end(), f[2]) == tier_order.end()) tier_order.push_back(f[2]);
            ++g.battles;
            if (f[5] == "win") ++g.wins;
            // Lost and undecided battles count towards the median survival as well; only the skill
            // share is limited to wins.
            g.seconds.push_back(std::stod(f[6]));
            long long total = 0, top = 0;
            for (int d = 10; d < 10 + BattleStats::SKILL_COUNT; ++d) {
                const long long v = std::stoll(f[static_cast<std::size_t>(d)]);
                total += v;
                top = std::max(top, v);
            }
            // With skill totals of 100, 250 and 50 the share is 250 / 400 = 0.625, printed as 62.5
            // % if it is the median. A win without any skill damage is left out, which also avoids
            // dividing by zero.
            if (f[5] == "win" && total > 0) g.top_share.push_back(static_cast<double>(top) / static_cast<double>(total));
        } catch (const std::exception&) {
            error = "line " + std::to_string(i + 1) + " does not read: " + l;
            return false;
        }
        ++n;
    }
    std::ostringstream s;
    s << "battles " << n << "\n";
    s << "  map  gear        battles   win rate   median survival s   top skill share (median won)\n";
    // The map's key sorts the rows by map number, then by gear name alphabetically, not in the
    // order the tiers were asked for.
    for (const auto& [key, g] : groups) {
        char row[200];
        std::snprintf(row, sizeof row, "  %3d  %-10s  %7d   %7.1f %%   %17.1f", key.first, key.second.c_str(),
                      g.battles, 100.0 * g.wins / std::max(g.battles, 1), median(g.seconds));
        s << row;
        // A group without a share to show gets a dash, since `median` would return 0 and read like
        // a real share.
        if (g.top_share.empty()) {
            s << "                              -\n";
        } else {
            std::snprintf(row, sizeof row, "   %26.1f %%\n", 100.0 * median(g.top_share));
            s << row;
        }
    }
    out = s.str();
    return true;
}

bool is_tty(FILE* f) { return ::isatty(::fileno(f)) != 0; }

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"kestrik-sim: the bot plays battles over a grid of maps, weapons, gear tiers and seeds."};
    std::string maps = "0", weapons = "0", gear = "starter", seeds = "1", policy_name = "greedy", csv, shard;
    std::vector<std::string> summarize_files;
    unsigned jobs = 0;
    cli.add_option("--maps", maps, "Maps, e.g. 0,1,2 or 0-2");
    cli.add_option("--weapons", weapons, "Starting weapon kinds, e.g. 0-3");
    cli.add_option("--gear", gear, "Gear tiers from content/tables/gear_tiers.csv, e.g. starter,modest,strong");
    cli.add_option("--seeds", seeds, "Seeds, e.g. 1-50");
    cli.add_option("--policy", policy_name, "Level-up card policy: first, random or greedy")
        ->check(CLI::IsMember({"first", "random", "greedy"}));
    cli.add_option("--jobs", jobs, "Worker processes at once (0: one per core)");
    cli.add_option("--csv", csv, "Write the battles' lines to this file (default: standard output)");
    cli.add_option("--shard", shard, "i/n: play only the i-th of n slices of the grid (i from 0)");
    cli.add_option("--summarize", summarize_files, "Summarise these CSV files (shards are concatenated) and exit")
        ->expected(1, -1);
    // Parsed by hand instead of with `CLI11_PARSE`, so that bad options exit with 2 like
    // `usage_error`, while a request for help keeps the library's own exit code.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        cli.exit(e);
        return 2;
    }
    // Set before any fork, so the workers inherit it and their lower-level messages stay out of
    // the progress display.
    engine::set_console_level(engine::LogLevel::Error);

    // Summarising needs neither tables nor a grid, so it returns before they are loaded.
    if (!summarize_files.empty()) {
        std::vector<std::string> lines;
        for (const std::string& f : summarize_files) {
            std::ifstream in(f);
            if (!in) usage_error("cannot read " + f);
            for (std::string l; std::getline(in, l);) lines.push_back(l);
        }
        std::string out, error;
        if (!summarize(lines, out, error)) usage_error(error);
        std::fputs(out.c_str(), stdout);
        return 0;
    }

    std::size_t shard_i = 0, shard_n = 1;
    if (!shard.empty()) {
        const std::size_t slash = shard.find('/');
        try {
            if (slash == std::string::npos) throw std::invalid_argument("no slash");
            const std::string a = shard.substr(0, slash), b = shard.substr(slash + 1);
            // Digits are checked first because `stoul` would accept a sign or trailing letters,
            // such as "2x" read as 2.
            if (a.empty() || b.empty() || a.find_first_not_of("0123456789") != std::string::npos ||
                b.find_first_not_of("0123456789") != std::string::npos)
                throw std::invalid_argument("not numbers");
            shard_i = std::stoul(a);
            shard_n = std::stoul(b);
        } catch (const std::exception&) {
            usage_error("--shard wants i/n, for example 0/4 (got '" + shard + "')");
        }
        // The zero test also protects the remainder taken with `shard_n` when the grid is filled.
        if (shard_n == 0 || shard_i >= shard_n) usage_error("--shard i/n wants 0 <= i < n (got '" + shard + "')");
    }

    const fs::path tables = content::content_dir() / "tables";
    std::vector<GearTier> all_tiers;
    bot::CardWeights weights;
    try {
        all_tiers = load_gear_tiers(tables / bot_tables::gear_file());
        weights = bot::load_card_weights(tables / "bot_weights.csv");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestrik-sim: %s\n", e.what());
        return 1;
    }
    std::vector<std::size_t> tiers;
    {
        std::stringstream ss(gear);
        for (std::string name; std::getline(ss, name, ',');) {
            const auto it = std::find_if(all_tiers.begin(), all_tiers.end(), [&](const GearTier& t) { return t.name == name; });
            if (it == all_tiers.end()) {
                std::string known;
                for (const GearTier& t : all_tiers) known += (known.empty() ? "" : ", ") + t.name;
                usage_error("--gear: no tier '" + name + "' (the tiers are " + known + ")");
            }
            // Stored as an index, in the order asked for; a tier named twice is played twice.
            tiers.push_back(static_cast<std::size_t>(it - all_tiers.begin()));
        }
        if (tiers.empty() || gear.back() == ',') usage_error("--gear is empty or ends with a comma");
    }
    // The upper limits are the last valid map and weapon numbers, and keep the later casts to int
    // in range.
    const auto map_list = parse_list(maps, "--maps", 0, 2);
    const auto weapon_list = parse_list(weapons, "--weapons", 0, 3);
    const auto seed_list = parse_list(seeds, "--seeds", 0, 1ull << 62);
    // Dereferenced without a test, which relies on the names allowed by the option's `IsMember`
    // list being names `parse_card_policy` knows. A policy added to one must be added to the
    // other.
    const bot::CardPolicy policy = *bot::parse_card_policy(policy_name);

    // The grid in its order: map, weapon, gear, seed; a shard takes every n-th cell from i.
    std::vector<Cell> grid;
    std::size_t k = 0;
    for (auto m : map_list)
        for (auto w : weapon_list)
            for (auto t : tiers)
                for (auto s : seed_list) {
                    // `k` counts every cell, taken or not. For 8 cells, shard 1/3 takes cells 1, 4
                    // and 7, and the shards 0/3 to 2/3 together cover each cell once. With more
                    // shards than cells some get an empty grid and write just the header.
                    if (k++ % shard_n == shard_i) grid.push_back({static_cast<int>(m), static_cast<int>(w), t, s});
                }

    std::FILE* out = stdout;
    if (!csv.empty()) {
        // Opened only after the options and tables have been checked, since "w" empties an
        // existing file, and before any battle, so a bad path costs no playing time.
        out = std::fopen(csv.c_str(), "w");
        if (!out) usage_error("cannot write " + csv);
    }
    // `hardware_concurrency` may return 0 when the count is unknown; at least one worker is then
    // used.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t J = jobs == 0 ? cores : jobs;
    std::fprintf(out, "%s\n", kHeader);

    const auto wall_start = std::chrono::steady_clock::now();
    // Results by grid index. Workers finish in any order, so a line that comes in early waits here
    // until those before it have been written.
    std::vector<std::optional<std::string>> done(grid.size());
    std::vector<Worker> running;
    std::size_t next = 0, written = 0, failed = 0;
    long long steps = 0;
    double game_seconds = 0;
    const bool tty = is_tty(stderr);
    std::vector<std::string> lines;
    const auto progress = [&](std::size_t finished) {
        if (tty) {
            // Whole-number scaling: 3 of 8 battles gives 40 * 3 / 8 = 15 marks. On a terminal the
            // bar redraws itself over one line; elsewhere each battle adds a line, which suits a
            // log file.
            const int width = 40;
            const int filled = grid.empty() ? width : static_cast<int>(width * finished / grid.size());
            std::fprintf(stderr, "\r[%s%s] %zu/%zu", std::string(static_cast<std::size_t>(filled), '#').c_str(),
                         std::string(static_cast<std::size_t>(width - filled), '.').c_str(), finished, grid.size());
            if (finished == grid.size()) std::fputc('\n', stderr);
        } else {
            std::fprintf(stderr, "kestrik-sim: %zu/%zu battles\n", finished, grid.size());
        }
        std::fflush(stderr);
    };
    std::size_t finished = 0;
    while (finished < grid.size()) {
        // Tops the pool up to `J` workers before each wait, so a slot freed by one battle is
        // filled at once.
        while (running.size() < J && next < grid.size()) {
            const Cell c = grid[next];
            const GearTier tier = all_tiers[c.tier];
            // The callback runs inside `spawn`, in the child, so holding `weights` by reference is
            // sound: it is used before the call ends and while `main` still has it.
            running.push_back(spawn(next, [c, tier, policy, &weights] { return run_battle(c, tier, policy, weights); }));
            ++next;
        }
        int status = 0;
        // Blocks until some child has exited, and only then is its pipe read. A worker's output
        // therefore has to fit in the pipe's buffer, or the child would block in `write` and never
        // exit; a few short lines do.
        const pid_t pid = ::wait(&status);
        if (pid < 0) break;
        const auto it = std::find_if(running.begin(), running.end(), [&](const Worker& w) { return w.pid == pid; });
        if (it == running.end()) continue;
        const std::string text = read_all(it->fd);
        const std::size_t nl = text.find('\n');
        // A battle counts as played only if the child exited normally with code 0 and sent a
        // complete first line.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && nl != std::string::npos) {
            done[it->index] = text.substr(0, nl);
            game_seconds += std::atof(text.c_str() + nl + 1);
            // The step count is the last CSV column, so `steps` must remain last in the line.
            steps += std::atoll(split(text.substr(0, nl)).back().c_str());
        } else {
            ++failed;
            std::fprintf(stderr, "kestrik-sim: the battle of line %zu failed\n", it->index + 1);
        }
        running.erase(it);
        ++finished;
        while (written < grid.size() && done[written]) {
            std::fprintf(out, "%s\n", done[written]->c_str());
            lines.push_back(*done[written]);
            ++written;
        }
        progress(finished);
    }
    // Standard output is not this program's to close here.
    if (out != stdout) std::fclose(out);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    std::string summary, error;
    summarize(lines, summary, error);
    // The summary goes to standard error, so that standard output holds nothing but CSV when no
    // file is named.
    std::fputs(summary.c_str(), stderr);
    // The factor is the game time of all workers together over the real time: 6000 game seconds in
    // 20 wall seconds gives 300, whatever the number of workers.
    std::fprintf(stderr, "  %zu workers; %.0f game seconds in %.1f wall seconds: real-time factor %.1f, %.0f steps/s\n",
                 J, game_seconds, wall, wall > 0 ? game_seconds / wall : 0.0, wall > 0 ? steps / wall : 0.0);
    return failed ? 1 : 0;
}
