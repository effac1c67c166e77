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

/// Parses `text`; on failure returns nothing and sets `error` to a message, with the line and
/// column (both from 1) where the text stops making sense when the library names a place. Never
/// throws a JSON error: a number beyond a double ("1e309") is a failure like any other.
inline std::optional<Json> parse_json(std::string_view text, std::string& error) {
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
