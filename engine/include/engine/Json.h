#pragma once
// JSON with members kept in the order they were added, written without whitespace: stored
// inventories are compared and diffed as text, so their layout must not drift.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

using Json = nlohmann::ordered_json;

/// Compact text: no whitespace, members in insertion order, UTF-8 kept as is (invalid UTF-8 in
/// a string is replaced rather than thrown, so a bad name never stops a save).
inline std::string json_text(const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

/// Deepest nesting of arrays and objects in `text` (0 for a scalar), counted outside strings
/// without parsing: safe on any bytes and any depth, and unbalanced text still has a depth.
inline std::size_t json_depth(std::string_view text) {
    std::size_t depth = 0, deepest = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

/// No stored JSON of this game comes near this depth; deeper text is damage, and keeping it would
/// overflow the stack of the recursive writer (json_text) at the next save.
inline constexpr std::size_t json_max_depth = 64;

/// Parses `text`; on failure returns nothing and sets `error` to a message, with the line and
/// column (both from 1) where the text stops making sense when the library names a place. Never
/// throws a JSON error: a number beyond a double ("1e309") is a failure like any other, and so is
/// text nested deeper than `max_depth`.
inline std::optional<Json> parse_json(std::string_view text, std::string& error,
                                      std::size_t max_depth = json_max_depth) {
    if (json_depth(text) > max_depth) {
        error = "nested deeper than " + std::to_string(max_depth) + " levels";
        return std::nullopt;
    }
    // The parser stops at a NUL byte and takes what came before as the whole text; valid JSON
    // never holds one (inside a string it must be escaped), so a NUL is damage wherever it is.
    if (auto nul = text.find('\0'); nul != std::string_view::npos) {
        error = "a NUL byte at offset " + std::to_string(nul);
        return std::nullopt;
    }
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        // e.byte is 1-based and points at the offending character (or one past the end).
        std::size_t at = e.byte == 0 ? 0 : e.byte - 1;
        if (at > text.size()) at = text.size();
        std::size_t line = 1, column = 1;
        for (std::size_t i = 0; i < at; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        std::string what = e.what();
        // Keep nlohmann's description but drop its own "[json.exception...] parse error at..." prefix.
        if (auto p = what.find(": "); p != std::string::npos) what = what.substr(p + 2);
        error = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
        return std::nullopt;
    } catch (const Json::exception& e) {
        // Number overflow (out_of_range 406) and whatever else the library may raise while parsing.
        std::string what = e.what();
        if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
        error = what;
        return std::nullopt;
    }
}

}  // namespace engine
