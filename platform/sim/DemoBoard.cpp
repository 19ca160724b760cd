#include "platform/sim/DemoBoard.h"

#include "platform/sim/TypicalBoard.h"

namespace platform::sim {
namespace {

constexpr uint32_t kFirstProbeAddress = 0x80000000u;

// One register sweeping from low to high and back over `period` steps; different periods
// and phases keep the sensors from moving in lockstep.
struct Sweep {
    uint8_t reg;
    uint8_t low;
    uint8_t high;
    uint32_t period;
    uint32_t phase;
};

constexpr Sweep kSweeps[] = {
    {0x20, 0xB1, 0xBA, 40, 0},  // temperature input 1, CPU: 45-50 degC
    {0x21, 0xA3, 0xAB, 60, 17}, // temperature input 2, system: 38-42 degC
    {0x22, 148, 153, 14, 3},    // core: 1.82-1.88 V
    {0x23, 204, 206, 10, 5},    // 2.5 V: 2.49-2.51 V
    {0x24, 202, 204, 12, 1},    // 3.3 V: 3.29-3.32 V
    {0x25, 203, 207, 16, 9},    // 5 V through 2.5: 4.95-5.05 V
    {0x26, 226, 231, 18, 4},    // 12 V through 5.4: 11.88-12.14 V
    {0x29, 140, 150, 22, 7},    // fan input 1, CPU, divisor 2: 4369-4680 RPM
    {0x2A, 112, 120, 26, 11},   // fan input 2, system, divisor 4: 2730-2925 RPM
};

// Fan divisor exponents: 1 for fan input 1 (bits 5-4), 2 for fan input 2 (bits 7-6).
constexpr uint8_t kFanDivisorRegister = 0x47;
constexpr uint8_t kFanDivisors = 0x90;

uint8_t SweepValue(const Sweep& sweep, uint64_t step) {
    const uint32_t half = sweep.period / 2;
    const auto position = static_cast<uint32_t>((step + sweep.phase) % sweep.period);
    const uint32_t distance = position <= half ? position : sweep.period - position;
    return static_cast<uint8_t>(sweep.low + (sweep.high - sweep.low) * distance / half);
}

} // namespace

DemoBoard::DemoBoard() {
    // A demo runs for hours; a log of every port operation would grow without end.
    m_board.SetLogging(false);
    BuildTypicalBoard(m_board);
    m_board.SetRegister(kFanDivisorRegister, kFanDivisors);
    ApplyStep();
}

void DemoBoard::Advance() {
    ++m_step;
    ApplyStep();
}

void DemoBoard::Out32(uint16_t port, uint32_t value) {
    if (port == kConfigAddressPort && value == kFirstProbeAddress) {
        Advance();
    }
    m_board.Out32(port, value);
}

void DemoBoard::ApplyStep() {
    for (const Sweep& sweep : kSweeps) {
        m_board.SetRegister(sweep.reg, SweepValue(sweep, m_step));
    }
}

} // namespace platform::sim
