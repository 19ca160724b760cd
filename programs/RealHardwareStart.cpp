#include "programs/RealHardwareStart.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "hw/MonitorIds.h"
#include "hw/PciConfig.h"
#include "hw/SensorChip.h"
#include "platform/privileges/Privileges.h"

PortAccessRefusal OpenMonitorHardware(platform::LinuxPorts& ports) {
    ports.OpenBusZero();
    platform::SetPorts(&ports);

    // The window ever after only needs the monitor's own configuration: the scan finds it
    // again, as every function before it reads as absent.
    CPciConfig pci;
    uint8_t bus = 0, device = 0xFF, function = 0xFF;
    pci.FindPciDevice(kMonitorVendorId, kMonitorDeviceId, bus, device, function);
    ports.KeepOnlyFunction(device, function);

    CSensorChip chip; // learns the window's base
    PortAccessRefusal refusal;
    if (ports.RefusedReads() != 0) {
        refusal.error = EPERM; // the kernel gave only the first 64 bytes of the configuration
    } else if (g_MonitorBase != kMonitorNotFound &&
               !platform::PortRangeIsGrantable(g_MonitorBase, kMonitorWindowPorts)) {
        // ioperm() grants reads and writes alike: never over the PC's own ports.
        refusal.error = EINVAL;
        refusal.unsafeWindow = true;
        refusal.windowBase = g_MonitorBase;
    } else if (g_MonitorBase != kMonitorNotFound) {
        refusal.error = ports.RequestPorts(g_MonitorBase, kMonitorWindowPorts);
    }
    return refusal;
}

void NameLockdown(const platform::LinuxPorts& ports, PortAccessRefusal* refusal,
                  const char* lockdownFile) {
    if (refusal->error == EPERM && ports.RefusedReads() == 0) {
        refusal->lockdown = platform::KernelLockdownMode(lockdownFile);
    }
}

int StartOnRealHardware(platform::LinuxPorts& ports,
                        const std::function<int(const PortAccessRefusal&)>& run) {
    PortAccessRefusal refusal = OpenMonitorHardware(ports);

    // Before any other file or window: "user.dat" must belong to the user, not to root.
    std::string dropError;
    if (!platform::DropPrivileges(&dropError)) {
        // Showing a window now would mean showing it with the privileges that failed to go.
        std::fprintf(stderr, "hwmonitor: %s; not starting.\n", dropError.c_str());
        return 1;
    }
    if (refusal.error != 0) {
        // Only now: before the drop nothing but the kernel's PCI files is opened.
        NameLockdown(ports, &refusal);
        platform::SetPorts(nullptr);
    }
    return run(refusal);
}
