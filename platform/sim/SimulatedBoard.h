// A simulated PC board behind the port interface: PCI configuration mechanism #1 and the
// monitoring chip's register window, with a log of every port operation so tests can check
// exact sequences.
//
// Configuration mechanism #1 as modelled here:
// - Out32 to 0xCF8 latches the address; In32 from 0xCF8 reads the latch back.
// - Data reads at 0xCFC-0xCFF return configuration bytes of the latched function: the
//   doubleword is the one containing the latched register (its two low bits are ignored),
//   the byte lane is the port offset from 0xCFC, lanes beyond 0xCFF read all ones.
// - With the enable bit (31) of the latch clear, or no function at the latched bus, device
//   and function, data reads return all ones. Any bus number 0-255 can hold functions.
// - Writes other than the address write are dropped (the monitor never writes anything
//   else; the log shows them if it ever did).
//
// The chip's register window holds 256 byte registers and decodes at the base that its
// function's configuration word 0x70 gives (bit 0 cleared); a base of 0 or a removed
// function means no window. Every port outside the configuration ports and the window reads
// all ones.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

#include "platform/ports/PortIo.h"
#include "platform/sim/ConfigSpace.h"

namespace platform::sim {

inline constexpr uint16_t kConfigAddressPort = 0xCF8;
inline constexpr uint16_t kConfigDataPort = 0xCFC;

// The monitoring function's identity and where its window base lives, as the hardware has it.
inline constexpr uint16_t kMonitorVendorId = 0x1106;
inline constexpr uint16_t kMonitorDeviceId = 0x3057;
inline constexpr uint8_t kWindowBaseOffset = 0x70;

enum class PortOpKind : uint8_t { Write, Read };

struct PortOp {
    PortOpKind kind;
    uint16_t port;
    uint8_t width; // in bytes: 1, 2 or 4
    uint32_t value;

    bool operator==(const PortOp&) const = default;
};

// "write 0xcf8/4 = 0x80003c70", so a failed comparison of two logs reads plainly.
std::ostream& operator<<(std::ostream& out, const PortOp& op);

class SimulatedBoard : public PortIo {
public:
    SimulatedBoard() = default;
    SimulatedBoard(const SimulatedBoard&) = delete;
    SimulatedBoard& operator=(const SimulatedBoard&) = delete;

    // Places a function (device 0-31, function 0-7, else std::out_of_range) with zeroed
    // configuration space and the IDs at offset 0, replacing any function at that place.
    // The reference stays valid until the function is removed or replaced.
    ConfigSpace& AddFunction(uint8_t bus, uint8_t device, uint8_t function, uint16_t vendorId,
                             uint16_t deviceId);
    // A function with the monitoring IDs; the first one added carries the register window.
    ConfigSpace& AddMonitorFunction(uint8_t bus, uint8_t device, uint8_t function);
    // Hangs the register window on another function of this board.
    void AttachRegisterWindow(ConfigSpace& owner) { m_windowOwner = &owner; }
    void RemoveFunction(uint8_t bus, uint8_t device, uint8_t function);
    ConfigSpace* FindFunction(uint8_t bus, uint8_t device, uint8_t function);

    uint8_t Register(uint8_t index) const { return m_registers[index]; }
    void SetRegister(uint8_t index, uint8_t value) { m_registers[index] = value; }

    // Logging is on from the start; counting is always on.
    void SetLogging(bool enabled) { m_logging = enabled; }
    const std::vector<PortOp>& Log() const { return m_log; }
    uint64_t OperationCount() const { return m_operationCount; }
    void ClearLog();

    void Out32(uint16_t port, uint32_t value) override;
    uint32_t In32(uint16_t port) override;
    uint16_t In16(uint16_t port) override;
    uint8_t In8(uint16_t port) override;

private:
    struct Slot {
        uint16_t location; // bus << 8 | device << 3 | function, as in address bits 23-8
        std::unique_ptr<ConfigSpace> space;
    };

    ConfigSpace* FindSlot(uint16_t location) const;
    void DecodeLatch();
    uint32_t ReadPort(uint16_t port, unsigned width) const;
    uint8_t ReadByteLane(uint16_t port) const;
    void Record(PortOpKind kind, uint16_t port, uint8_t width, uint32_t value);

    std::vector<Slot> m_slots;
    std::array<uint8_t, 256> m_registers{};
    ConfigSpace* m_windowOwner = nullptr;
    uint32_t m_latch = 0;
    ConfigSpace* m_selected = nullptr; // the latched function while the latch is enabled
    bool m_logging = true;
    std::vector<PortOp> m_log;
    uint64_t m_operationCount = 0;
};

} // namespace platform::sim
