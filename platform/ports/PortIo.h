// The one door to processor I/O ports. Every port access of the process goes through the
// backend installed here, so tests, benchmarks and the demo can swap the real ports for a
// simulated board.
#pragma once

#include <cstdint>

namespace platform {

class PortIo {
public:
    virtual ~PortIo() = default;
    virtual void Out32(uint16_t port, uint32_t value) = 0;
    virtual uint32_t In32(uint16_t port) = 0;
    virtual uint16_t In16(uint16_t port) = 0;
    virtual uint8_t In8(uint16_t port) = 0;
};

// The backend in use. Until a program installs one, every read returns all ones and
// writes are dropped, which is what a bus without devices answers.
PortIo& Ports();

// Installs a backend (not owned); nullptr restores the empty-bus default.
void SetPorts(PortIo* backend);

} // namespace platform
