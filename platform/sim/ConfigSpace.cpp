/*
 * Builds little-endian word and doubleword access on Byte and SetByte, each wider value splitting
 * into two halves at offset and offset plus half its size.
 */
#include "platform/sim/ConfigSpace.h"

namespace platform::sim {

uint16_t ConfigSpace::Word(uint8_t offset) const {
    // The uint8_t casts make offsets wrap: Word(0xFF) takes byte 0xFF as low and byte 0x00 as
    // high.
    return static_cast<uint16_t>(Byte(offset) | Byte(static_cast<uint8_t>(offset + 1)) << 8);
}

uint32_t ConfigSpace::Dword(uint8_t offset) const {
    return Word(offset) | static_cast<uint32_t>(Word(static_cast<uint8_t>(offset + 2))) << 16;
}

void ConfigSpace::SetWord(uint8_t offset, uint16_t value) {
    SetByte(offset, static_cast<uint8_t>(value));
    SetByte(static_cast<uint8_t>(offset + 1), static_cast<uint8_t>(value >> 8));
}

void ConfigSpace::SetDword(uint8_t offset, uint32_t value) {
    SetWord(offset, static_cast<uint16_t>(value));
    SetWord(static_cast<uint8_t>(offset + 2), static_cast<uint16_t>(value >> 16));
}

void ConfigSpace::SetIds(uint16_t vendorId, uint16_t deviceId) {
    SetWord(0x00, vendorId);
    SetWord(0x02, deviceId);
}

} // namespace platform::sim
