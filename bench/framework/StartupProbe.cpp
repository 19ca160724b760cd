// framework_startup_probe [RUNS]: starts itself RUNS times (default 20); each child shows the
// monitor dialog through the framework (template, init data, icon, logo) and, at its first
// paint, reports the time since the parent's exec of it and its memory, then ends. The
// parent prints every run and the median and worst. Needs an X display.
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/framework/Framework.h"
#include "ui/res/ResourceIds.h"
#include "ui/res/Resources.h"

namespace {

// Returns the clock as one count of nanoseconds; because CLOCK_MONOTONIC is shared by all
// processes on the machine, a parent's reading passed to a child can be subtracted from the
// child's own.
long long ClockNs(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

long long MonotonicNs() {
    return ClockNs(CLOCK_MONOTONIC);
}

// A field of /proc/self/status or smaps_rollup, in kB.
long ProcKb(const char* file, const char* field) {
    // Gives -1 when the file cannot be opened or no line starts with the field; only the first
    // match counts, and strtol skips the spaces after the name, so "VmRSS:   5120 kB" yields 5120.
    FILE* f = std::fopen(file, "r");
    if (f == nullptr) {
        return -1;
    }
    char line[256];
    long kb = -1;
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, f) != nullptr) {
        if (std::strncmp(line, field, length) == 0) {
            kb = std::strtol(line + length, nullptr, 10);
            break;
        }
    }
    std::fclose(f);
    return kb;
}

// Set only in the child, from its arguments, before the dialog opens; OnPaint reads both.
long long g_execAt = 0;
int g_reportFd = -1;

class ProbeDialog : public fw::CDialog {
public:
    ProbeDialog() : fw::CDialog(IDD_MONITOR_DIALOG) {}
    fw::BOOL OnInitDialog() override {
        fw::CDialog::OnInitDialog();
        const fw::HICON icon = fw::LoadIcon(IDR_MAINFRAME);
        SetIcon(icon, fw::TRUE);
        SetIcon(icon, fw::FALSE);
        // Selects the entry at index 1 of the poll-interval list before the first paint.
        SendDlgItemMessage(IDC_POLL_INTERVAL, fw::CB_SETCURSEL, 1);
        return fw::TRUE;
    }
    void OnPaint() override {
        fw::CDialog::OnPaint();
        // Later paints must not write a second line into the pipe, so only the first reports, then
        // ends the dialog.
        if (!m_reported) {
            m_reported = true;
            // The start time was taken by the parent before fork, so this spans fork, exec,
            // framework start and the first paint.
            const double ms = (MonotonicNs() - g_execAt) / 1e6;
            // The process's own processor time: what a busy machine cannot inflate.
            const double cpuMs = ClockNs(CLOCK_PROCESS_CPUTIME_ID) / 1e6;
            char report[128];
            // Four space-separated fields, parsed by the sscanf in RunOnce in the same order; the
            // parent reads at most 127 bytes.
            const int n = std::snprintf(report, sizeof report, "%.2f %.2f %ld %ld\n", ms, cpuMs,
                                        ProcKb("/proc/self/status", "VmRSS:"),
                                        ProcKb("/proc/self/smaps_rollup", "Pss:"));
            if (write(g_reportFd, report, static_cast<size_t>(n)) != n) {
                std::perror("report");
            }
            EndDialog(fw::IDOK);
        }
    }

private:
    bool m_reported = false;
};

class ProbeApp : public fw::CWinApp {
public:
    // The dialog runs modally inside InitInstance; m_pMainWnd points at it only while it lives on
    // this stack frame.
    fw::BOOL InitInstance() override {
        fw::RegisterResources(MonitorResources());
        ProbeDialog dialog;
        m_pMainWnd = &dialog;
        dialog.DoModal();
        m_pMainWnd = nullptr;
        return fw::FALSE;
    }
};

int RunChild(char** argv) {
    // argv[2] is the parent's monotonic timestamp and argv[3] the pipe's write descriptor,
    // inherited across exec; the framework sees only the program name.
    g_execAt = std::atoll(argv[2]);
    g_reportFd = std::atoi(argv[3]);
    static ProbeApp app;
    char* args[] = {argv[0], nullptr};
    return fw::AfxWinMain(1, args);
}

struct Sample {
    double ms;
    double cpuMs;
    long rssKb;
    long pssKb;
};

bool RunOnce(const char* self, Sample* sample) {
    int fds[2];
    if (pipe(fds) != 0) {
        return false;
    }
    const std::string writeFd = std::to_string(fds[1]);
    const std::string at = std::to_string(MonotonicNs());
    // The timestamp is taken before the fork, so the child's figure includes process creation.
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        execl(self, self, "--child", at.c_str(), writeFd.c_str(), static_cast<char*>(nullptr));
        // A failed exec exits without writing, so the parent's read sees end of file.
        _exit(127);
    }
    // The parent must close its write end, or the read would block forever if the child died
    // without reporting.
    close(fds[1]);
    char buffer[128] = {};
    // One read only; the zeroed buffer keeps a terminator after at most 127 bytes.
    const ssize_t got = read(fds[0], buffer, sizeof buffer - 1);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return got > 0 && std::sscanf(buffer, "%lf %lf %ld %ld", &sample->ms, &sample->cpuMs,
                                  &sample->rssKb, &sample->pssKb) == 4;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0) {
        return RunChild(argv);
    }
    // A non-numeric or non-positive count becomes 1, so the sample list is never empty when
    // medians are taken.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    std::vector<Sample> samples;
    for (int i = 0; i < runs; ++i) {
        Sample s{};
        // Re-executes this same binary, which takes the child branch in main.
        if (!RunOnce("/proc/self/exe", &s)) {
            std::fprintf(stderr, "run %d: the dialog did not report (no display?)\n", i + 1);
            return 1;
        }
        std::printf(
            "run %2d: painted on screen after %6.2f ms (%5.2f ms processor), VmRSS %5ld kB, "
            "Pss %5ld kB\n",
            i + 1, s.ms, s.cpuMs, s.rssKb, s.pssKb);
        samples.push_back(s);
    }
    auto median = [&](auto key) {
        std::vector<double> v;
        for (const Sample& s : samples) {
            v.push_back(static_cast<double>(key(s)));
        }
        std::sort(v.begin(), v.end());
        // Returns the median and the largest value; with an even count it takes the upper middle,
        // e.g. v[10] of 20 samples.
        return std::make_pair(v[v.size() / 2], v.back());
    };
    const auto [msMedian, msWorst] = median([](const Sample& s) { return s.ms; });
    const auto [cpuMedian, cpuWorst] = median([](const Sample& s) { return s.cpuMs; });
    const auto [rssMedian, rssWorst] = median([](const Sample& s) { return s.rssKb; });
    const auto [pssMedian, pssWorst] = median([](const Sample& s) { return s.pssKb; });
    std::printf("median %.2f ms (worst %.2f), processor %.2f ms (worst %.2f), VmRSS %.0f kB "
                "(worst %.0f), Pss %.0f kB (worst %.0f)\n",
                msMedian, msWorst, cpuMedian, cpuWorst, rssMedian, rssWorst, pssMedian, pssWorst);
    // Processor time under half the wall time means most of the start-up was spent waiting.
    if (cpuMedian * 2 < msMedian) {
        std::printf("note: the wall time is mostly waiting; a loaded machine or a slow X server "
                    "inflates it\n");
    }
    // Time is judged on the median, memory on the worst run.
    std::printf("targets: under 20 ms to map, under 10240 kB resident: %s\n",
                msMedian < 20.0 && rssWorst < 10240.0 ? "met" : "NOT met");
    return 0;
}
