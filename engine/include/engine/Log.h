#pragma once
// One-line log with levels. Every line goes to the log file when one is set and to every live
// LogCapture (tests read what the engine reported through it); stderr gets the lines at or above
// the console level, warnings and errors unless set otherwise, so that a headless or scripted run
// shows the user only what needs attention.
//
//   log("saved ", n, " keys")          info: what happens, for the log file and --verbose
//   log_debug(...)                     detail for whoever debugs
//   log_warn(...)                      a problem the game gets past (a damaged file kept aside)
//   log_error(...)                     a problem that stops something the user asked for
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warn, Error };

/// Writes one line (a trailing newline is added).
void log_line(std::string_view line, LogLevel level = LogLevel::Info);

template <class... A>
void log_at(LogLevel level, A&&... args) {
    std::ostringstream os;
    (os << ... << std::forward<A>(args));
    log_line(os.str(), level);
}

/// Streams its arguments into one info line: log("saved ", n, " keys to ", path).
template <class... A>
void log(A&&... args) {
    log_at(LogLevel::Info, std::forward<A>(args)...);
}
template <class... A>
void log_debug(A&&... args) {
    log_at(LogLevel::Debug, std::forward<A>(args)...);
}
template <class... A>
void log_warn(A&&... args) {
    log_at(LogLevel::Warn, std::forward<A>(args)...);
}
template <class... A>
void log_error(A&&... args) {
    log_at(LogLevel::Error, std::forward<A>(args)...);
}

/// Appends every further line, of every level, to `path` too; an empty path closes the file.
/// Returns false (and logs why) when the file cannot be opened.
bool set_log_file(const std::filesystem::path& path);

/// The lowest level that reaches stderr (Warn unless set).
void set_console_level(LogLevel level);
LogLevel console_level();
/// "debug", "info", "warn" (or "warning") and "error"; false for anything else.
bool parse_log_level(std::string_view name, LogLevel& level);

/// Silences the stderr sink (the file and the captures still get every line). For tools and
/// tests that check reports through a LogCapture and want a quiet console.
void set_log_to_stderr(bool on);

/// While alive, keeps a copy of every logged line, of every level. Captures nest: each live one
/// gets every line.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    /// The level of each line, in the same order.
    const std::vector<LogLevel>& levels() const { return levels_; }
    /// True if some captured line contains `text`.
    bool contains(std::string_view text) const;
    /// True if some captured line at `level` contains `text`.
    bool contains(LogLevel level, std::string_view text) const;
    void clear() {
        lines_.clear();
        levels_.clear();
    }

private:
    friend void log_line(std::string_view, LogLevel);
    std::vector<std::string> lines_;
    std::vector<LogLevel> levels_;
};

}  // namespace engine
