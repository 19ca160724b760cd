// hwmonitor: the monitor on the real hardware.
#include <cstdio>
#include <string>

#include "platform/privileges/Privileges.h"
#include "print/PrintMode.h"
#include "programs/RealHardwareStart.h"
#include "programs/WindowModule.h"

namespace {

constexpr char kProgram[] = "hwmonitor";

int RunWindowAfterStart(int argc, char** argv, platform::LinuxPorts& ports,
                        const PortAccessRefusal& refusal) {
    const WindowStart start{0,
                            refusal.error == 0 ? &ports : nullptr,
                            refusal.error,
                            refusal.unsafeWindow ? 1 : 0,
                            refusal.windowBase,
                            refusal.lockdown.c_str()};
    return RunWindow(argc, argv, start, kProgram);
}

// A refusal is reported as the window's box would have shown it.
int RunPrintAfterStart(const CommandLine& line, const PortAccessRefusal& refusal) {
    PrintStart start{kProgram, false, ""};
    if (refusal.error != 0) {
        start.refusalText = PortAccessErrorText(refusal, OwnExecutablePath());
    }
    return RunPrintMode(line, start);
}

} // namespace

int main(int argc, char** argv) {
    static platform::LinuxPorts ports;
    if (argc <= 1) {
        return StartOnRealHardware(ports, [&](const PortAccessRefusal& refusal) {
            return RunWindowAfterStart(argc, argv, ports, refusal);
        });
    }
    const CommandLine line = ParseCommandLine(argc, argv);
    // Help, version and a wrong command line need no hardware: nothing is done with the
    // privileges of the start.
    if (!line.print) {
        std::string dropError;
        if (!platform::DropPrivileges(&dropError)) {
            std::fprintf(stderr, "hwmonitor: %s; not starting.\n", dropError.c_str());
            return kExitUnknown;
        }
        return RunPrintMode(line, {kProgram, false, ""});
    }
    const int status = StartOnRealHardware(
        ports, [&](const PortAccessRefusal& refusal) { return RunPrintAfterStart(line, refusal); });
    // The print mode itself ends with 0, 2 or 3; 1 is a start that could not drop privileges.
    return status == 1 ? kExitUnknown : status;
}
