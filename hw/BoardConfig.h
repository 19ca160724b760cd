// How this board wires the chip's inputs: which temperature and fan inputs serve the CPU and
// the system, and the divider resistors in front of the 12 V (R1, R2) and 5 V (R3, R4) inputs.
// Filled once at start-up from "hmhard.dat" by CSensorChip::LoadBoardConfig; zero until then.
#pragma once

#include <cstdint>

struct BoardConfigRecord {
    uint8_t CpuTempRegister;
    uint8_t SysTempRegister;
    uint8_t CpuFanCountRegister;
    uint8_t CpuFanDivisorMask;
    uint8_t CpuFanDivisorShift;
    uint8_t SysFanCountRegister;
    uint8_t SysFanDivisorMask;
    uint8_t SysFanDivisorShift;
    float R1; // 12 V divider, in series with the input
    float R2; // 12 V divider, input to ground
    float R3; // 5 V divider, in series with the input
    float R4; // 5 V divider, input to ground

    bool operator==(const BoardConfigRecord&) const = default;
};

// Process-wide; `BoardConfig = {}` puts it back to its start-up state.
extern BoardConfigRecord BoardConfig;
