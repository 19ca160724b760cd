// demo_measure PROGRAM WORKDIR [CPU_SECONDS [ARG...]]: starts PROGRAM (with the ARGs) in
// WORKDIR and prints, one per line, the time from the start to its window being mapped, the
// window's size, its resident memory 3 seconds after the start, and (with CPU_SECONDS other
// than 0) the processor time it used over that many seconds after that. bench/measure.sh
// runs it.
// Needs an X display without a window manager (Xvfb): it watches the root window for the map.
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kMapTimeoutSeconds = 10.0;

bool WaitForMap(Display* display, Clock::time_point deadline, Window& mapped) {
    const int fd = ConnectionNumber(display);
    while (Clock::now() < deadline) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify) {
                mapped = event.xmap.window;
                return true;
            }
        }
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        timeval wait = {0, 1000};
        select(fd + 1, &readable, nullptr, nullptr, &wait);
    }
    return false;
}

long ResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

// Processor time in milliseconds: the scheduler's nanosecond count of the (single-threaded)
// process where the kernel keeps it, else user plus system time in clock ticks.
double CpuMs(pid_t pid) {
    std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
    unsigned long long runNs = 0;
    if (schedstat >> runNs) {
        return static_cast<double>(runNs) / 1e6;
    }
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t end = text.rfind(')');
    if (end == std::string::npos) {
        return -1;
    }
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    long ticks = 0;
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14 || index == 15) {
            ticks += std::strtol(field.c_str(), nullptr, 10);
        }
    }
    return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s PROGRAM WORKDIR [CPU_SECONDS [ARG...]]\n", argv[0]);
        return 2;
    }
    const int cpuSeconds = argc > 3 ? std::atoi(argv[3]) : 0;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "demo_measure: no X display\n");
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(argv[2]) != 0) {
            _exit(127);
        }
        // The program's own arguments follow CPU_SECONDS.
        std::vector<char*> programArgs = {argv[1]};
        for (int i = 4; i < argc; ++i) {
            programArgs.push_back(argv[i]);
        }
        programArgs.push_back(nullptr);
        execv(argv[1], programArgs.data());
        _exit(127);
    }
    Window window = 0;
    const bool mapped = WaitForMap(display,
                                   start + std::chrono::duration_cast<Clock::duration>(
                                               std::chrono::duration<double>(kMapTimeoutSeconds)),
                                   window);
    const double startMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    int status = 1;
    if (mapped) {
        std::printf("start_to_window_ms %.2f\n", startMs);
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, window, &attributes) != 0) {
            std::printf("window_size %d %d\n", attributes.width, attributes.height);
        }
        std::this_thread::sleep_until(start + std::chrono::seconds(3));
        std::printf("resident_kib %ld\n", ResidentKiB(child));
        if (cpuSeconds > 0) {
            const double before = CpuMs(child);
            std::this_thread::sleep_for(std::chrono::seconds(cpuSeconds));
            std::printf("cpu_ms_over_%ds %.2f\n", cpuSeconds, CpuMs(child) - before);
        }
        std::fflush(stdout);
        status = 0;
    } else {
        std::fprintf(stderr, "demo_measure: no window within %.0f s\n", kMapTimeoutSeconds);
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    return status;
}
