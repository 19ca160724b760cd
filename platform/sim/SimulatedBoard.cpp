/*
 * Implements the simulated board's port behaviour. Functions live in slots keyed by their packed
 * bus, device and function. An address write latches and decodes the selected function once, and
 * reads of the data ports or the register window are assembled byte lane by byte lane. m_selected
 * and m_windowOwner point into slots, so every add and remove decodes the latch again.
 */
#include "platform/sim/SimulatedBoard.h"

#include <algorithm>
#include <stdexcept>

namespace platform::sim {
namespace {

constexpr uint32_t kEnableBit = 0x80000000u;
constexpr uint16_t kLastDataPort = kConfigDataPort + 3;

// Example: bus 0, device 7, function 4 packs to 0x003C, matching bits 23-8 of the address
// 0x80003C70.
uint16_t Location(uint8_t bus, uint8_t device, uint8_t function) {
    if (device > 31 || function > 7) {
        throw std::out_of_range("PCI device is 0-31 and function 0-7");
    }
    return static_cast<uint16_t>(bus << 8 | device << 3 | function);
}

// Width 4 is handled apart because shifting 1u by 32 is undefined; width 1 gives 0xFF, width 2
// 0xFFFF.
uint32_t AllOnes(unsigned width) {
    return width >= 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1;
}

} // namespace

ConfigSpace& SimulatedBoard::AddFunction(uint8_t bus, uint8_t device, uint8_t function,
                                         uint16_t vendorId, uint16_t deviceId) {
    // Replacing goes through removal, so a window owned by the old function is released before its
    // space is freed.
    RemoveFunction(bus, device, function);
    auto space = std::make_unique<ConfigSpace>();
    space->SetIds(vendorId, deviceId);
    ConfigSpace& added = *space;
    // Each space is held through unique_ptr, so its address stays put when m_slots grows, keeping
    // the returned reference and m_selected valid.
    m_slots.push_back({Location(bus, device, function), std::move(space)});
    // The new function may sit at the latched address and must be selected without another address
    // write.
    DecodeLatch();
    return added;
}

ConfigSpace& SimulatedBoard::AddMonitorFunction(uint8_t bus, uint8_t device, uint8_t function) {
    ConfigSpace& added = AddFunction(bus, device, function, kMonitorVendorId, kMonitorDeviceId);
    // Only the first monitor takes the window; later ones need AttachRegisterWindow.
    if (!m_windowOwner) {
        m_windowOwner = &added;
    }
    return added;
}

void SimulatedBoard::RemoveFunction(uint8_t bus, uint8_t device, uint8_t function) {
    const uint16_t location = Location(bus, device, function);
    auto slot = std::find_if(m_slots.begin(), m_slots.end(),
                             [location](const Slot& s) { return s.location == location; });
    if (slot == m_slots.end()) {
        return;
    }
    if (slot->space.get() == m_windowOwner) {
        m_windowOwner = nullptr;
    }
    m_slots.erase(slot);
    // m_selected may point at the erased space.
    DecodeLatch();
}

ConfigSpace* SimulatedBoard::FindFunction(uint8_t bus, uint8_t device, uint8_t function) {
    return FindSlot(Location(bus, device, function));
}

ConfigSpace* SimulatedBoard::FindSlot(uint16_t location) const {
    for (const Slot& slot : m_slots) {
        if (slot.location == location) {
            return slot.space.get();
        }
    }
    return nullptr;
}

void SimulatedBoard::ClearLog() {
    m_log.clear();
    m_operationCount = 0;
}

// Decoded once per address write, so data reads cost no search.
void SimulatedBoard::DecodeLatch() {
    // m_latch >> 8 truncated to 16 bits drops the enable bit: 0x80003C70 becomes 0x003C.
    m_selected = (m_latch & kEnableBit) ? FindSlot(static_cast<uint16_t>(m_latch >> 8)) : nullptr;
}

void SimulatedBoard::Record(PortOpKind kind, uint16_t port, uint8_t width, uint32_t value) {
    ++m_operationCount;
    // Counting happens with logging off too, so OperationCount stays usable in long runs.
    if (m_logging) {
        m_log.push_back({kind, port, width, value});
    }
}

void SimulatedBoard::Out32(uint16_t port, uint32_t value) {
    Record(PortOpKind::Write, port, 4, value);
    if (port == kConfigAddressPort) {
        m_latch = value;
        DecodeLatch();
    }
}

uint32_t SimulatedBoard::In32(uint16_t port) {
    uint32_t value;
    if (port == kConfigDataPort) {
        // The low two bits of the register are masked: a latch of 0x80003C73 reads the doubleword
        // at 0x70.
        value = m_selected ? m_selected->Dword(static_cast<uint8_t>(m_latch & 0xFC)) : 0xFFFFFFFFu;
    } else if (port == kConfigAddressPort) {
        value = m_latch;
    } else {
        // Any other port, including 0xCFD-0xCFF and the window, takes the byte-lane path.
        value = ReadPort(port, 4);
    }
    Record(PortOpKind::Read, port, 4, value);
    return value;
}

uint16_t SimulatedBoard::In16(uint16_t port) {
    const auto value = static_cast<uint16_t>(ReadPort(port, 2));
    Record(PortOpKind::Read, port, 2, value);
    return value;
}

uint8_t SimulatedBoard::In8(uint16_t port) {
    const auto value = static_cast<uint8_t>(ReadPort(port, 1));
    Record(PortOpKind::Read, port, 1, value);
    return value;
}

uint32_t SimulatedBoard::ReadPort(uint16_t port, unsigned width) const {
    if (port >= kConfigDataPort && port <= kLastDataPort && !m_selected) {
        return AllOnes(width);
    }
    uint32_t value = 0;
    for (unsigned lane = 0; lane < width; ++lane) {
        value |= static_cast<uint32_t>(ReadByteLane(static_cast<uint16_t>(port + lane)))
                 << (8 * lane);
    }
    return value;
}

// One byte of a multi-byte read: a configuration byte lane, a window register or nothing.
uint8_t SimulatedBoard::ReadByteLane(uint16_t port) const {
    if (port >= kConfigDataPort && port <= kLastDataPort) {
        if (!m_selected) {
            return 0xFF;
        }
        // Example: latched register 0x71 is masked to 0x70, and a read at 0xCFE gives
        // configuration byte 0x72.
        const auto reg = static_cast<uint8_t>((m_latch & 0xFC) + (port - kConfigDataPort));
        return m_selected->Byte(reg);
    }
    if (m_windowOwner) {
        // Bit 0 of the base word flags I/O space: 0x6001 decodes at 0x6000, so port 0x6020 reads
        // register 0x20.
        const uint16_t base = m_windowOwner->Word(kWindowBaseOffset) & 0xFFFE;
        if (base != 0 && port >= base && port - base < 256) {
            return m_registers[port - base];
        }
    }
    return 0xFF;
}

} // namespace platform::sim
