// Why the monitor cannot start: the texts of the start-up error boxes, which the print mode
// writes to standard error instead.
#pragma once

#include <cstdint>
#include <string>

inline constexpr char kStartupErrorCaption[] = "Hardware Monitor";
inline constexpr char kBoardFileErrorText[] =
    "Hardware Monitor Error!\nCan't find 'hmhard.dat' file or file damaged !!";
inline constexpr char kNotInitialisedErrorText[] =
    "Hardware Monitor Error!\nHardware Monitor doesn't be initialized by your BIOS !!";

// Ports asked for at the monitor's base: every register the program can read, 0x00 (the
// register a board file without a pin key leaves selected) to 0x47. All of them lie inside
// the function's window, whatever its size.
inline constexpr uint32_t kMonitorWindowPorts = 0x48;

// Why the monitoring hardware could not be reached at start-up.
struct PortAccessRefusal {
    int error = 0;        // errno of the refusal; 0 when there was none
    std::string lockdown; // the kernel's lockdown mode when it refused, otherwise empty
    // The firmware's window overlaps ports no program may be given (error is EINVAL then).
    bool unsafeWindow = false;
    uint16_t windowBase = 0;
};

// The capabilities a capability-enabled binary needs: reading the monitor's configuration
// past its first 64 bytes, and the ports of its register window.
inline constexpr char kNeededCapabilities[] = "cap_sys_admin,cap_sys_rawio";

// The refused-access box's text: the reason and the remedy, naming the executable so the
// capability command can be pasted as it stands; under kernel lockdown, that no remedy of the
// program's own exists.
std::string PortAccessErrorText(const PortAccessRefusal& refusal, const std::string& exePath);
