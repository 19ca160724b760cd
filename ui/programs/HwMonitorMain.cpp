// hwmonitor: the monitor on the real I/O ports.
#include <cstdio>
#include <string>

#include "platform/ports/LinuxPorts.h"
#include "platform/ports/Privileges.h"
#include "ui/MonitorApp.h"

CMonitorApp theApp;

int main(int argc, char** argv) {
    // Asked for first, while the privilege to grant it may still be held.
    static platform::LinuxPorts ports;
    const int portError = ports.RequestAccess();

    // Before any file or window: "user.dat" must belong to the user, not to root.
    std::string dropError;
    if (!platform::DropPrivileges(&dropError)) {
        // Showing a window now would mean showing it with the privileges that failed to go.
        std::fprintf(stderr, "hwmonitor: %s; not starting.\n", dropError.c_str());
        return 1;
    }

    if (portError == 0) {
        platform::SetPorts(&ports);
    } else {
        theApp.RefuseStartForPortAccess(portError);
    }
    return fw::AfxWinMain(argc, argv);
}
