#include "engine/Settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <optional>
#include <system_error>

#include "engine/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {
namespace fs = std::filesystem;

namespace {

// In a browser the files live in memory until the page copies them to its persistent storage:
// the page's hook starts that copy (and queues another behind one in flight).
void persist_files() {
#ifdef __EMSCRIPTEN__
    EM_ASM({
        if (Module.kestrikPersist) Module.kestrikPersist();
    });
#endif
}

std::string errno_text(int err) {
    return std::strerror(err);
}

// Reads the whole file. Returns false with `err` set on failure; ENOENT/ENOTDIR mean "no file".
bool read_file(const fs::path& path, std::string& out, int& err) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return false;
    }
    out.clear();
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

bool write_all(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Replaces `path` with `text` durably: a temporary file beside it, flushed, renamed over it, and
// the directory flushed. On failure says why in `failure`.
bool write_durably(const fs::path& path, const std::string& text, std::string& failure) {
    const fs::path dir = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    const fs::path tmp = path.string() + ".tmp";
    auto fail = [&](const std::string& what, int err) {
        failure = what + ": " + errno_text(err);
        return false;
    };
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        fs::create_directories(dir, ec);
        if (ec) {
            failure = "cannot create " + dir.string() + ": " + ec.message();
            return false;
        }
    }
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create " + tmp.string(), errno);
    if (!write_all(fd, text) || ::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        return fail("cannot write " + tmp.string(), err);
    }
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        return fail("cannot write " + tmp.string(), err);
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        return fail("cannot replace " + path.string(), err);
    }
    // The rename is durable only once the directory entry is on disk too.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return fail("cannot open " + dir.string(), errno);
    if (::fsync(dfd) != 0 && errno != EINVAL) {  // EINVAL: the file system has nothing to flush
        int err = errno;
        ::close(dfd);
        return fail("cannot flush " + dir.string(), err);
    }
    ::close(dfd);
    persist_files();
    return true;
}

constexpr std::size_t npos = std::string_view::npos;

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::size_t skip_space(std::string_view t, std::size_t p) {
    while (p < t.size() && is_space(t[p])) ++p;
    return p;
}

// One past the string whose opening quote is at `p`; npos when the text ends first.
std::size_t string_end(std::string_view t, std::size_t p) {
    for (++p; p < t.size(); ++p) {
        if (t[p] == '\\')
            ++p;
        else if (t[p] == '"')
            return p + 1;
    }
    return npos;
}

// One past the JSON value that starts at `p`, found without parsing it and without recursion, so
// that any depth and any bytes are safe: strings end at their closing quote, arrays and objects
// where their brackets balance, anything else at the next delimiter. npos when the text ends
// inside a string or a bracket. Whether the value is valid is for the parser to say.
std::size_t value_end(std::string_view t, std::size_t p) {
    if (p >= t.size()) return npos;
    if (t[p] == '"') return string_end(t, p);
    if (t[p] == '[' || t[p] == '{') {
        std::size_t depth = 0;
        while (p < t.size()) {
            const char c = t[p];
            if (c == '"') {
                p = string_end(t, p);
                if (p == npos) return npos;
                continue;
            }
            if (c == '[' || c == '{') {
                ++depth;
            } else if (c == ']' || c == '}') {
                if (--depth == 0) return p + 1;
            }
            ++p;
        }
        return npos;
    }
    // A number or a literal: digits, letters, sign, point. Anything else ends it, so that a damaged
    // separator does not make the next member part of this value.
    auto scalar = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '+' || c == '-' ||
               c == '.';
    };
    const std::size_t first = p;
    while (p < t.size() && scalar(t[p])) ++p;
    if (p > first || p >= t.size() || is_space(t[p]) || t[p] == ',' || t[p] == '}' || t[p] == ']') return p;
    return p + 1;  // a stray byte is a value of its own, which does not read
}

// Steps over a member that does not read, from its start `p`: returns the next ',' at this
// level, the bracket that closes the level, or the opening quote of the next "key": at this level
// (a damaged separator must not cost the member after it); npos when the text ends first.
std::size_t resync(std::string_view t, std::size_t p) {
    const std::size_t start = p;
    std::size_t depth = 0;
    while (p < t.size()) {
        const char c = t[p];
        if (c == '"') {
            const std::size_t end = string_end(t, p);
            if (end == npos) return npos;
            const std::size_t after = skip_space(t, end);
            if (depth == 0 && p > start && after < t.size() && t[after] == ':') return p;
            p = end;
            continue;
        }
        if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            if (depth == 0) return p;
            --depth;
        } else if (c == ',' && depth == 0) {
            return p;
        }
        ++p;
    }
    return npos;
}

std::string quoted(const std::string& key) {
    return json_text(Json(key));
}

bool fits_int(const Json& v) {
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= std::uint64_t{std::numeric_limits<int>::max()};
    if (!v.is_number_integer()) return false;
    const auto n = v.get<std::int64_t>();
    return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
}

// Reads a settings text member by member. Each member's value is parsed on its own, so one that
// does not read costs that member only; a member counts once the ',' or '}' after it is seen,
// so a value cut short by a truncation is not taken for a whole one.
class MemberReader {
public:
    explicit MemberReader(std::string_view text) : t_(text) {}

    Json ints = Json::object();
    Json strings = Json::object();
    std::vector<std::pair<std::string, std::string>> members;  // as Settings::members_
    std::vector<std::string> damage;     // what does not read, for the report
    std::vector<std::string> bad_names;  // keys of the wrong type, for the report
    bool damaged() const { return !damage.empty(); }

    void read() {
        const std::size_t p = skip_space(t_, 0);
        if (p >= t_.size() || t_[p] != '{') {
            damage.push_back(p >= t_.size() ? "there is no text" : "the top level is not an object");
            return;
        }
        const std::size_t end = object(p, Table::Top);
        if (end == npos)
            damage.push_back("the text ends early");
        else if (skip_space(t_, end) != t_.size())
            damage.push_back("there is text after the end, at byte " + std::to_string(skip_space(t_, end)));
    }

    /// The bad keys as one JSON object laid out as the store: {"ints":{...},"strings":{...},...}.
    std::string bad_text() const {
        std::string out = "{";
        auto add = [&](const std::string& member) {
            if (out.size() > 1) out += ',';
            out += member;
        };
        for (const auto& [name, list] : {std::pair{"ints", &bad_ints_}, std::pair{"strings", &bad_strings_}}) {
            if (list->empty()) continue;
            std::string inner;
            for (const auto& [k, raw] : *list) inner += (inner.empty() ? "" : ",") + quoted(k) + ":" + raw;
            add(quoted(name) + ":{" + inner + "}");
        }
        for (const auto& [k, raw] : bad_top_) add(quoted(k) + ":" + raw);
        return out + "}";
    }

private:
    enum class Table { Top, Ints, Strings };

    static std::string name_of(Table table, const std::string& key) {
        if (table == Table::Top) return quoted(key);
        return std::string(table == Table::Ints ? "\"ints\"." : "\"strings\".") + quoted(key);
    }

    // The ',' or closing bracket after a value that ends at `p`, or npos.
    std::size_t separator(std::size_t p) {
        p = skip_space(t_, p);
        if (p >= t_.size()) return npos;
        if (t_[p] == ',' || t_[p] == '}') return p;
        if (t_[p] == ']') {
            damage.push_back("a ']' closes an object at byte " + std::to_string(p));
            return p;
        }
        return npos;
    }

    void note_member(const std::string& key, std::string raw) {
        for (auto& m : members)
            if (m.first == key) {
                m.second = std::move(raw);  // a repeated key: its place, the last value
                return;
            }
        members.emplace_back(key, std::move(raw));
    }

    // Walks the members of the object whose '{' is at `p`; returns one past its closing bracket,
    // or npos when the text ends first.
    std::size_t object(std::size_t p, Table table) {
        p = skip_space(t_, p + 1);
        if (p < t_.size() && t_[p] == '}') return p + 1;
        for (;;) {
            const std::size_t start = p;
            std::size_t next = npos;
            std::string key;
            if (p < t_.size() && t_[p] == '"') {
                const std::size_t key_end = string_end(t_, p);
                std::string error;
                std::optional<Json> k;
                if (key_end != npos) k = parse_json(t_.substr(p, key_end - p), error);
                std::size_t colon = key_end == npos ? npos : skip_space(t_, key_end);
                if (k && k->is_string() && colon < t_.size() && t_[colon] == ':') {
                    key = k->get<std::string>();
                    p = skip_space(t_, colon + 1);
                    if (table == Table::Top && (key == "ints" || key == "strings") && p < t_.size() &&
                        t_[p] == '{') {
                        note_member(key, {});
                        const std::size_t end = object(p, key == "ints" ? Table::Ints : Table::Strings);
                        if (end == npos) return npos;
                        next = separator(end);
                    } else {
                        const std::size_t end = value_end(t_, p);
                        if (end != npos) next = separator(end);
                        if (next != npos) value(table, key, t_.substr(p, end - p));
                    }
                }
            }
            if (next == npos) {
                damage.push_back(key.empty() ? "a member at byte " + std::to_string(start) + " does not read"
                                             : name_of(table, key) + " does not read");
                next = resync(t_, start);
                if (next == npos) return npos;
            }
            if (t_[next] == '"') {
                p = next;  // a member begins right here
                continue;
            }
            if (t_[next] != ',') return next + 1;
            p = skip_space(t_, next + 1);
        }
    }

    void value(Table table, const std::string& key, std::string_view raw) {
        std::string error;
        // The value sits inside the top-level object, so the file's own depth is one more.
        if (json_depth(raw) + 1 > json_max_depth) {
            damage.push_back(name_of(table, key) + " is nested deeper than " + std::to_string(json_max_depth) +
                             " levels");
            return;
        }
        const std::optional<Json> v = parse_json(raw, error);
        if (!v) {
            damage.push_back(name_of(table, key) + " does not read (" + error + ")");
            return;
        }
        switch (table) {
            case Table::Ints:
                if (fits_int(*v)) {
                    ints[key] = v->get<int>();
                } else {
                    bad_names.push_back(name_of(table, key) +
                                        (v->is_number_integer() ? " is out of range" : " is not an integer"));
                    bad_ints_.emplace_back(key, std::string(raw));
                }
                break;
            case Table::Strings:
                if (v->is_string()) {
                    strings[key] = *v;
                } else {
                    bad_names.push_back(name_of(table, key) + " is not a string");
                    bad_strings_.emplace_back(key, std::string(raw));
                }
                break;
            case Table::Top:
                if (key == "ints" || key == "strings") {
                    bad_names.push_back(name_of(table, key) + " is not an object");
                    bad_top_.emplace_back(key, std::string(raw));
                } else {
                    note_member(key, std::string(raw));
                }
                break;
        }
    }

    std::string_view t_;
    std::vector<std::pair<std::string, std::string>> bad_ints_, bad_strings_, bad_top_;
};

// "a, b, c" with at most a few names: a fuzzed file may hold thousands of bad members.
std::string list_of(const std::vector<std::string>& items) {
    constexpr std::size_t shown = 6;
    std::string out;
    for (std::size_t i = 0; i < items.size() && i < shown; ++i) out += (i ? ", " : "") + items[i];
    if (items.size() > shown) out += " and " + std::to_string(items.size() - shown) + " more";
    return out;
}

std::string unix_time_text() {
    return std::to_string(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
}

// `base`, or base-2, base-3, ... when that name is taken.
fs::path free_name(const std::string& base) {
    fs::path p = base;
    std::error_code ec;
    for (int n = 2; fs::exists(p, ec) || fs::is_symlink(p, ec); ++n) p = base + "-" + std::to_string(n);
    return p;
}

}  // namespace

Settings::Settings(fs::path file) : file_(std::move(file)) {
    load();
    for (const char* table : {"ints", "strings"}) {
        bool found = false;
        for (const auto& m : members_) found |= m.first == table;
        if (!found) members_.emplace_back(table, std::string());
    }
    // What was read from a damaged file, or without its bad keys, goes to disk at once: the old
    // text is already kept elsewhere, and the next start must not find the same trouble again.
    if (!kept_aside_.empty() || !bad_keys_file_.empty()) write_file();
}

void Settings::load() {
    std::error_code ec;
    const fs::path dir = file_.parent_path();
    if (!dir.empty() && !fs::exists(dir, ec)) {
        fs::create_directories(dir, ec);
        if (ec) log_warn("settings: cannot create ", dir.string(), ": ", ec.message());
    }
    // A temporary file left by a write that was cut short holds nothing the main file lacks.
    fs::remove(fs::path(file_.string() + ".tmp"), ec);

    std::string text;
    int err = 0;
    if (!read_file(file_, text, err)) {
        if (err == ENOENT || err == ENOTDIR) return;  // first run
        keep_aside("cannot be read: " + errno_text(err));
        return;
    }
    MemberReader reader(text);
    // Any error of the JSON library means the text is damaged; none may stop the game from starting.
    try {
        reader.read();
    } catch (const Json::exception& e) {
        reader.damage.push_back(e.what());
    }
    ints_ = std::move(reader.ints);
    strings_ = std::move(reader.strings);
    members_ = std::move(reader.members);
    std::vector<std::string> problems;
    if (reader.damaged()) {
        const std::size_t kept = ints_.size() + strings_.size();
        keep_aside("is damaged (" + list_of(reader.damage) + ")");
        load_problem_ += "; kept the " + std::to_string(kept) + " value" + (kept == 1 ? "" : "s") +
                         " that still read";
    }
    if (!reader.bad_names.empty()) {
        std::string report = "settings file " + file_.string() + ": " + list_of(reader.bad_names);
        if (keep_bad_keys(reader.bad_text()))
            report += "; kept the text in " + bad_keys_file_.string();
        else
            report += "; could not keep the text beside it: " + last_write_error_;
        report += "; such keys read as their defaults";
        load_problem_ += (load_problem_.empty() ? "" : "; ") + report;
        log_warn("settings: ", report);
    }
}

bool Settings::keep_aside(const std::string& why) {
    const fs::path aside = free_name(file_.string() + ".broken-" + unix_time_text());
    load_problem_ = "settings file " + file_.string() + " " + why;
    bool moved = ::rename(file_.c_str(), aside.c_str()) == 0;
    if (moved) {
        persist_files();
        kept_aside_ = aside;
        load_problem_ += "; kept it as " + aside.string();
    } else {
        load_problem_ += "; could not move it to " + aside.string() + ": " + errno_text(errno);
    }
    log_warn("settings: ", load_problem_);
    return moved;
}

const Json* Settings::find(const Json& table, std::string_view key) const {
    auto it = table.find(std::string(key));
    return it == table.end() ? nullptr : &*it;
}

int Settings::get_int(std::string_view key, int def) const {
    const Json* v = find(ints_, key);
    return v ? v->get<int>() : def;
}

std::string Settings::get_string(std::string_view key, std::string_view def) const {
    const Json* v = find(strings_, key);
    return v ? v->get<std::string>() : std::string(def);
}

bool Settings::has_key(std::string_view key) const {
    return find(ints_, key) || find(strings_, key);
}

void Settings::set_int(std::string_view key, int v) {
    const Json* old = find(ints_, key);
    if (old && old->get<int>() == v && !find(strings_, key) && last_write_error_.empty()) return;
    std::string k(key);
    strings_.erase(k);  // one key, one value: the latest type wins
    ints_[k] = v;
    write_file();
}

void Settings::set_string(std::string_view key, std::string_view v) {
    const Json* old = find(strings_, key);
    if (old && old->get_ref<const std::string&>() == v && !find(ints_, key) && last_write_error_.empty())
        return;
    std::string k(key);
    ints_.erase(k);
    strings_[k] = std::string(v);
    write_file();
}

void Settings::delete_key(std::string_view key) {
    std::string k(key);
    const bool had = ints_.erase(k) + strings_.erase(k) > 0;
    if (had || !last_write_error_.empty()) write_file();
}

std::string Settings::text() const {
    std::string out = "{";
    for (const auto& [key, raw] : members_) {
        if (out.size() > 1) out += ',';
        out += quoted(key) + ':';
        if (key == "ints")
            out += json_text(ints_);
        else if (key == "strings")
            out += json_text(strings_);
        else
            out += raw;
    }
    return out + "}";
}

bool Settings::keep_bad_keys(const std::string& text) {
    const fs::path path = free_name(file_.string() + ".badkeys-" + unix_time_text());
    std::string failure;
    if (!write_durably(path, text, failure)) {
        last_write_error_ = failure;
        return false;
    }
    bad_keys_file_ = path;
    return true;
}

void Settings::flush() {
    write_file();
}

bool Settings::write_file() {
    std::string failure;
    if (write_durably(file_, text(), failure)) {
        if (!last_write_error_.empty()) log("settings: ", file_.string(), " written again");
        last_write_error_.clear();
        return true;
    }
    // Log each new kind of failure once; a game that saves every second would otherwise flood the log.
    if (failure != last_write_error_) log_error("settings: write failed, keeping the values in memory: ", failure);
    last_write_error_ = failure;
    return false;
}

}  // namespace engine
