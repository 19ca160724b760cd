// hwmonitor-demo: the monitor on a simulated board whose sensors drift slowly, for trying
// the program without the hardware or any privilege.
#include "platform/sim/DemoBoard.h"
#include "print/PrintMode.h"
#include "ui/MonitorApp.h"
#include "ui/res/Resources.h"

CMonitorApp theApp(DemoResources());

int main(int argc, char** argv) {
    const CommandLine line = ParseCommandLine(argc, argv);
    static platform::sim::DemoBoard board;
    platform::SetPorts(&board);
    // Any option: the print mode, which never opens the display.
    if (argc > 1) {
        return RunPrintMode(line, {"hwmonitor-demo", true, ""});
    }
    return fw::AfxWinMain(argc, argv);
}
