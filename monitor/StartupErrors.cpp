/*
 * Turns a refused request for I/O port access into the text shown to the user. It chooses among
 * four cases: a port window the monitor will not read, kernel lockdown, a system with no port
 * access at all, and the general case. The general advice names the program's path in its setcap,
 * chgrp and chmod commands, falling back to the name hwmonitor when the path is empty.
 */
#include "monitor/StartupErrors.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

std::string PortAccessErrorText(const PortAccessRefusal& refusal, const std::string& exePath) {
    if (refusal.unsafeWindow) {
        char window[64];
        // The last port is the base plus kMonitorWindowPorts minus one, capped at 0xFFFF. For
        // example, a base of 0xFFF0 prints 0xFFF0-0xFFFF whenever the window spans more than 16
        // ports.
        std::snprintf(window, sizeof window, "0x%04X-0x%04X", refusal.windowBase,
                      std::min(0xFFFFu, refusal.windowBase + kMonitorWindowPorts - 1u));
        return std::string("Hardware Monitor Error!\nThe BIOS placed the monitor's registers at "
                           "ports ") +
               window +
               ",\nover ports of the PC itself (below 0x100, or 0xCF8-0xCFF).\n"
               "Reading them could disturb the PC, so the monitor does not start.\n"
               "Check the BIOS settings, or update the BIOS.";
    }
    const std::string program = exePath.empty() ? "hwmonitor" : exePath;
    std::string text = "Hardware Monitor Error!\nCan't get access to the monitoring hardware: ";
    text += std::strerror(refusal.error);
    text += ".\n\n";
    // Lockdown is blamed only when the error is EPERM and a lockdown mode was reported; an empty
    // lockdown string falls through to the general advice.
    if (refusal.error == EPERM && !refusal.lockdown.empty()) {
        // Lockdown refuses root as well: advising root or capabilities would only mislead.
        return text + "The kernel is locked down (" + refusal.lockdown +
               "): it gives no program\n"
               "access to the I/O ports, not even one run as root.\n"
               "hwmonitor-demo shows the monitor on a simulated board.";
    }
    if (refusal.error == ENOSYS) {
        // No privilege helps on this machine; say so before naming the remedy.
        text += "This system offers programs no port access at all;\n"
                "hwmonitor-demo shows the monitor on a simulated board.\n"
                "On a PC that allows it:\n";
    }
    // Every case except the unsafe window and lockdown ends with these lines, and ENOSYS only puts
    // its notice in front of them.
    text += "Run it as root through sudo, or grant it once the two\n"
            "capabilities it gives up again before its window opens:\n"
            "sudo setcap " +
            std::string(kNeededCapabilities) + "+ep " + program +
            "\nEveryone who may run it can then read the sensors: let only\n"
            "one group run it:\nsudo chgrp GROUP " +
            program + "; sudo chmod 0750 " + program;
    return text;
}
