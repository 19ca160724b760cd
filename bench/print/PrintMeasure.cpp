// Starts two commands in turn, many times, each with its output thrown away, and prints the
// median wall time from spawn to exit and the median peak resident memory of each: the print
// mode beside the cheapest process the machine can start, under the same load. The memory is
// the program's own high-water mark (VmHWM), read as it exits, in separate runs under ptrace:
// the rusage figure would count the parent's pages the child had before its exec.
// Usage: print_measure RUNS COMMAND_A... -- COMMAND_B...
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Sample {
    double wallMs;
    long maxRssKib;
};

// VmHWM of a child stopped at its exit, in KiB.
long PeakResidentKib(std::vector<char*>& argv) {
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        raise(SIGSTOP);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0); // stopped before the exec
    ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_TRACEEXEC);
    long peak = -1;
    ptrace(PTRACE_CONT, child, nullptr, nullptr);
    while (waitpid(child, &status, 0) == child && !WIFEXITED(status) && !WIFSIGNALED(status)) {
        if (WIFSTOPPED(status) && (status >> 8) == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            const std::string path = "/proc/" + std::to_string(child) + "/status";
            if (std::FILE* file = std::fopen(path.c_str(), "r")) {
                char line[256];
                while (std::fgets(line, sizeof line, file) != nullptr) {
                    if (std::strncmp(line, "VmHWM:", 6) == 0) {
                        peak = std::atol(line + 6);
                    }
                }
                std::fclose(file);
            }
        }
        const bool ownStop = WIFSTOPPED(status) && WSTOPSIG(status) != SIGTRAP;
        ptrace(PTRACE_CONT, child, nullptr, ownStop ? WSTOPSIG(status) : 0);
    }
    return peak;
}

Sample RunOnce(std::vector<char*>& argv) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::perror(argv[0]);
        std::exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s ended with status %d\n", argv[0], status);
        std::exit(1);
    }
    return {std::chrono::duration<double, std::milli>(end - start).count(), PeakResidentKib(argv)};
}

template <typename T> T Median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: print_measure RUNS COMMAND_A... -- COMMAND_B...\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    std::vector<char*> a, b;
    std::vector<char*>* target = &a;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0 && target == &a) {
            target = &b;
        } else {
            target->push_back(argv[i]);
        }
    }
    a.push_back(nullptr);
    b.push_back(nullptr);
    std::vector<double> wallA, wallB;
    std::vector<long> rssA, rssB;
    RunOnce(a); // the files into the page cache
    RunOnce(b);
    for (int run = 0; run < runs; ++run) {
        const Sample sa = RunOnce(a);
        const Sample sb = RunOnce(b);
        wallA.push_back(sa.wallMs);
        rssA.push_back(sa.maxRssKib);
        wallB.push_back(sb.wallMs);
        rssB.push_back(sb.maxRssKib);
    }
    std::printf("a_wall_ms %.3f\na_peak_rss_kib %ld\nb_wall_ms %.3f\nb_peak_rss_kib %ld\n",
                Median(wallA), Median(rssA), Median(wallB), Median(rssB));
    return 0;
}
