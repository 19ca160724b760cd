// hwmonitor: the monitor on the real hardware.
#include <cstdio>
#include <string>

#include "platform/privileges/Privileges.h"
#include "print/PrintMode.h"
#include "programs/RealHardwareStart.h"
#include "ui/res/Resources.h"

CMonitorApp theApp(MonitorResources());

namespace {

constexpr char kProgram[] = "hwmonitor";
CommandLine g_commandLine;

// The print mode after the same start as the dialog's: a refusal is reported as the box
// would have shown it.
int RunPrint(int, char**) {
    PrintStart start{kProgram, false, ""};
    if (theApp.PortRefusal().error != 0) {
        start.refusalText = PortAccessErrorText(theApp.PortRefusal(), OwnExecutablePath());
    }
    return RunPrintMode(g_commandLine, start);
}

} // namespace

int main(int argc, char** argv) {
    static platform::LinuxPorts ports;
    if (argc <= 1) {
        return StartOnRealHardware(argc, argv, theApp, ports, &fw::AfxWinMain);
    }
    g_commandLine = ParseCommandLine(argc, argv);
    // Help, version and a wrong command line need no hardware: nothing is done with the
    // privileges of the start.
    if (!g_commandLine.print) {
        std::string dropError;
        if (!platform::DropPrivileges(&dropError)) {
            std::fprintf(stderr, "hwmonitor: %s; not starting.\n", dropError.c_str());
            return kExitUnknown;
        }
        return RunPrintMode(g_commandLine, {kProgram, false, ""});
    }
    const int status = StartOnRealHardware(argc, argv, theApp, ports, &RunPrint);
    // The print mode itself ends with 0, 2 or 3; 1 is a start that could not drop privileges.
    return status == 1 ? kExitUnknown : status;
}
