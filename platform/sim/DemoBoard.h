// A deterministic board for demonstrations: the typical board whose sensors drift slowly and
// plausibly - CPU 45-50 degC, system 38-42 degC, fans in the thousands of RPM, every rail
// within 2 % of nominal.
//
// Time moves in steps. One step passes at the start of every PCI scan (recognised by its
// first probe, the address write for bus 0, device 0, function 0, register 0), so each
// CSensorChip construction - one per display refresh or timer tick - sees the next step, and
// the readings taken after it stay fixed until the next scan. Advance() passes a step
// explicitly. The same sequence of scans always gives the same readings.
//
// The wiring matches examples/hmhard.dat: CPU on temperature input 1 and fan input 1, system
// on temperature input 2 and fan input 2, dividers R1/R2 for 12 V and R3/R4 for 5 V below.
#pragma once

#include <cstdint>

#include "platform/ports/PortIo.h"
#include "platform/sim/SimulatedBoard.h"

namespace platform::sim {

class DemoBoard final : public PortIo {
public:
    // Divider resistors in kilo-ohms: 12 V divides by (R1 + R2) / R2 = 5.4, 5 V by 2.5, so
    // both rails reach the chip well inside its input range of about 2.47 V.
    static constexpr float kR1 = 33.0f;
    static constexpr float kR2 = 7.5f;
    static constexpr float kR3 = 15.0f;
    static constexpr float kR4 = 10.0f;

    DemoBoard();

    void Advance();
    uint64_t Step() const { return m_step; }
    SimulatedBoard& Board() { return m_board; }

    void Out32(uint16_t port, uint32_t value) override;
    uint32_t In32(uint16_t port) override { return m_board.In32(port); }
    uint16_t In16(uint16_t port) override { return m_board.In16(port); }
    uint8_t In8(uint16_t port) override { return m_board.In8(port); }

private:
    void ApplyStep();

    SimulatedBoard m_board;
    uint64_t m_step = 0;
};

} // namespace platform::sim
