// Kills store_writer with SIGKILL at random moments, again and again on the same settings file,
// and after each kill checks what a crash must leave: a file that loads (never unreadable, never
// kept aside as broken) and holding every write the writer acknowledged before it died, with
// that value or a later one of the same key.
//
//   store_kill_stress <store_writer> <scratch folder> [kills] [seed]
//
// Prints the seed, so that a failing run's timings can be replayed.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "engine/Log.h"
#include "engine/Settings.h"
#include "store_keys.h"

namespace fs = std::filesystem;

namespace {

struct Run {
    std::string out;  // what the writer printed before it died
    int status = 0;
};

// Starts the writer on `file`, kills it after `delay`, and collects what it printed.
Run run_and_kill(const std::string& writer, const fs::path& file, std::chrono::microseconds delay) {
    int fds[2];
    if (::pipe(fds) != 0) {
        std::perror("pipe");
        std::exit(2);
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        std::perror("fork");
        std::exit(2);
    }
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        ::execl(writer.c_str(), writer.c_str(), file.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    ::close(fds[1]);
    Run run;
    // Drain the pipe while the writer runs, so that it never waits on a full pipe.
    std::thread reader([&] {
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n > 0) {
                run.out.append(buf, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                break;
            }
        }
    });
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &run.status, 0);
    reader.join();
    ::close(fds[0]);
    return run;
}

[[noreturn]] void fail(int kill_no, const std::string& what) {
    std::fprintf(stderr, "store_kill_stress: after kill %d: %s\n", kill_no, what.c_str());
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 5) {
        std::fprintf(stderr, "usage: store_kill_stress <store_writer> <scratch folder> [kills] [seed]\n");
        return 2;
    }
    const std::string writer = argv[1];
    const fs::path dir = argv[2];
    const int kills = argc > 3 ? std::atoi(argv[3]) : 1000;
    const unsigned seed = argc > 4 ? static_cast<unsigned>(std::strtoul(argv[4], nullptr, 10)) : std::random_device{}();
    std::printf("store_kill_stress: %d kills, seed %u\n", kills, seed);
    std::fflush(stdout);

    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "settings.json";
    engine::set_log_to_stderr(false);

    std::mt19937 rng(seed);
    // Most kills land among the writes; some during start-up and the first load.
    std::uniform_int_distribution<int> early(0, 3000), late(0, 120000), pick(0, 3);
    std::map<std::string, long> acked;  // key -> largest acknowledged sequence number
    long acked_writes = 0;
    int runs_with_writes = 0, runs_killed = 0;

    for (int k = 1; k <= kills; ++k) {
        const auto delay = std::chrono::microseconds(pick(rng) == 0 ? early(rng) : late(rng));
        const Run run = run_and_kill(writer, file, delay);
        if (WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL) {
            ++runs_killed;
        } else {
            fail(k, "the writer stopped by itself (status " + std::to_string(run.status) + ")");
        }

        // Only whole lines count: the writer prints one after each returned write.
        std::size_t start = 0, got = 0;
        for (std::size_t nl; (nl = run.out.find('\n', start)) != std::string::npos; start = nl + 1) {
            const std::string line = run.out.substr(start, nl - start);
            const std::size_t eq = line.find('=');
            if (eq == std::string::npos) fail(k, "unexpected output '" + line + "'");
            const std::string key = line.substr(0, eq);
            const long seq = std::stol(line.substr(eq + 1));
            long& best = acked[key];
            if (seq <= best) fail(k, "write " + line + " is not newer than the acknowledged " + std::to_string(best));
            best = seq;
            ++got;
        }
        acked_writes += static_cast<long>(got);
        runs_with_writes += got > 0;

        for (const auto& e : fs::directory_iterator(dir)) {
            if (e.path().filename().string().find(".broken-") != std::string::npos)
                fail(k, "the file was kept aside as " + e.path().string());
        }
        const engine::Settings check(file);
        if (!check.load_problem().empty()) fail(k, check.load_problem());
        for (const auto& [key, seq] : acked) {
            long stored = -1;
            if (key[0] == 'i') {
                if (check.has_key(key)) stored = check.get_int(key);
            } else {
                stored = store_keys::seq_of_text(check.get_string(key));
            }
            if (stored < seq)
                fail(k, "key " + key + " holds " + std::to_string(stored) + " but write " + std::to_string(seq) +
                            " was acknowledged");
        }
    }
    std::printf("store_kill_stress: %d kills, %d of them after some writes, %ld acknowledged writes, %zu keys; "
                "every acknowledged write survived\n",
                runs_killed, runs_with_writes, acked_writes, acked.size());
    if (acked_writes == 0) {
        std::fprintf(stderr, "store_kill_stress: the writer never got a write through\n");
        return 1;
    }
    return 0;
}
