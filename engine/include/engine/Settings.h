#pragma once
// Stored settings: integers and strings by key in one JSON file,
//   {"ints":{"key":1,...},"strings":{"key":"text",...}}
// Every change is written at once and is durable when the call returns: the whole state goes to
// a temporary file in the same directory, which is flushed to disk and renamed over the old
// file, and then the directory itself is flushed. A crash at any point leaves either the old or
// the new file, never a torn one.
//
// A file that cannot be read or parsed at start is moved aside (settings.json.broken-<unix
// time>), reported through the log and load_problem(), and the settings start empty. A write
// that fails (disk full, read-only directory) is logged and reported by last_write_error(); the
// value stays in memory and the next successful write stores it.
#include <filesystem>
#include <string>
#include <string_view>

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
    /// Non-empty when the file could not be read at start; names the file and where it was kept.
    const std::string& load_problem() const { return load_problem_; }
    /// Non-empty while the last write failed; cleared by the next successful one.
    const std::string& last_write_error() const { return last_write_error_; }
    /// Where the unreadable file was moved at start (empty if nothing was moved).
    const std::filesystem::path& kept_aside() const { return kept_aside_; }

private:
    void load();
    void keep_aside(const std::string& why);
    bool write_file();
    Json& ints() { return doc_["ints"]; }
    Json& strings() { return doc_["strings"]; }
    const Json* find(const char* table, std::string_view key) const;

    std::filesystem::path file_;
    Json doc_;  // {"ints":{},"strings":{}} plus any other members found in the file, kept as they were
    std::string load_problem_;
    std::string last_write_error_;
    std::filesystem::path kept_aside_;
};

}  // namespace engine
