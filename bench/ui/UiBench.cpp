// One polling tick (all alarms disarmed) and one RefreshDisplay of the monitor dialog on the
// demo board, run inside the dialog's own modal loop. Needs an X display (xvfb-run).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "hw/SensorChip.h"
#include "platform/framework/testing/Testing.h"
#include "platform/sim/DemoBoard.h"
#include "ui/MonitorDlg.h"
#include "ui/res/Resources.h"

namespace {

CMonitorDlg* g_dlg = nullptr;

void BM_Tick(benchmark::State& state) {
    for (auto _ : state) {
        g_dlg->OnTimer(ID_POLL_TIMER);
    }
}
BENCHMARK(BM_Tick);

// The tick with the redraw of the fields it changed, as the event loop does it next.
void BM_TickAndRedraw(benchmark::State& state) {
    for (auto _ : state) {
        g_dlg->OnTimer(ID_POLL_TIMER);
        fw::testing::Pump();
    }
}
BENCHMARK(BM_TickAndRedraw);

void BM_RefreshDisplay(benchmark::State& state) {
    for (auto _ : state) {
        g_dlg->RefreshDisplay();
    }
}
BENCHMARK(BM_RefreshDisplay);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The program finds its files in its working directory; no "user.dat" means the
    // defaults, with every alarm disarmed.
    std::string dir = std::filesystem::temp_directory_path() / "ui-bench-XXXXXX";
    if (::mkdtemp(dir.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::copy_file(std::filesystem::path(HWMON_SOURCE_DIR) / "examples/hmhard.dat",
                               std::filesystem::path(dir) / "hmhard.dat");
    std::filesystem::current_path(dir);

    platform::sim::DemoBoard board;
    platform::SetPorts(&board);
    int status = 1;
    if (CSensorChip().LoadBoardConfig() == 0) {
        fw::AfxOpenDisplay(); // as the program opens it
        fw::RegisterResources(MonitorResources());
        CMonitorDlg dlg;
        g_dlg = &dlg;
        fw::testing::WhenModal([&] {
            benchmark::RunSpecifiedBenchmarks();
            dlg.EndDialog(fw::IDCANCEL);
        });
        dlg.DoModal();
        g_dlg = nullptr;
        status = 0;
    } else {
        std::fprintf(stderr, "ui_bench: the demo board does not answer as described\n");
    }
    platform::SetPorts(nullptr);
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir);
    benchmark::Shutdown();
    return status;
}
