// PCI configuration space through configuration mechanism #1 (address port 0xCF8, data ports
// 0xCFC-0xCFF). Stateless: every read scans the bus afresh for its function, so nothing can
// go stale between calls.
#pragma once

#include <cstdint>

inline constexpr uint16_t kPciAddressPort = 0xCF8;
inline constexpr uint16_t kPciDataPort = 0xCFC;

class CPciConfig {
public:
    // Enable bit plus the fields added, not masked: callers pass device 0-31, function 0-7.
    static uint32_t MakePciAddress(uint8_t bus, uint8_t device, uint8_t function, uint8_t reg);

    // Probes buses 0-2, every device and function, bus outermost; the first match wins.
    // 1 found (outputs written), 0 not found (outputs untouched).
    int FindPciDevice(uint16_t vendorId, uint16_t deviceId, uint8_t& bus, uint8_t& device,
                      uint8_t& function);

    // 0 read, 1 no such function (value untouched).
    int ReadPciByte(uint16_t vendorId, uint16_t deviceId, uint8_t reg, uint8_t& value);

    // 0 read, 1 no such function, -1 odd register (value untouched in both failures).
    int ReadPciWord(uint16_t vendorId, uint16_t deviceId, uint8_t reg, uint16_t& value);
};
