// kestrik: command line, backend choice, scene building and the main loop.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ContentPaths.h"
#include "Kestrik/core/LocalClock.h"
#include "Kestrik/core/AdsManager.h"
#include "Kestrik/battle/BattleCrowd.h"
#include "Kestrik/bot/BattleBot.h"
#include "engine/Audio.h"
#include "engine/Backend.h"
#include "engine/Host.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Script.h"
#include "engine/Settings.h"
#include "engine_sdl/SdlBackend.h"
#include "scene/GameScene.h"
#include "scene/VideoStandInScreen.h"
#include "sound/SoundRecipes.h"
#ifdef __EMSCRIPTEN__
#include "WebMain.h"
#endif

namespace fs = std::filesystem;

namespace {

// Tries each base directory in turn. A variable that is set but empty counts as unset, so an empty
// XDG_DATA_HOME falls through to HOME, and without either the saves go under the current
// directory.
fs::path default_data_dir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return fs::path(x) / "kestrik";
    if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".local" / "share" / "kestrik";
    return fs::current_path() / "kestrik-data";
}

// The values here stand when an option is not given. For frames, battle and weapon, -1 means "not
// given"; their validators take digits only, so the command line can never produce it.
struct Options {
    std::string data_dir;
    unsigned long long seed = 0;
    // Seed 0 is a valid choice and also the default, so this flag is what tells a given seed from
    // none.
    bool seed_set = false;
    std::string lang;  // empty: the language stored by the settings box
    std::string window = "540x960";
    bool fullscreen = false;
    std::string host = "video";
    bool headless = false;
    std::string script;
    std::string screenshot;
    int frames = -1;
    int battle = -1;
    std::string bot;
    int weapon = -1;
    bool verbose = false;
    std::string date;  // empty: the device's date
    bool stats = false;
    int crowd = 0;
};

// "WxH" and nothing else: two plain decimal numbers from 100 to 8192 joined by one 'x'.
bool parse_window(const std::string& s, int& w, int& h) {
    const char* end = s.data() + s.size();
    const std::size_t x = s.find('x');
    // The tests run left to right: a string without 'x', the empty one included, returns before
    // s[0] is read, and the length test guards s[x + 1].
    if (x == std::string::npos || x == 0 || s[0] == '+' || s[0] == '-' || x + 1 >= s.size() ||
        s[x + 1] == '+' || s[x + 1] == '-')
        return false;
    auto a = std::from_chars(s.data(), s.data() + x, w);
    auto b = std::from_chars(s.data() + x + 1, end, h);
    // Each number must end exactly where its half does. "540x960x2" fails because the second
    // conversion stops at the second 'x', short of the end. On a range failure w and h have
    // already been overwritten, so callers should use them only after a true result.
    return a.ec == std::errc() && a.ptr == s.data() + x && b.ec == std::errc() && b.ptr == end && w >= 100 &&
           h >= 100 && w <= 8192 && h <= 8192;
}

const CLI::Validator window_size(
    [](std::string& s) {
        // CLI11 takes an empty string as acceptance and any other text as the error. The two
        // numbers are scratch: main parses the string again to get the size.
        int w = 0, h = 0;
        return parse_window(s, w, h) ? std::string() : "wants WxH from 100 to 8192, for example 540x960";
    },
    "WxH");

const CLI::Validator calendar_date(
    [](std::string& s) {
        return LocalClock::parse(s) ? std::string()
                                    : "wants a real calendar date as YYYY-MM-DD, for example 2024-05-12";
    },
    "YYYY-MM-DD");

const CLI::Validator not_empty([](std::string& s) { return s.empty() ? std::string("must not be empty") : ""; },
                               "");

// Plain decimal digits up to `max`: CLI11 alone takes "-1" for an unsigned option and wraps it,
// lets 2^64 through, and reports "1.5" for an int in words nobody can act on.
CLI::Validator whole_number(unsigned long long max) {
    // max is captured by value because the validator outlives this call.
    return CLI::Validator(
        [max](std::string& s) {
            unsigned long long v = 0;
            const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
            // The digit scan turns down "-1" and "1.5", of which from_chars alone would read the
            // leading 1. An overflow such as 18446744073709551616 passes the scan and is caught by
            // r.ec.
            const bool ok = !s.empty() && s.find_first_not_of("0123456789") == std::string::npos &&
                            r.ec == std::errc() && v <= max;
            return ok ? std::string() : "wants a whole number from 0 to " + std::to_string(max);
        },
        "");
}

// "median 4.20 ms, p95 6.10 ms, max 9.00 ms" of a list of seconds (sorted in place).
std::string median_p95(std::vector<double>& v) {
    // Returns before the indexing and v.back() below, which need at least one element.
    if (v.empty()) return "none";
    std::sort(v.begin(), v.end());
    char buf[96];
    // The values arrive in seconds, hence the 1e3. With 100 values the median is v[50] and p95 is
    // v[95]; with 4 the median is v[2], the upper of the two middle ones.
    std::snprintf(buf, sizeof buf, "median %.2f ms, p95 %.2f ms, max %.2f ms", 1e3 * v[v.size() / 2],
                  1e3 * v[std::min(v.size() - 1, v.size() * 95 / 100)], 1e3 * v.back());
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    // Taken before anything else, so the first-frame figure covers option parsing, opening the
    // backend and building the scene.
    const auto started = std::chrono::steady_clock::now();
    CLI::App cli{"Kestrik: a survival shooter and a forge, one coin purse."};
    Options o;
    cli.add_option("--data-dir", o.data_dir, "Where saves live (default $XDG_DATA_HOME/kestrik or ~/.local/share/kestrik)")
        ->check(not_empty);
    cli.add_option("--seed", o.seed, "Seed of the shared random generator, to replay a run")
        ->check(whole_number(std::numeric_limits<unsigned long long>::max()))
        ->each([&](const std::string&) { o.seed_set = true; });
    cli.add_option("--lang", o.lang, "Language of the texts for this run: zh or en (default: the settings' choice, else zh)")
        ->check(CLI::IsMember({"zh", "en"}));
    cli.add_option("--window", o.window, "Window size WxH (default 540x960)")->check(window_size);
    cli.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen (F11 toggles)");
    cli.add_option("--host", o.host, "Reward videos: instant, video (a stand-in with a countdown), skip or fail")
        ->check(CLI::IsMember({"instant", "video", "skip", "fail"}));
    cli.add_flag("--headless", o.headless, "No window and no sound; frames run as fast as they can");
    cli.add_option("--script", o.script, "Scripted input file (press, drag, key, wait, shot, expect-text, next-day, quit)")
        ->check(CLI::ExistingFile);
    cli.add_option("--screenshot", o.screenshot, "Save a PNG of the screen after --frames frames (default 30) and quit")
        ->check(not_empty);
    cli.add_option("--frames", o.frames, "Stop after N frames")
        ->check(whole_number(std::numeric_limits<int>::max()));
    cli.add_option("--battle", o.battle, "Open a battle on map 0, 1 or 2 at once")->check(whole_number(2));
    cli.add_option("--bot", o.bot, "A bot plays the battles; its level-up cards: first, random or greedy")
        ->check(CLI::IsMember({"first", "random", "greedy"}));
    cli.add_option("--weapon", o.weapon, "Starting weapon kind 0-3 for --battle when none is equipped")
        ->check(whole_number(3));
    cli.add_option("--date", o.date,
                   "Today's date for the daily sign-in, YYYY-MM-DD (default: the device's); a script's next-day "
                   "moves it a day on")
        ->check(calendar_date);
    cli.add_option("--crowd", o.crowd,
                   "With --battle, a busy battle to measure: N enemies kept alive, every attack skill, a hero no "
                   "crowd can fell")
        ->check(CLI::Range(1, 100000));
    cli.add_flag("--stats", o.stats,
                 "On exit, print the time from start to the first frame, and the median and 95th percentile "
                 "of the frame's work (input to render, without the wait for the next frame) and of the fixed step");
    cli.add_flag("--verbose", o.verbose,
                 "Every log line on the console, not only warnings and errors (or KESTRIK_LOG=debug|info|warn|error)");
    try {
        // CallForHelp derives from ParseError, so its handler has to come first. Help exits with
        // CLI11's own code for it, while a bad option prints its message and returns 2 whatever
        // code CLI11 would give.
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        cli.exit(e);
        return 2;
    }
    // The console shows warnings and errors; the log file in the data directory keeps every line.
    engine::LogLevel console = engine::LogLevel::Warn;
    // An unset or empty variable is passed over silently. An unknown level is reported and the
    // threshold put back to Warn, so it does not depend on what the failed parse left behind.
    if (const char* env = std::getenv("KESTRIK_LOG"); env && *env && !engine::parse_log_level(env, console)) {
        std::fprintf(stderr, "kestrik: KESTRIK_LOG wants debug, info, warn or error (got '%s'); showing warnings\n",
                     env);
        console = engine::LogLevel::Warn;
    }
    // Comes after the environment variable, so --verbose wins over KESTRIK_LOG.
    if (o.verbose) console = engine::LogLevel::Debug;
    engine::set_console_level(console);

    int win_w = 540, win_h = 960;
    parse_window(o.window, win_w, win_h);  // checked by its validator
    // Rules between two options cannot be tested by a validator that sees one value. Both are
    // tested before the data directory is created, so a refused command line leaves nothing on
    // disk.
    if (o.weapon != -1 && o.battle == -1) {
        std::fprintf(stderr, "kestrik: --weapon only applies to --battle\n");
        return 2;
    }
    if (o.crowd > 0 && o.battle == -1) {
        std::fprintf(stderr, "kestrik: --crowd only applies to --battle\n");
        return 2;
    }

    fs::path data_dir = o.data_dir.empty() ? default_data_dir() : fs::path(o.data_dir);
    std::error_code ec;
    // This overload reports failure through ec instead of throwing, and a directory that already
    // exists is no error.
    fs::create_directories(data_dir, ec);
    if (ec) {
        std::fprintf(stderr, "kestrik: cannot create the data directory %s: %s\n", data_dir.c_str(),
                     ec.message().c_str());
        return 1;
    }
    // The directory has to exist before the log file is put in it.
    engine::set_log_file(data_dir / "kestrik.log");
    // Seeded before the scene is built, so that draws made during building follow from the seed
    // too.
    if (o.seed_set) engine::shared_random().seed(o.seed);

    // One clock for the daily sign-in: the device's, until --date sets it or a script moves it.
    std::optional<LocalClock> clock;
    if (!o.date.empty()) clock = LocalClock::parse(o.date);  // checked by its validator

    engine::Settings settings(data_dir / "settings.json");  // reports a damaged file itself

    engine::BackendOptions bo;
    bo.window_width = win_w;
    bo.window_height = win_h;
    bo.fullscreen = o.fullscreen;
    bo.headless = o.headless;
    bo.sprites_dir = content::content_dir() / "sprites";
    std::unique_ptr<engine::Backend> backend;
    // Headless, only a screenshot (asked on the command line or by a script) draws anything; a run
    // that can ask for none keeps no offscreen surface, renderer or font.
    const bool may_draw = !o.headless || !o.screenshot.empty() || !o.script.empty();
    try {
        // A windowed run always takes the SDL backend. If that throws, a windowed run ends with 1,
        // but a headless one carries on with the null backend, since the game can run without a
        // picture.
        backend = may_draw ? engine_sdl::make_sdl_backend(bo, content::sound_recipes()) : engine::make_null_backend();
    } catch (const std::exception& e) {
        if (!o.headless) {
            std::fprintf(stderr, "kestrik: cannot open the window: %s\n", e.what());
            return 1;
        }
        engine::log_warn("headless renderer unavailable (", e.what(), "); screenshots are off");
        backend = engine::make_null_backend();
    }

    // Declared after the backend and therefore destroyed before it, which matters because the
    // scene is handed a pointer to the backend's audio.
    engine::Scene scene;
    scene.set_audio(&backend->audio());
    engine::CommandHost::Mode mode = engine::CommandHost::Mode::video;
    engine::CommandHost::parse_mode(o.host, mode);
    engine::CommandHost host(mode, AdsManager::node_name);
    host.attach(scene);

    content::GameSetup setup;
    setup.content_dir = content::content_dir();
    setup.settings = &settings;
    if (!o.lang.empty()) setup.english = o.lang == "en";  // for this run; the stored choice stays
    setup.battle = o.battle;
    setup.weapon = o.weapon;
    // The device's date until --date sets the clock or a script's next-day starts it.
    setup.date_source = [&clock] { return (clock ? *clock : LocalClock::device_today()).date(); };
    try {
        content::build_game(scene, setup);
        if (!o.bot.empty()) {
            auto& bot = scene.root().add_child("battle_bot").add_component<BattleBot>();
            // Dereferenced without a test: this relies on parse_card_policy knowing every name the
            // --bot option admits, so a new name has to be added in both places.
            bot.policy = *bot::parse_card_policy(o.bot);
            bot.weights = bot::load_card_weights(setup.content_dir / "tables" / "bot_weights.csv");
            // Without --seed the bot still gets a fixed seed, 1. An explicit --seed 0 passes 0.
            bot.seed = o.seed_set ? o.seed : 1;
        }
        if (o.crowd > 0) scene.root().add_child("battle_crowd").add_component<BattleCrowd>().count = o.crowd;
        content::connect_video_standin(scene, host);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestrik: %s\n", e.what());
        return 1;
    }

    std::unique_ptr<engine::ScriptRunner> script;
    if (!o.script.empty()) {
        try {
            // A script that does not load counts as a bad command line and returns 2; one that
            // fails while running ends the app with 1.
            script = std::make_unique<engine::ScriptRunner>(engine::ScriptRunner::load(o.script));
        } catch (const engine::ScriptError& e) {
            std::fprintf(stderr, "kestrik: %s\n", e.what());
            return 2;
        }
        script->screenshot = [&](const fs::path& p) { return backend->screenshot(scene, p); };
        script->next_day = [&] {
            // The first call starts the clock from the device's date unless --date has set it;
            // later calls move that same clock. From 2024-05-12, two calls give 2024-05-14, and
            // the device's date is not consulted again.
            if (!clock) clock = LocalClock::device_today();
            clock->next_day();
            engine::log("clock: today is ", clock->text());
            return true;
        };
    }
    // Only a missing --frames is filled in; without a screenshot it stays -1, which means no
    // limit.
    if (!o.screenshot.empty() && o.frames < 0) o.frames = 30;

    scene.on_render = [&] {
        if (!backend->headless()) backend->render(scene);
    };
    std::vector<double> frame_seconds, step_seconds;
    double first_frame_ms = 0;
    if (o.stats) scene.on_fixed_step_timed = [&](double s) { step_seconds.push_back(s); };
    // Read just before the loop, so the first frame's dt does not include the time spent building
    // the scene.
    double last = backend->now();
    int frame_no = 0;
    int exit_code = 0;
    // One pass of the main loop: false once the app stops.
    const auto step = [&]() -> bool {
        // Starts before the input is polled, so the measured work covers input as well as the
        // frame.
        const auto frame_begin = std::chrono::steady_clock::now();
        if (!backend->poll(scene)) return false;
        double now = backend->now();
        // Headless frames advance the game by a fixed 1/60 s whatever the real speed. In a window
        // dt is capped at 0.1 s: after a 2 s stall the game moves on 0.1 s, and the rest is
        // dropped because last takes the real time.
        float dt = backend->headless() ? 1.0f / 60.0f : static_cast<float>(std::min(now - last, 0.1));
        last = now;
        // Scripts start once the first frame has run the start-up hooks.
        if (script && frame_no > 0) {
            try {
                script->tick(scene, dt);
            } catch (const engine::ScriptError& e) {
                std::fprintf(stderr, "kestrik: %s\n", e.what());
                exit_code = 1;
                return false;
            }
            if (script->quit_requested()) return false;
        }
        try {
            scene.frame(dt);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "kestrik: %s\n", e.what());
            exit_code = 1;
            return false;
        }
        // Counts completed frames, and the limit is tested afterwards, so --frames 0 still runs
        // one frame, just as --frames 1 does.
        ++frame_no;
        if (o.stats) {
            // Has to stay ahead of pace(), or the wait for the next frame would count as work.
            const auto frame_end = std::chrono::steady_clock::now();
            frame_seconds.push_back(std::chrono::duration<double>(frame_end - frame_begin).count());
            if (frame_no == 1) first_frame_ms = std::chrono::duration<double, std::milli>(frame_end - started).count();
        }
        if (scene.quit_requested()) return false;
        if (o.frames >= 0 && frame_no >= o.frames) return false;
        // In a window the app stays open after the script's last command; only a headless run ends
        // with it.
        if (script && script->finished() && backend->headless()) return false;
        backend->pace(scene.target_frame_rate());
        return true;
    };
#ifdef __EMSCRIPTEN__
    // The closure is copied into the loop, but its captures still refer to main's locals, so it
    // depends on main's stack staying in place. The stats and the final screenshot below belong to
    // the other builds.
    web::run_main_loop(step, scene);  // hands the loop to the page and never returns
#else
    while (step()) {
    }
#endif
    // Printed after a failed run too. If no frame was completed, the first-frame time reads 0.0
    // and the list "none".
    if (o.stats) {
        std::fprintf(stderr, "stats: first frame %.1f ms after start\n", first_frame_ms);
        std::fprintf(stderr, "stats: %zu frames: %s\n", frame_seconds.size(), median_p95(frame_seconds).c_str());
        std::fprintf(stderr, "stats: %zu fixed steps: %s\n", step_seconds.size(), median_p95(step_seconds).c_str());
    }
    // Taken once the loop has ended, so it shows the state after the last frame. A failed run
    // skips it and keeps its own exit code; a failed save turns success into 1.
    if (exit_code == 0 && !o.screenshot.empty() && !backend->screenshot(scene, o.screenshot)) {
        std::fprintf(stderr, "kestrik: could not save the screenshot %s\n", o.screenshot.c_str());
        exit_code = 1;
    }
    return exit_code;
}
