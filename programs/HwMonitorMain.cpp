// hwmonitor: the monitor on the real hardware.
#include <cstdio>
#include <string>

#include "platform/privileges/Privileges.h"
#include "print/PrintMode.h"
#include "programs/RealHardwareStart.h"
#include "programs/WindowModule.h"

namespace {

constexpr char kProgram[] = "hwmonitor";
int g_argc = 0;
char** g_argv = nullptr;
CommandLine g_commandLine;
platform::LinuxPorts g_ports;

int RunWindowAfterStart(const PortAccessRefusal& refusal) {
    const WindowStart start{0,
                            refusal.error == 0 ? &g_ports : nullptr,
                            refusal.error,
                            refusal.unsafeWindow ? 1 : 0,
                            refusal.windowBase,
                            refusal.lockdown.c_str()};
    return RunWindow(g_argc, g_argv, start, kProgram);
}

// A refusal is reported as the window's box would have shown it.
int RunPrintAfterStart(const PortAccessRefusal& refusal) {
    PrintStart start{kProgram, false, ""};
    if (refusal.error != 0) {
        start.refusalText = PortAccessErrorText(refusal, OwnExecutablePath());
    }
    return RunPrintMode(g_commandLine, start);
}

} // namespace

int main(int argc, char** argv) {
    g_argc = argc;
    g_argv = argv;
    if (argc <= 1) {
        return StartOnRealHardware(g_ports, &RunWindowAfterStart);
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
    const int status = StartOnRealHardware(g_ports, &RunPrintAfterStart);
    // The print mode itself ends with 0, 2 or 3; 1 is a start that could not drop privileges.
    return status == 1 ? kExitUnknown : status;
}
