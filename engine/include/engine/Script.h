#pragma once
// Scripted input for integration tests, screenshots and demos. One command a line:
//   press <node path>             click the button on that node (it must exist, be active and pressable,
//                                 and a touch at its centre must reach it: nothing drawn over it takes it)
//   press-if <node path>          the same when that button is shown, pressable and reachable; else go on
//   drag <dx> <dy> <seconds>      hold the joystick deflected by (dx, dy) canvas pixels
//   key <name> <seconds>          hold a key: up down left right w a s d escape space enter
//   wait <seconds>                let the game run
//   shot <file.png>               save a screenshot
//   expect-text <node path> <text>  the Text on that node is shown and reads exactly <text>
//   next-day                      the app's clock moves a day on (what the game does with a new
//                                 day is the game's: the sign-in rolls over when its home opens)
//   quit                          stop the app
//   repeat <n> ... end            the lines between, n times (blocks nest); unrolled when the
//                                 script loads, which refuses a script longer than max_commands
// Blank lines and lines starting with '#' are ignored. Node paths are slash-separated names
// from the scene root.
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Input.h"

namespace engine {

class Scene;

class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ScriptCommand {
    enum class Kind { Press, Drag, Key, Wait, Shot, ExpectText, NextDay, Quit } kind;
    std::string path;  // press, expect-text; shot: file
    std::string text;  // expect-text
    bool optional = false;  // press-if
    float dx = 0, dy = 0, seconds = 0;
    Key key = Key::Count;
    int line = 0;
};

class ScriptRunner {
public:
    /// The most commands a script may hold once its repeat blocks are unrolled.
    static constexpr std::size_t max_commands = 200000;

    /// Parses a script; throws ScriptError naming `source:line` for unknown commands, bad numbers
    /// (times are finite and not negative) or repeat blocks that unroll past max_commands.
    static ScriptRunner parse(const std::string& text, std::string source = "script");
    static ScriptRunner load(const std::filesystem::path& file);

    /// Called once a frame before the scene's frame, with that frame's length. Throws ScriptError
    /// naming the line when a command cannot be carried out.
    void tick(Scene& scene, float dt);
    bool finished() const { return pc_ >= commands_.size() && !holding_; }
    bool quit_requested() const { return quit_; }
    std::function<bool(const std::filesystem::path&)> screenshot;  // set by the app
    /// Moves the app's clock a day on; set by the app. A script's next-day fails while unset or
    /// when it returns false.
    std::function<bool()> next_day;
    const std::vector<ScriptCommand>& commands() const { return commands_; }

private:
    [[noreturn]] void fail(const ScriptCommand& c, const std::string& what) const;
    void release(Scene& scene);
    std::vector<ScriptCommand> commands_;
    std::string source_;
    std::size_t pc_ = 0;
    float remaining_ = 0;
    bool holding_ = false;  // a drag, key or wait in progress
    bool quit_ = false;
    Vec2 drag_origin_{};
};

}  // namespace engine
