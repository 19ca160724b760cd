// Runs the real monitor dialog on a simulated board for many polling ticks, each delivered
// through the framework's test hooks instead of waiting for the period, with all five alarms
// armed and firing and every alarm box dismissed as it opens. Reports what a long run would
// show as a leak or a slowdown: resident memory, open descriptors and processor time per tick
// across the run. Exits non-zero when a tick did not raise exactly the five boxes.
//   endurance_driver [TICKS]     (default 100000; needs an X display)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "hw/SensorChip.h"
#include "platform/framework/testing/Testing.h"
#include "platform/sim/SimulatedBoard.h"
#include "platform/sim/TypicalBoard.h"
#include "ui/MonitorApp.h"
#include "ui/MonitorDlg.h"
#include "ui/res/Resources.h"

CMonitorApp theApp(MonitorResources());

namespace {

constexpr long kLongWindow = 10000; // ticks in each reported measurement window
constexpr long kBoxesPerTick = 5;

constexpr char kBoardFile[] = "CPU_TEMP_PIN = 1\r\nSYSTEM_TEMP_PIN = 2\r\nCPU_FAN_PIN = 1\r\n"
                              "SYSTEM_FAN_PIN = 2\r\nR1 = 33\r\nR2 = 7.5\r\nR3 = 15\r\nR4 = 10\r\n";
// Every alarm armed; polling at 30 minutes so that no real expiry interferes.
constexpr char kUserFile[] = "// Please don't edit and rename this file\r\n"
                             "CpuOverTemp = 50\r\nCpuHysTemp = 40\r\nSysOverTemp = 50\r\n"
                             "SysHysTemp = 40\r\nTempType = 0\r\nPollingInterval = 6\r\n"
                             "VoltageHighLimit = 125\r\nVoltageLowLimit = 75\r\n"
                             "CpuOverAlarm = 1\r\nSysOverAlarm = 1\r\nCpuFanAlarm = 1\r\n"
                             "SysFanAlarm = 1\r\nVoltAbnomalAlarm = 1\r\n";

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "endurance: %s\n", what);
    std::exit(1);
}

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

long OpenDescriptors() {
    long count = 0;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (dirent* entry = ::readdir(dir)) {
            count += entry->d_name[0] != '.';
        }
        ::closedir(dir);
        --count; // the directory stream's own descriptor
    }
    return count;
}

double CpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A board on which every alarm holds: both temperatures hot, both fans stopped (a count of
// 0 reads as 0 RPM), the 12 V rail far below its band.
void MakeEveryAlarmHold(platform::sim::SimulatedBoard& board) {
    CSensorChip chip;
    for (int raw = 0; raw < 256; ++raw) {
        if (chip.RawToCelsius(static_cast<uint8_t>(raw)) == 60) {
            board.SetRegister(0x20, static_cast<uint8_t>(raw));
            board.SetRegister(0x21, static_cast<uint8_t>(raw));
            break;
        }
    }
    board.SetRegister(0x23, 205); // 2.5 V, 3.3 V and 5 V inside their bands
    board.SetRegister(0x24, 203);
    board.SetRegister(0x25, 205);
    board.SetRegister(0x26, 100); // 12 V reads about 5.4 V
    board.SetRegister(0x29, 0);
    board.SetRegister(0x2A, 0);
}

long g_boxes = 0;
std::string g_firstCaptions;

// Dismisses the box whose loop runs this, after queueing the same for the box that follows.
void AnswerBoxes() {
    fw::testing::WhenModal([] {
        fw::testing::MessageBoxInfo box;
        if (!fw::testing::FindOpenMessageBox(&box)) {
            return; // back in the dialog's own loop: the run is over
        }
        if (g_boxes < kBoxesPerTick) {
            g_firstCaptions += "  " + box.caption + "\n";
        }
        ++g_boxes;
        AnswerBoxes();
        // The toolkit handles the box's window events first, as it would while a user reads
        // it; without this the display's event queue only grows.
        fw::testing::Pump();
        fw::testing::PressMessageBoxOk();
    });
}

struct Report {
    long descriptorsBefore = 0, descriptorsAfter = 0;
    long residentStart = 0, residentFirstWindow = 0, residentEnd = 0;
    double cpuFirstWindow = 0, cpuLastWindow = 0;
    double wallSeconds = 0;
};

// Short runs (for a quick look) measure over their two halves.
long g_window = kLongWindow;

void Drive(CMonitorDlg& dlg, long ticks, Report& report) {
    fw::testing::Pump(0.1);
    report.descriptorsBefore = OpenDescriptors();
    report.residentStart = ResidentKiB();
    const auto wallStart = std::chrono::steady_clock::now();
    AnswerBoxes();
    double windowStart = CpuSeconds();
    for (long tick = 1; tick <= ticks; ++tick) {
        const long boxesBefore = g_boxes;
        if (!fw::testing::ExpireTimer(&dlg, ID_POLL_TIMER)) {
            Fail("the polling timer was not armed");
        }
        if (g_boxes - boxesBefore != kBoxesPerTick) {
            Fail("a tick did not raise exactly the five alarm boxes");
        }
        fw::testing::Pump(); // the dialog's own loop between two ticks
        if (tick == g_window) {
            report.cpuFirstWindow = CpuSeconds() - windowStart;
            report.residentFirstWindow = ResidentKiB();
        }
        if (tick == ticks - g_window) {
            windowStart = CpuSeconds();
        }
        if (tick % g_window == 0) {
            std::fprintf(stderr, "%ld ticks, %ld KiB resident\n", tick, ResidentKiB());
        }
    }
    report.cpuLastWindow = CpuSeconds() - windowStart;
    report.residentEnd = ResidentKiB();
    report.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    report.descriptorsAfter = OpenDescriptors();
}

} // namespace

int main(int argc, char** argv) {
    const long ticks = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 100000;
    if (ticks < 2) {
        Fail("run at least 2 ticks");
    }
    g_window = std::min(kLongWindow, ticks / 2);
    std::string pattern = std::filesystem::temp_directory_path() / "endurance-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        Fail("no scratch directory");
    }
    std::filesystem::current_path(pattern);
    std::ofstream(std::string("hmhard.dat"), std::ios::binary) << kBoardFile;
    std::ofstream(std::string("user.dat"), std::ios::binary) << kUserFile;

    platform::sim::SimulatedBoard board;
    board.SetLogging(false); // the log would grow with every port operation
    platform::sim::BuildTypicalBoard(board);
    MakeEveryAlarmHold(board);
    platform::SetPorts(&board);
    fw::AfxOpenDisplay(); // as the program opens it
    fw::RegisterResources(MonitorResources());
    CSensorChip startup;
    if (startup.LoadBoardConfig() != 0) {
        Fail("the board description was refused");
    }

    Report report;
    {
        CMonitorDlg dlg;
        theApp.m_pMainWnd = &dlg;
        fw::testing::WhenModal([&] {
            Drive(dlg, ticks, report);
            dlg.EndDialog(fw::IDCANCEL);
        });
        dlg.DoModal();
        theApp.m_pMainWnd = nullptr;
    }
    platform::SetPorts(nullptr);
    std::filesystem::current_path("/");
    std::filesystem::remove_all(pattern);

    std::printf("ticks: %ld, alarm boxes: %ld, wall time: %.1f s\n", ticks, g_boxes,
                report.wallSeconds);
    std::printf("boxes of the first tick:\n%s", g_firstCaptions.c_str());
    std::printf("resident memory: %ld KiB at the start, %ld KiB after %ld ticks, %ld KiB after "
                "%ld ticks\n",
                report.residentStart, report.residentFirstWindow, g_window, report.residentEnd,
                ticks);
    std::printf("open descriptors: %ld before, %ld after\n", report.descriptorsBefore,
                report.descriptorsAfter);
    std::printf("CPU time per tick: %.1f us over the first %ld ticks, %.1f us over the last "
                "%ld\n",
                report.cpuFirstWindow / g_window * 1e6, g_window,
                report.cpuLastWindow / g_window * 1e6, g_window);
    const long growth = report.residentEnd - report.residentFirstWindow;
    const double cpuRatio = report.cpuLastWindow / report.cpuFirstWindow;
    std::printf("growth after the first window: %ld KiB (%.1f bytes per tick); last/first "
                "CPU per tick: %.2f\n",
                growth, growth * 1024.0 / static_cast<double>(ticks - g_window), cpuRatio);
    // A leak of a dozen bytes a tick shows over 90000 ticks; less is allocator noise.
    const bool steady = report.descriptorsAfter == report.descriptorsBefore && growth < 1024;
    std::printf("%s\n", steady ? "steady: no descriptor or memory growth"
                               : "NOT STEADY: descriptors or memory grew");
    return steady ? 0 : 1;
}
