/*
 * Reads bytes and words of a PCI function's configuration space, locating the function by vendor
 * and device ID. Each read first scans the buses with FindPciDevice, then writes the wanted
 * address to the address port and reads a data port. The address write must come first, because
 * the data port answers for whichever address was last selected.
 */
#include "hw/PciConfig.h"

#include "platform/ports/PortIo.h"

namespace {

constexpr uint32_t kEnableBit = 0x80000000u;
constexpr uint8_t kLastBus = 2;
constexpr uint8_t kLastDevice = 31;
constexpr uint8_t kLastFunction = 7;

// The byte or word within the selected doubleword is chosen by the data port's offset.
uint16_t DataPortFor(uint8_t reg) {
    return static_cast<uint16_t>(kPciDataPort + (reg & 3));
}

} // namespace

uint32_t CPciConfig::MakePciAddress(uint8_t bus, uint8_t device, uint8_t function, uint8_t reg) {
    // The fields are added, not OR-ed: bus 1, device 3, function 2, reg 0x70 gives 0x80000000 +
    // 0x10000 + 0x1800 + 0x200 + 0x70 = 0x80011A70.
    return kEnableBit + bus * 65536u + device * 2048u + function * 256u + reg;
}

int CPciConfig::FindPciDevice(uint16_t vendorId, uint16_t deviceId, uint8_t& bus, uint8_t& device,
                              uint8_t& function) {
    platform::PortIo& ports = platform::Ports();
    for (uint8_t b = 0; b <= kLastBus; ++b) {
        for (uint8_t d = 0; d <= kLastDevice; ++d) {
            for (uint8_t f = 0; f <= kLastFunction; ++f) {
                ports.Out32(kPciAddressPort, MakePciAddress(b, d, f, 0));
                // Register 0 holds the vendor ID in its low half and the device ID in its high
                // half.
                const uint32_t ids = ports.In32(kPciDataPort);
                if ((ids & 0xFFFF) == vendorId && (ids >> 16) == deviceId) {
                    bus = b;
                    device = d;
                    function = f;
                    return 1;
                }
            }
        }
    }
    return 0;
}

int CPciConfig::ReadPciByte(uint16_t vendorId, uint16_t deviceId, uint8_t reg, uint8_t& value) {
    uint8_t bus, device, function;
    if (!FindPciDevice(vendorId, deviceId, bus, device, function)) {
        return 1;
    }
    platform::PortIo& ports = platform::Ports();
    ports.Out32(kPciAddressPort, MakePciAddress(bus, device, function, reg));
    // For example, reg 0x72 is read from port 0xCFE.
    value = ports.In8(DataPortFor(reg));
    return 0;
}

int CPciConfig::ReadPciWord(uint16_t vendorId, uint16_t deviceId, uint8_t reg, uint16_t& value) {
    uint8_t bus, device, function;
    if (!FindPciDevice(vendorId, deviceId, bus, device, function)) {
        return 1;
    }
    // This check comes after the scan, so a missing function returns 1 even for an odd register.
    if (reg & 1) {
        return -1;
    }
    platform::PortIo& ports = platform::Ports();
    ports.Out32(kPciAddressPort, MakePciAddress(bus, device, function, reg));
    value = ports.In16(DataPortFor(reg));
    return 0;
}
