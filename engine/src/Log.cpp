/*
 * Sends each log line to stderr, an optional file and the live LogCapture objects, from one shared
 * state guarded by a mutex. The console level filters stderr only; the file and the captures
 * receive lines of any level. Captures register themselves on construction and leave on
 * destruction, so the raw pointers in the list stay valid.
 */
#include "engine/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<LogCapture*> captures;
    std::FILE* file = nullptr;
    bool to_stderr = true;
    LogLevel console = LogLevel::Warn;
};

// Built on first use, so logging also works during the start-up of other static objects.
LogState& state() {
    static LogState s;
    return s;
}

}  // namespace

void log_line(std::string_view line, LogLevel level) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.to_stderr && level >= s.console) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (s.file) {
        std::fwrite(line.data(), 1, line.size(), s.file);
        std::fputc('\n', s.file);
        std::fflush(s.file);  // a crash right after should still leave the line behind
    }
    for (LogCapture* c : s.captures) {
        // lines_ and levels_ grow together under the lock; contains() relies on equal indexes.
        c->lines_.emplace_back(line);
        c->levels_.push_back(level);
    }
}

// Appends to the file at path; an empty path closes the current file and turns file logging off.
// When opening fails, the previous file stays in use.
bool set_log_file(const std::filesystem::path& path) {
    auto& s = state();
    std::FILE* opened = nullptr;
    if (!path.empty()) {
        opened = std::fopen(path.c_str(), "a");
        if (!opened) {
            // Logged before the lock is taken: the mutex is not recursive, so a log_line call made
            // while holding it would deadlock.
            log_warn("log: cannot open log file ", path.string());
            return false;
        }
    }
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = opened;
    return true;
}

void set_console_level(LogLevel level) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.console = level;
}

LogLevel console_level() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.console;
}

// Matches exact lower-case names, with "warning" as a second spelling of "warn"; level is left
// alone when nothing matches.
bool parse_log_level(std::string_view name, LogLevel& level) {
    static const std::pair<std::string_view, LogLevel> names[] = {{"debug", LogLevel::Debug},
                                                                 {"info", LogLevel::Info},
                                                                 {"warn", LogLevel::Warn},
                                                                 {"warning", LogLevel::Warn},
                                                                 {"error", LogLevel::Error}};
    for (const auto& [n, l] : names)
        if (name == n) {
            level = l;
            return true;
        }
    return false;
}

void set_log_to_stderr(bool on) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.to_stderr = on;
}

LogCapture::LogCapture() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

// Takes the same lock as log_line, so no line can be written into a capture that is being removed.
LogCapture::~LogCapture() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
}

bool LogCapture::contains(std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

bool LogCapture::contains(LogLevel level, std::string_view text) const {
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (levels_[i] == level && lines_[i].find(text) != std::string::npos) return true;
    return false;
}

}  // namespace engine
