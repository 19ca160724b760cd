/*
 * Finds the monitor's register window through PCI configuration when constructed, then reads
 * registers through g_MonitorBase, which each construction overwrites and every reader shares.
 */
#include "hw/SensorChip.h"

#include "hw/PciConfig.h"
#include "platform/ports/PortIo.h"

uint16_t g_MonitorBase = kMonitorNotFound;

CSensorChip::CSensorChip() {
    CPciConfig pci;
    uint16_t word = 0;
    const uint16_t candidate =
        pci.ReadPciWord(kMonitorVendorId, kMonitorDeviceId, kMonitorBaseOffset, word) == 0
            ? word & kMonitorBaseMask
            : kMonitorNotFound;
    // Each construction starts from "not found", whatever an earlier one found.
    g_MonitorBase = kMonitorNotFound;
    // A failed read already gives 0xFFFF; a masked base of 0 also counts as not found.
    if (candidate != 0) {
        g_MonitorBase = candidate;
    }
}

uint8_t CSensorChip::ReadRegister(uint8_t index) {
    if (g_MonitorBase == kMonitorNotFound) {
        return 0xFF;
    }
    return platform::Ports().In8(static_cast<uint16_t>(g_MonitorBase + index));
}
