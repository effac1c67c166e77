// Writes keys through engine::Settings until it is killed (or has made `count` writes), printing
// "key=value" on stdout for each write once the call has returned without a write error: from
// then on the value must survive any crash. Integer keys get the write's sequence number, string
// keys "v<sequence number>" padded to a length that varies, so the file grows and shrinks.
//
//   store_writer <settings file> [count]
//
// Sequence numbers continue past every stored value, so a later write of a key always stores a
// larger number than any earlier one.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/Log.h"
#include "engine/Settings.h"
#include "store_keys.h"

namespace {

bool print_line(const std::string& line) {
    // One write call per line: a kill never leaves half a line behind.
    const char* p = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: store_writer <settings file> [count]\n");
        return 2;
    }
    const long count = argc == 3 ? std::strtol(argv[2], nullptr, 10) : -1;
    engine::set_log_to_stderr(false);
    engine::Settings settings(argv[1]);
    if (!settings.load_problem().empty()) {
        std::fprintf(stderr, "store_writer: %s\n", settings.load_problem().c_str());
        return 3;
    }
    long seq = store_keys::largest_stored(settings) + 1;
    for (long done = 0; count < 0 || done < count; ++done, ++seq) {
        const store_keys::Write w = store_keys::write_for(seq);
        if (w.is_int) {
            settings.set_int(w.key, static_cast<int>(seq));
        } else {
            settings.set_string(w.key, w.text);
        }
        if (!settings.last_write_error().empty()) {
            std::fprintf(stderr, "store_writer: %s\n", settings.last_write_error().c_str());
            return 1;
        }
        if (!print_line(w.key + "=" + std::to_string(seq) + "\n")) return 1;
    }
    return 0;
}
