// The board most tests and benchmarks start from: the monitoring function where it usually
// sits, set up the way firmware leaves it.
#pragma once

#include <cstdint>

#include "platform/sim/SimulatedBoard.h"

namespace platform::sim {

inline constexpr uint8_t kTypicalBus = 0;
inline constexpr uint8_t kTypicalDevice = 7;
inline constexpr uint8_t kTypicalFunction = 4;
inline constexpr uint16_t kTypicalWindowBase = 0x6000;
inline constexpr uint8_t kEnableOffset = 0x74;  // bit 0: firmware has set the monitor up
inline constexpr uint8_t kStartRegister = 0x40; // bit 0: monitor initialised

// Adds the monitoring function at bus 0, device 7, function 4 with base word 0x6001 (bit 0
// flags I/O space and is not part of the base), bit 0 of configuration byte 0x74 set and bit 0
// of window register 0x40 set. Returns its configuration space.
ConfigSpace& BuildTypicalBoard(SimulatedBoard& board);

} // namespace platform::sim
