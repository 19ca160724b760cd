// The 256 bytes of PCI configuration space of one simulated function, little-endian like the
// real thing. Offsets wrap within the 256 bytes.
#pragma once

#include <array>
#include <cstdint>

namespace platform::sim {

class ConfigSpace {
public:
    uint8_t Byte(uint8_t offset) const { return m_bytes[offset]; }
    uint16_t Word(uint8_t offset) const;
    uint32_t Dword(uint8_t offset) const;

    void SetByte(uint8_t offset, uint8_t value) { m_bytes[offset] = value; }
    void SetWord(uint8_t offset, uint16_t value);
    void SetDword(uint8_t offset, uint32_t value);

    // Vendor ID in the low and device ID in the high word of offset 0.
    void SetIds(uint16_t vendorId, uint16_t deviceId);

private:
    std::array<uint8_t, 256> m_bytes{};
};

} // namespace platform::sim
