/*
 * Turns a text script into a flat list of commands and plays it against a Scene. parse() checks
 * the whole text first and unrolls repeat blocks, so tick() only has to step pc_ through the list.
 * Each tick runs commands until one needs time or ends the tick; drag, key and wait hold pc_ in
 * place until release() moves it on. Errors in the text and failed steps both throw ScriptError
 * with the source name and line.
 */
#include "engine/Script.h"

#include <charconv>

#include "engine/Compat.h"
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Ui.h"

namespace engine {

namespace {

// A finite number and nothing else: "inf" and "nan" parse, but no offset or time means them.
bool parse_float(const std::string& s, float& out) {
    // The end pointer must reach the end of the word, so "1.5x" is refused rather than read as
    // 1.5.
    auto r = engine::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

// Matches exact lower-case names, and leaves k untouched when none fits.
bool parse_key(const std::string& s, Key& k) {
    static const std::pair<const char*, Key> names[] = {
        {"up", Key::Up},         {"down", Key::Down}, {"left", Key::Left},   {"right", Key::Right},
        {"w", Key::W},           {"a", Key::A},       {"s", Key::S},         {"d", Key::D},
        {"escape", Key::Escape}, {"esc", Key::Escape}, {"space", Key::Space}, {"enter", Key::Enter}};
    for (auto& [n, key] : names)
        if (s == n) {
            k = key;
            return true;
        }
    return false;
}

// What a finger pressing at the button's centre would touch instead of it (an overlay, a box
// over a screen), or null when the press reaches the button. A point nothing takes (a button
// scrolled out of its view) is left to the button, as are buttons in the world.
const Node* covered_by(Scene& scene, const Button& b) {
    const UiLayout l = UiSystem::layout_of(b.node());
    if (!l.canvas || l.canvas->world_space) return nullptr;
    const Node* hit = scene.ui().hit_test(scene, l.center);
    // The node hit need not be the button's own, so button_at is asked which button the point
    // belongs to.
    if (!hit || scene.ui().button_at(scene, l.center) == &b) return nullptr;
    return hit;
}

}  // namespace

// Reads one command per line and skips blank lines and lines whose first word begins with #. A
// path is a single word and ends at the first space.
ScriptRunner ScriptRunner::parse(const std::string& text, std::string source) {
    ScriptRunner r;
    r.source_ = std::move(source);
    std::istringstream in(text);
    std::string line;
    int no = 0;
    struct Block {
        std::size_t first;  // index of the block's first command
        int times;
        int line;
    };
    std::vector<Block> blocks;
    while (std::getline(in, line)) {
        ++no;
        // Scripts with CRLF line ends leave a '\r' here, which would otherwise become part of an
        // expected text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream ls(line);
        std::string cmd;
        if (!(ls >> cmd) || cmd[0] == '#') continue;
        ScriptCommand c{};
        c.line = no;
        // Does not return: it throws with the current line, so the code after each call can rely
        // on the value being good.
        auto bad = [&](const std::string& what) {
            throw ScriptError(r.source_ + ":" + std::to_string(no) + ": " + what + " in '" + line + "'");
        };
        auto number = [&](float& out) {
            std::string w;
            if (!(ls >> w) || !parse_float(w, out)) bad("expected a number");
        };
        auto seconds = [&](float& out) {
            number(out);
            if (out < 0) bad("expected a time of 0 or more");
        };
        if (cmd == "repeat") {
            std::string w;
            int times = 0;
            // The whole word: from_chars alone reads "3x" as 3.
            const auto count = (ls >> w) ? std::from_chars(w.data(), w.data() + w.size(), times)
                                         : std::from_chars_result{w.data(), std::errc::invalid_argument};
            // A count too large for int comes back as an error code, not as a wrapped number.
            if (count.ec != std::errc() || count.ptr != w.data() + w.size() || times < 1 || times > 100000)
                bad("repeat needs a count from 1 to 100000");
            // repeat adds no command of its own; it only remembers where its body begins.
            blocks.push_back({r.commands_.size(), times, no});
            continue;
        }
        if (cmd == "end") {
            if (blocks.empty()) bad("end without repeat");
            Block b = blocks.back();
            blocks.pop_back();
            // Unrolled at parse time: each copy keeps its own line number for errors. Nested blocks
            // multiply, so the size is checked before anything is copied.
            const std::size_t body_size = r.commands_.size() - b.first;
            // Dividing avoids the overflow that body_size * times could bring, and the first test
            // avoids dividing by zero for an empty block. If first is 4 and a body of 2 repeats 3
            // times, the list ends at 4 + 2 * 3 = 10 commands, so (max_commands - 4) / 2 must be
            // at least 3.
            if (body_size > 0 && (max_commands - b.first) / body_size < static_cast<std::size_t>(b.times))
                throw ScriptError(r.source_ + ":" + std::to_string(b.line) + ": repeat makes the script longer than " +
                                  std::to_string(max_commands) + " commands");
            // A separate copy is needed because insert may reallocate the vector the body comes
            // from. One copy is already in the list, so the loop starts at 1. Inner blocks end
            // first, so an outer body already holds them unrolled.
            std::vector<ScriptCommand> body(r.commands_.begin() + static_cast<long>(b.first), r.commands_.end());
            for (int k = 1; k < b.times; ++k) r.commands_.insert(r.commands_.end(), body.begin(), body.end());
            continue;
        }
        if (cmd == "press" || cmd == "press-if") {
            c.kind = ScriptCommand::Kind::Press;
            c.optional = cmd == "press-if";
            if (!(ls >> c.path)) bad(cmd + " needs a node path");
        } else if (cmd == "drag") {
            c.kind = ScriptCommand::Kind::Drag;
            number(c.dx);
            number(c.dy);
            seconds(c.seconds);
        } else if (cmd == "key") {
            c.kind = ScriptCommand::Kind::Key;
            std::string k;
            if (!(ls >> k) || !parse_key(k, c.key)) bad("unknown key");
            seconds(c.seconds);
        } else if (cmd == "wait") {
            c.kind = ScriptCommand::Kind::Wait;
            seconds(c.seconds);
        } else if (cmd == "shot") {
            c.kind = ScriptCommand::Kind::Shot;
            if (!(ls >> c.path)) bad("shot needs a file name");
        } else if (cmd == "expect-text") {
            c.kind = ScriptCommand::Kind::ExpectText;
            if (!(ls >> c.path)) bad("expect-text needs a node path");
            // Takes the rest of the line, inner and trailing spaces included. With nothing after
            // the path the text stays empty, and the command expects an empty text.
            std::getline(ls >> std::ws, c.text);
        } else if (cmd == "next-day") {
            c.kind = ScriptCommand::Kind::NextDay;
        } else if (cmd == "quit") {
            c.kind = ScriptCommand::Kind::Quit;
        } else {
            bad("unknown command '" + cmd + "'");
        }
        // Keeps the list within max_commands, which the subtraction in the repeat check relies on
        // to not wrap below zero.
        if (r.commands_.size() >= max_commands)
            bad("the script is longer than " + std::to_string(max_commands) + " commands");
        r.commands_.push_back(std::move(c));
    }
    // Names the innermost block still open, the last one pushed.
    if (!blocks.empty())
        throw ScriptError(r.source_ + ":" + std::to_string(blocks.back().line) + ": repeat without end");
    return r;
}

// Reads the bytes unchanged and leaves line ends to parse(). Errors show the file name without its
// folder.
ScriptRunner ScriptRunner::load(const std::filesystem::path& file) {
    std::ifstream f(file, std::ios::binary);
    if (!f) throw ScriptError("cannot read script " + file.string());
    std::stringstream ss;
    ss << f.rdbuf();
    return parse(ss.str(), file.filename().string());
}

void ScriptRunner::fail(const ScriptCommand& c, const std::string& what) const {
    throw ScriptError(source_ + ":" + std::to_string(c.line) + ": " + what);
}

// Ends the command that tick() is holding, so pc_ must still point at it. A drag lifts the pointer
// where its move ended, a key goes up, and a wait has nothing to undo.
void ScriptRunner::release(Scene& scene) {
    const ScriptCommand& c = commands_[pc_];
    if (c.kind == ScriptCommand::Kind::Drag) {
        scene.input().push_pointer({PointerPhase::Up, drag_origin_ + Vec2{c.dx, c.dy}});
    } else if (c.kind == ScriptCommand::Kind::Key) {
        scene.input().set_key(c.key, false);
    }
    holding_ = false;
    ++pc_;
}

// Advances the script by one tick of dt. Once the list is done or quit has run, calls have no
// effect.
void ScriptRunner::tick(Scene& scene, float dt) {
    if (holding_) {
        // A hold of 0.05 with ticks of 0.02 goes 0.03, 0.01, -0.01 and ends on the third tick
        // after it began; the commands after it run in that same tick. A hold of 0 still lasts
        // until the next tick, so a key pressed that way is seen as down in between.
        remaining_ -= dt;
        if (remaining_ > 0) return;
        release(scene);
    }
    // Run commands that take no time until one that does.
    while (pc_ < commands_.size() && !quit_) {
        const ScriptCommand& c = commands_[pc_];
        switch (c.kind) {
            case ScriptCommand::Kind::Press: {
                Node* n = scene.find(c.path);
                // press-if passes over a button that is missing, hidden, disabled or covered, and
                // the loop goes on to the next command in the same tick. A plain press fails on
                // each of these with its own message.
                if (c.optional) {
                    Button* b = n ? n->get_component<Button>() : nullptr;
                    if (!b || !n->active_in_hierarchy() || !b->interactable || !b->enabled() ||
                        covered_by(scene, *b)) {
                        ++pc_;
                        break;  // not up now: nothing to press
                    }
                }
                if (!n) fail(c, "no node at '" + c.path + "'");
                Button* b = n->get_component<Button>();
                if (!b) fail(c, "node '" + c.path + "' has no button");
                if (!n->active_in_hierarchy()) fail(c, "node '" + c.path + "' is hidden");
                if (!b->interactable || !b->enabled()) fail(c, "button '" + c.path + "' is not pressable");
                if (const Node* over = covered_by(scene, *b))
                    fail(c, "button '" + c.path + "' is covered by '" + over->name() + "'");
                log("script: press ", c.path);
                // Calls the button directly instead of sending a pointer event, which is why the
                // checks above must find out whether a finger could reach it.
                b->click();
                ++pc_;
                return;  // one press a frame, like a finger
            }
            case ScriptCommand::Kind::Drag: {
                std::vector<Joystick*> sticks;
                scene.root().get_components_in_children(sticks);
                Joystick* j = nullptr;
                // If several joysticks are active, the last one in the list is used.
                for (Joystick* s : sticks)
                    if (s->is_active_and_enabled()) j = s;
                if (!j) fail(c, "no active joystick to drag");
                // Kept for release(), so the pointer goes up relative to the point where it went
                // down even if the joystick's layout changes during the drag.
                drag_origin_ = UiSystem::layout_of(j->node()).center;
                scene.input().push_pointer({PointerPhase::Down, drag_origin_});
                scene.input().push_pointer({PointerPhase::Move, drag_origin_ + Vec2{c.dx, c.dy}});
                remaining_ = c.seconds;
                // pc_ stays on this command while it is held, because release() reads the offset
                // from it.
                holding_ = true;
                return;
            }
            case ScriptCommand::Kind::Key:
                scene.input().set_key(c.key, true);
                remaining_ = c.seconds;
                holding_ = true;
                return;
            case ScriptCommand::Kind::Wait:
                remaining_ = c.seconds;
                holding_ = true;
                return;
            case ScriptCommand::Kind::Shot:
                // A missing screenshot callback counts as a failure, just as one that returns
                // false does.
                if (!screenshot || !screenshot(c.path)) fail(c, "could not save screenshot " + c.path);
                log("script: shot ", c.path);
                ++pc_;
                break;
            case ScriptCommand::Kind::ExpectText: {
                Node* n = scene.find(c.path);
                if (!n) fail(c, "no node at '" + c.path + "'");
                Text* t = n->get_component<Text>();
                if (!t) fail(c, "node '" + c.path + "' has no text");
                if (!n->active_in_hierarchy()) fail(c, "text '" + c.path + "' is hidden");
                // Compared once and exactly, with no waiting for the text to change; a script that
                // needs time for that has to wait first.
                if (t->text != c.text) fail(c, "text of '" + c.path + "' is '" + t->text + "', expected '" + c.text + "'");
                ++pc_;
                break;
            }
            case ScriptCommand::Kind::NextDay:
                // The callback does the work, and the script stops with an error if it is unset or
                // returns false.
                if (!next_day || !next_day()) fail(c, "next-day: this app has no clock to move");
                log("script: next-day");
                ++pc_;
                break;
            case ScriptCommand::Kind::Quit:
                // Stays set, so commands after quit do not run on later ticks either.
                quit_ = true;
                ++pc_;
                return;
        }
    }
}

}  // namespace engine
