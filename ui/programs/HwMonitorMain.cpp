// hwmonitor: the monitor on the real hardware.
#include "ui/programs/RealHardwareStart.h"
#include "ui/res/Resources.h"

CMonitorApp theApp(MonitorResources());

int main(int argc, char** argv) {
    static platform::LinuxPorts ports;
    return StartOnRealHardware(argc, argv, theApp, ports, &fw::AfxWinMain);
}
