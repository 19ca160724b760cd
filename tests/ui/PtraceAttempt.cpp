// Tries PTRACE_ATTACH on a process: exit 0 when the kernel refuses with EPERM, 1 when it
// attaches (the process is let go again at once), 2 for any other outcome.
#include <sys/ptrace.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ptrace_attempt PID\n");
        return 2;
    }
    const pid_t pid = static_cast<pid_t>(std::atol(argv[1]));
    if (ptrace(PTRACE_ATTACH, pid, nullptr, nullptr) == 0) {
        waitpid(pid, nullptr, __WALL);
        ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
        std::printf("attached to %d\n", static_cast<int>(pid));
        return 1;
    }
    const int error = errno;
    std::printf("refused: %s\n", std::strerror(error));
    return error == EPERM ? 0 : 2;
}
