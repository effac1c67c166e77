#pragma once
// One-line log: every line goes to stderr, to the log file when one is set, and to every live
// LogCapture (tests read what the engine reported through it).
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

/// Writes one line (a trailing newline is added).
void log_line(std::string_view line);

/// Streams its arguments into one line: log("saved ", n, " keys to ", path).
template <class... A>
void log(A&&... args) {
    std::ostringstream os;
    (os << ... << std::forward<A>(args));
    log_line(os.str());
}

/// Appends every further line to `path` too; an empty path closes the file. Returns false (and
/// logs why) when the file cannot be opened.
bool set_log_file(const std::filesystem::path& path);

/// Silences the stderr sink (the file and the captures still get every line). For tools and
/// tests that check reports through a LogCapture and want a quiet console.
void set_log_to_stderr(bool on);

/// While alive, keeps a copy of every logged line. Captures nest: each live one gets every line.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    /// True if some captured line contains `text`.
    bool contains(std::string_view text) const;
    void clear() { lines_.clear(); }

private:
    friend void log_line(std::string_view);
    std::vector<std::string> lines_;
};

}  // namespace engine
