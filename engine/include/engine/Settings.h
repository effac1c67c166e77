#pragma once
// Stored settings: integers and strings by key in one JSON file,
//   {"ints":{"key":1,...},"strings":{"key":"text",...}}
// Every change is written at once and is durable when the call returns: the whole state goes to
// a temporary file in the same directory, which is flushed to disk and renamed over the old
// file, and then the directory itself is flushed. A crash at any point leaves either the old or
// the new file, never a torn one.
//
// Loading reads what it can, key by key, and keeps aside what it cannot:
//   - A key of the wrong type (a string in "ints", an integer beyond 32 bits, a number in
//     "strings", or an "ints" or "strings" member that is not an object) is reported by name and
//     reads as its default. Its text is kept in settings.json.badkeys-<unix time> beside the store,
//     a JSON object laid out as the store itself ({"ints":{"coins":"12"}}), and the store is
//     written again without it.
//   - Text that is not JSON (truncated, a flipped byte, zeros, "1e309") is damage: the whole file
//     is moved aside (settings.json.broken-<unix time>) and reported, every member that still
//     reads on its own is kept, and the store is written again with those.
//   - Members other than "ints" and "strings" are kept and written back exactly as they were.
// load_problem() and the log say what happened. A write that fails (disk full, read-only
// directory) is logged and reported by last_write_error(); the value stays in memory and the
// next successful write stores it.
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Json.h"

namespace engine {

class Settings {
public:
    explicit Settings(std::filesystem::path file);
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    int get_int(std::string_view key, int def = 0) const;
    std::string get_string(std::string_view key, std::string_view def = {}) const;
    /// True if the key holds an integer or a string.
    bool has_key(std::string_view key) const;

    void set_int(std::string_view key, int v);
    void set_string(std::string_view key, std::string_view v);
    /// Removes the key from both the integers and the strings.
    void delete_key(std::string_view key);
    /// Writes the current state again (after a failed write, for instance).
    void flush();

    const std::filesystem::path& file() const { return file_; }
    /// Non-empty when the file was damaged or held bad keys at start: what, and where it was kept.
    const std::string& load_problem() const { return load_problem_; }
    /// Non-empty while the last write failed; cleared by the next successful one.
    const std::string& last_write_error() const { return last_write_error_; }
    /// Where the damaged file was moved at start (empty if nothing was moved).
    const std::filesystem::path& kept_aside() const { return kept_aside_; }
    /// Where the text of the keys of the wrong type went at start (empty if there were none).
    const std::filesystem::path& bad_keys_file() const { return bad_keys_file_; }

private:
    void load();
    bool keep_aside(const std::string& why);
    bool keep_bad_keys(const std::string& text);
    bool write_file();
    std::string text() const;
    const Json* find(const Json& table, std::string_view key) const;

    std::filesystem::path file_;
    Json ints_ = Json::object();
    Json strings_ = Json::object();
    // The file's top-level members in their order: "ints" and "strings" (text empty: they are
    // written from ints_ and strings_) and any other member with its text as it was found.
    std::vector<std::pair<std::string, std::string>> members_;
    std::string load_problem_;
    std::string last_write_error_;
    std::filesystem::path kept_aside_;
    std::filesystem::path bad_keys_file_;
};

}  // namespace engine
