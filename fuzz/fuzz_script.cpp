// The scripted-input parser on any text: it either gives commands that each carry a line of the
// text and what their kind needs, or throws a ScriptError naming the source and a line. A repeat
// count that is not a plain number ("3x", "45e23") is a bad number, never a count.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "FuzzCheck.h"
#include "engine/Script.h"

namespace {

// True when some repeat line's count is not digits alone, read line by line as the format says.
bool has_malformed_repeat_count(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string cmd, count;
        if (!(words >> cmd) || cmd != "repeat") continue;
        if (!(words >> count)) return true;
        for (char ch : count)
            if (ch < '0' || ch > '9') return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t line_count = 1;
    for (char ch : text) line_count += ch == '\n';

    try {
        const engine::ScriptRunner runner = engine::ScriptRunner::parse(text, "fuzz.txt");
        for (const engine::ScriptCommand& c : runner.commands()) {
            FUZZ_CHECK(c.line >= 1 && static_cast<std::size_t>(c.line) <= line_count);
            switch (c.kind) {
                case engine::ScriptCommand::Kind::Press:
                case engine::ScriptCommand::Kind::Shot:
                case engine::ScriptCommand::Kind::ExpectText:
                    FUZZ_CHECK(!c.path.empty());
                    break;
                case engine::ScriptCommand::Kind::Key:
                    FUZZ_CHECK(c.key != engine::Key::Count);
                    break;
                default:
                    break;
            }
        }
        FUZZ_CHECK(runner.finished() == runner.commands().empty());
        FUZZ_CHECK(!has_malformed_repeat_count(text));
    } catch (const engine::ScriptError& e) {
        const std::string what = e.what();
        FUZZ_CHECK(what.rfind("fuzz.txt:", 0) == 0);
    }
    return 0;
}
