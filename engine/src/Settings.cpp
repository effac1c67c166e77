#include "engine/Settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <system_error>

#include "engine/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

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

// Checks the stored layout; returns an empty string when it fits.
std::string layout_problem(const Json& doc) {
    if (!doc.is_object()) return "the top level is not an object";
    if (auto it = doc.find("ints"); it != doc.end()) {
        if (!it->is_object()) return "\"ints\" is not an object";
        for (auto& [k, v] : it->items()) {
            if (!v.is_number_integer()) return "\"ints\".\"" + k + "\" is not an integer";
            if (v.is_number_unsigned()
                    ? v.get<std::uint64_t>() > std::uint64_t{std::numeric_limits<int>::max()}
                    : (v.get<std::int64_t>() < std::numeric_limits<int>::min() ||
                       v.get<std::int64_t>() > std::numeric_limits<int>::max()))
                return "\"ints\".\"" + k + "\" is out of range";
        }
    }
    if (auto it = doc.find("strings"); it != doc.end()) {
        if (!it->is_object()) return "\"strings\" is not an object";
        for (auto& [k, v] : it->items())
            if (!v.is_string()) return "\"strings\".\"" + k + "\" is not a string";
    }
    return {};
}

}  // namespace

Settings::Settings(fs::path file) : file_(std::move(file)) {
    load();
    if (!doc_.is_object()) doc_ = Json::object();
    if (!doc_.contains("ints")) doc_["ints"] = Json::object();
    if (!doc_.contains("strings")) doc_["strings"] = Json::object();
}

void Settings::load() {
    std::error_code ec;
    const fs::path dir = file_.parent_path();
    if (!dir.empty() && !fs::exists(dir, ec)) {
        fs::create_directories(dir, ec);
        if (ec) log("settings: cannot create ", dir.string(), ": ", ec.message());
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
    // Any error of the JSON library means the text is damaged; none may stop the game from starting.
    try {
        std::string parse_error;
        auto doc = parse_json(text, parse_error);
        if (!doc) {
            keep_aside("is not valid JSON (" + parse_error + ")");
            return;
        }
        if (auto why = layout_problem(*doc); !why.empty()) {
            keep_aside("does not hold settings (" + why + ")");
            return;
        }
        doc_ = std::move(*doc);
    } catch (const Json::exception& e) {
        doc_ = Json::object();
        keep_aside(std::string("is not readable (") + e.what() + ")");
    }
}

void Settings::keep_aside(const std::string& why) {
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const std::string base = file_.string() + ".broken-" + std::to_string(now);
    fs::path aside = base;
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec); ++n) aside = base + "-" + std::to_string(n);

    load_problem_ = "settings file " + file_.string() + " " + why;
    if (::rename(file_.c_str(), aside.c_str()) == 0) {
        kept_aside_ = aside;
        load_problem_ += "; kept it as " + aside.string();
    } else {
        load_problem_ += "; could not move it to " + aside.string() + ": " + errno_text(errno);
    }
    load_problem_ += "; starting with empty settings";
    log("settings: ", load_problem_);
}

const Json* Settings::find(const char* table, std::string_view key) const {
    const Json& t = doc_.at(table);
    auto it = t.find(std::string(key));
    return it == t.end() ? nullptr : &*it;
}

int Settings::get_int(std::string_view key, int def) const {
    const Json* v = find("ints", key);
    return v ? v->get<int>() : def;
}

std::string Settings::get_string(std::string_view key, std::string_view def) const {
    const Json* v = find("strings", key);
    return v ? v->get<std::string>() : std::string(def);
}

bool Settings::has_key(std::string_view key) const {
    return find("ints", key) || find("strings", key);
}

void Settings::set_int(std::string_view key, int v) {
    const Json* old = find("ints", key);
    if (old && old->get<int>() == v && !find("strings", key) && last_write_error_.empty()) return;
    std::string k(key);
    strings().erase(k);  // one key, one value: the latest type wins
    ints()[k] = v;
    write_file();
}

void Settings::set_string(std::string_view key, std::string_view v) {
    const Json* old = find("strings", key);
    if (old && old->get_ref<const std::string&>() == v && !find("ints", key) && last_write_error_.empty())
        return;
    std::string k(key);
    ints().erase(k);
    strings()[k] = std::string(v);
    write_file();
}

void Settings::delete_key(std::string_view key) {
    std::string k(key);
    const bool had = ints().erase(k) + strings().erase(k) > 0;
    if (had || !last_write_error_.empty()) write_file();
}

void Settings::flush() {
    write_file();
}

bool Settings::write_file() {
    const fs::path dir = file_.parent_path().empty() ? fs::path(".") : file_.parent_path();
    const fs::path tmp = file_.string() + ".tmp";
    std::string failure;

    auto fail = [&](const std::string& what, int err) {
        failure = what + ": " + errno_text(err);
        return false;
    };
    auto attempt = [&]() -> bool {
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
        const std::string text = json_text(doc_);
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
        if (::rename(tmp.c_str(), file_.c_str()) != 0) {
            int err = errno;
            ::unlink(tmp.c_str());
            return fail("cannot replace " + file_.string(), err);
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
        return true;
    };

    if (attempt()) {
        if (!last_write_error_.empty()) log("settings: ", file_.string(), " written again");
        last_write_error_.clear();
        return true;
    }
    // Log each new kind of failure once; a game that saves every second would otherwise flood the log.
    if (failure != last_write_error_) log("settings: write failed, keeping the values in memory: ", failure);
    last_write_error_ = failure;
    return false;
}

}  // namespace engine
