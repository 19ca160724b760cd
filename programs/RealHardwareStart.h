// hwmonitor's way from exec to its window or its print-out: the hardware access it needs,
// obtained while the process is still privileged, then the drop of every privilege, then the
// rest of the program.
#pragma once

#include <cstdint>
#include <functional>

#include "monitor/StartupErrors.h"
#include "platform/ports/LinuxPorts.h"

// Opens bus 0's configuration files and installs `ports`, scans for the monitor, keeps only
// its configuration file, and asks for the ports of its register window once its base is
// known. Returns the refusal to show, if any: the monitor's configuration read short (the
// file was opened without CAP_SYS_ADMIN), a window over ports no program may have (nothing
// is asked for then), or the ports refused. Runs while privileged, so it opens nothing but
// the sysfs configuration files.
PortAccessRefusal OpenMonitorHardware(platform::LinuxPorts& ports);

// After the drop: a port request refused with EPERM names the kernel's lockdown mode, read
// from `lockdownFile`, when lockdown is on. A configuration read cut short is left alone.
void NameLockdown(const platform::LinuxPorts& ports, PortAccessRefusal* refusal,
                  const char* lockdownFile = platform::kKernelLockdownFile);

// The whole start: OpenMonitorHardware, the drop, then `run` with the refusal (error 0 when
// there is none; the ports are uninstalled then). A drop that fails ends the start with 1
// before `run`, so before any window exists.
int StartOnRealHardware(platform::LinuxPorts& ports,
                        const std::function<int(const PortAccessRefusal&)>& run);
