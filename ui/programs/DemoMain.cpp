// hwmonitor-demo: the monitor on a simulated board whose sensors drift slowly, for trying
// the program without the hardware or any privilege.
#include "platform/sim/DemoBoard.h"
#include "ui/MonitorApp.h"
#include "ui/res/Resources.h"

CMonitorApp theApp(DemoResources());

int main(int argc, char** argv) {
    static platform::sim::DemoBoard board;
    platform::SetPorts(&board);
    return fw::AfxWinMain(argc, argv);
}
