// The settings loader and saver on any file content. The input is written as settings.json in a
// scratch folder and loaded; then a key of each kind is set, which saves the whole state. Then:
//   - damaged text was kept aside byte for byte; keys of the wrong type went to a bad-keys file
//     that is JSON; a load without a problem report was of a text that is JSON;
//   - when the input is JSON, every key of the right type and every other member it held is in
//     the saved file with its value;
//   - what was saved loads again without a problem and reads the same as the first load.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

#include "FuzzCheck.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Settings.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kIntKey = "fuzz.int";
constexpr const char* kStringKey = "fuzz.string";
constexpr int kIntValue = 7;
constexpr const char* kStringValue = "seven";

// One scratch folder per process (jobs and workers run side by side), removed at exit.
struct Scratch {
    fs::path dir;
    Scratch() {
        // A RAM file system when there is one: every save flushes the file and the folder.
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        const std::string prefix = "kestrik-fuzz-settings-";
        // A process that crashed or was killed left its folder behind: remove those of dead ones.
        for (const auto& e : fs::directory_iterator(base, ec)) {
            const std::string name = e.path().filename().string();
            if (name.rfind(prefix, 0) != 0) continue;
            const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
            if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove_all(e.path(), ec);
        }
        dir = base / (prefix + std::to_string(::getpid()));
        fs::remove_all(dir, ec);
        fs::create_directories(dir);
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void clear() const {
        for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    }
};

std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The text as JSON, read by the library alone; nothing when it is not JSON. `tables_repeated` is
// set when "ints" or "strings" occurs twice at the top, where readers may merge or replace.
std::optional<engine::Json> read_json(const std::string& text, bool* tables_repeated = nullptr) {
    std::set<std::string> tables;
    bool repeated = false;
    auto note_keys = [&](int depth, engine::Json::parse_event_t event, engine::Json& parsed) {
        if (depth == 1 && event == engine::Json::parse_event_t::key && parsed.is_string()) {
            const std::string& k = parsed.get_ref<const std::string&>();
            if ((k == "ints" || k == "strings") && !tables.insert(k).second) repeated = true;
        }
        return true;
    };
    try {
        engine::Json j = engine::Json::parse(text, note_keys);
        if (tables_repeated) *tables_repeated = repeated;
        return j;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool fits_int(const engine::Json& v) {
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= std::uint64_t{std::numeric_limits<int>::max()};
    if (!v.is_number_integer()) return false;
    const std::int64_t n = v.get<std::int64_t>();
    return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
}

bool is_fuzz_key(const std::string& k) {
    return k == kIntKey || k == kStringKey;
}

const engine::Json* table_of(const engine::Json& doc, const char* name) {
    if (!doc.is_object()) return nullptr;
    auto it = doc.find(name);
    return it != doc.end() && it->is_object() ? &*it : nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::set_log_to_stderr(false);  // every damaged input is logged; keep the fuzzer's output readable
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Scratch scratch;
    scratch.clear();
    const fs::path file = scratch.dir / "settings.json";
    const std::string input(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(file, std::ios::binary);
        out.write(input.data(), static_cast<std::streamsize>(input.size()));
        FUZZ_CHECK(out.good());
    }
    bool tables_repeated = false;
    const std::optional<engine::Json> original = read_json(input, &tables_repeated);

    engine::Settings first(file);
    if (first.load_problem().empty()) {
        FUZZ_CHECK(first.kept_aside().empty() && first.bad_keys_file().empty());
        FUZZ_CHECK(original.has_value() || input.empty());
    }
    if (!first.kept_aside().empty()) FUZZ_CHECK(read_all(first.kept_aside()) == input);
    if (!first.bad_keys_file().empty()) {
        const std::optional<engine::Json> bad = read_json(read_all(first.bad_keys_file()));
        FUZZ_CHECK(bad.has_value() && bad->is_object());
    }

    first.set_int(kIntKey, kIntValue);
    FUZZ_CHECK(first.last_write_error().empty());
    first.set_string(kStringKey, kStringValue);
    FUZZ_CHECK(first.last_write_error().empty());
    FUZZ_CHECK(first.get_int(kIntKey) == kIntValue && first.get_string(kStringKey) == kStringValue);

    const std::optional<engine::Json> saved = read_json(read_all(file));
    FUZZ_CHECK(saved.has_value() && saved->is_object());
    const engine::Json* saved_ints = table_of(*saved, "ints");
    const engine::Json* saved_strings = table_of(*saved, "strings");
    FUZZ_CHECK(saved_ints && saved_strings);

    // What was saved loads cleanly and reads as the first load did.
    const engine::Settings again(file);
    FUZZ_CHECK(again.load_problem().empty());
    FUZZ_CHECK(again.get_int(kIntKey) == kIntValue && again.get_string(kStringKey) == kStringValue);
    for (const auto& [k, v] : saved_ints->items()) {
        FUZZ_CHECK(fits_int(v));
        FUZZ_CHECK(again.get_int(k) == v.get<int>() && first.get_int(k) == v.get<int>());
    }
    for (const auto& [k, v] : saved_strings->items()) {
        FUZZ_CHECK(v.is_string());
        FUZZ_CHECK(again.get_string(k) == v.get_ref<const std::string&>() &&
                   first.get_string(k) == v.get_ref<const std::string&>());
    }

    // Nothing the input held in good order is lost on the way.
    if (!original || !original->is_object() || tables_repeated) return 0;
    if (const engine::Json* ints = table_of(*original, "ints"))
        for (const auto& [k, v] : ints->items())
            if (fits_int(v) && !is_fuzz_key(k)) FUZZ_CHECK(saved_ints->contains(k) && (*saved_ints)[k] == v);
    if (const engine::Json* strings = table_of(*original, "strings"))
        for (const auto& [k, v] : strings->items())
            if (v.is_string() && !is_fuzz_key(k)) FUZZ_CHECK(saved_strings->contains(k) && (*saved_strings)[k] == v);
    for (const auto& [k, v] : original->items()) {
        if (k == "ints" || k == "strings") continue;
        // A member too deep to keep is damage; every other one comes back as it was.
        if (saved->contains(k)) {
            FUZZ_CHECK((*saved)[k] == v);
        } else {
            FUZZ_CHECK(!first.kept_aside().empty());
        }
    }
    return 0;
}
