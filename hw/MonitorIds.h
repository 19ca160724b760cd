// Where the monitoring hardware is and what of it the program reads.
#pragma once

#include <cstdint>

// The hardware-monitoring PCI function.
inline constexpr uint16_t kMonitorVendorId = 0x1106;
inline constexpr uint16_t kMonitorDeviceId = 0x3057;

// Its configuration space: the register window base (bit 0 is not part of it) and the byte
// whose bit 0 tells that the firmware has set the monitor up.
inline constexpr uint8_t kMonitorBaseOffset = 0x70;
inline constexpr uint16_t kMonitorBaseMask = 0xFFFE;
inline constexpr uint8_t kMonitorEnableOffset = 0x74;

// Window register whose bit 0 tells that the monitor has been initialised.
inline constexpr uint8_t kMonitorStartRegister = 0x40;

// g_MonitorBase while the monitor has not been found.
inline constexpr uint16_t kMonitorNotFound = 0xFFFF;
