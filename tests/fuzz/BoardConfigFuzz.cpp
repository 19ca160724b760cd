// Arbitrary bytes as "hmhard.dat", read by LoadBoardConfig on three simulated boards: a ready
// monitor, no monitor at all and a monitor the firmware did not start. The result must be 0,
// 1 or 2, exactly 1 for a file the key table rejects (a resistor key absent among others),
// and the fields must hold what the file gives.
#include <cfloat>
#include <cmath>
#include <cstring>

#include "FuzzSupport.h"
#include "hw/BoardConfig.h"
#include "hw/SensorChip.h"
#include "platform/ports/PortIo.h"
#include "platform/sim/SimulatedBoard.h"
#include "platform/sim/TypicalBoard.h"
#include "settings/KeyValueFile.h"

namespace {

constexpr char kBoardFile[] = "hmhard.dat";

enum class Hardware { Ready, Absent, NotStarted };

struct PinKey {
    const char* key;
    // Register (or count register), divisor mask and shift for pins 1 and 2.
    uint8_t BoardConfigRecord::*fields[3];
    uint8_t pin1[3];
    uint8_t pin2[3];
    int used; // how many of the fields this key sets
};

const PinKey kPins[] = {
    {"CPU_TEMP_PIN", {&BoardConfigRecord::CpuTempRegister}, {0x20}, {0x21}, 1},
    {"SYSTEM_TEMP_PIN", {&BoardConfigRecord::SysTempRegister}, {0x20}, {0x21}, 1},
    {"CPU_FAN_PIN",
     {&BoardConfigRecord::CpuFanCountRegister, &BoardConfigRecord::CpuFanDivisorMask,
      &BoardConfigRecord::CpuFanDivisorShift},
     {0x29, 0x30, 4},
     {0x2A, 0xC0, 6},
     3},
    {"SYSTEM_FAN_PIN",
     {&BoardConfigRecord::SysFanCountRegister, &BoardConfigRecord::SysFanDivisorMask,
      &BoardConfigRecord::SysFanDivisorShift},
     {0x29, 0x30, 4},
     {0x2A, 0xC0, 6},
     3},
};

struct ResistorKey {
    const char* key;
    float BoardConfigRecord::*field;
};

const ResistorKey kResistors[] = {{"R1", &BoardConfigRecord::R1},
                                  {"R2", &BoardConfigRecord::R2},
                                  {"R3", &BoardConfigRecord::R3},
                                  {"R4", &BoardConfigRecord::R4}};

bool Lookup(const char* key, char* value) {
    return LookupKey(kBoardFile, key, value) == 1;
}

// The record and verdict the key table gives for the file, from independent lookups.
struct Expectation {
    BoardConfigRecord record{};
    bool rejected = false; // a pin outside 1-2, or a resistor absent or zero
    bool resistorAbsent = false;
    bool unusable = false; // a resistor that does not survive narrowing to float
};

Expectation Expect() {
    Expectation e;
    char value[kLookupValueBufferSize];
    for (const PinKey& pin : kPins) {
        if (!Lookup(pin.key, value)) {
            continue;
        }
        const int number = ValueToInt(value);
        if (number != 1 && number != 2) {
            e.rejected = true;
            continue;
        }
        for (int i = 0; i < pin.used; ++i) {
            e.record.*pin.fields[i] = number == 1 ? pin.pin1[i] : pin.pin2[i];
        }
    }
    for (const ResistorKey& resistor : kResistors) {
        if (!Lookup(resistor.key, value)) {
            e.rejected = e.resistorAbsent = true;
            continue;
        }
        const double ohms = ValueToReal(value);
        const bool fits = std::fabs(ohms) <= FLT_MAX;
        const float narrowed = fits ? static_cast<float>(ohms) : std::copysign(INFINITY, ohms);
        e.record.*resistor.field = narrowed;
        e.rejected |= ohms == 0.0;
        e.unusable |= !fits || narrowed == 0.0f;
    }
    return e;
}

void SetUpBoard(platform::sim::SimulatedBoard& board, Hardware hardware) {
    if (hardware == Hardware::Absent) {
        return;
    }
    platform::sim::BuildTypicalBoard(board);
    if (hardware == Hardware::NotStarted) {
        board.SetRegister(platform::sim::kStartRegister, 0x00);
    }
}

bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void CheckRecord(const BoardConfigRecord& actual, const BoardConfigRecord& expected) {
    FUZZ_CHECK(actual.CpuTempRegister == expected.CpuTempRegister);
    FUZZ_CHECK(actual.SysTempRegister == expected.SysTempRegister);
    FUZZ_CHECK(actual.CpuFanCountRegister == expected.CpuFanCountRegister);
    FUZZ_CHECK(actual.CpuFanDivisorMask == expected.CpuFanDivisorMask);
    FUZZ_CHECK(actual.CpuFanDivisorShift == expected.CpuFanDivisorShift);
    FUZZ_CHECK(actual.SysFanCountRegister == expected.SysFanCountRegister);
    FUZZ_CHECK(actual.SysFanDivisorMask == expected.SysFanDivisorMask);
    FUZZ_CHECK(actual.SysFanDivisorShift == expected.SysFanDivisorShift);
    FUZZ_CHECK(SameBits(actual.R1, expected.R1));
    FUZZ_CHECK(SameBits(actual.R2, expected.R2));
    FUZZ_CHECK(SameBits(actual.R3, expected.R3));
    FUZZ_CHECK(SameBits(actual.R4, expected.R4));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::EnterScratchDirectory();
    fuzz::WriteWholeFile(kBoardFile, data, size);
    const Expectation expected = Expect();

    for (Hardware hardware : {Hardware::Ready, Hardware::Absent, Hardware::NotStarted}) {
        platform::sim::SimulatedBoard board;
        SetUpBoard(board, hardware);
        platform::SetPorts(&board);
        BoardConfig = {};
        CSensorChip chip;

        const int result = chip.LoadBoardConfig();

        platform::SetPorts(nullptr);
        FUZZ_CHECK(result == 0 || result == 1 || result == 2);
        if (expected.resistorAbsent || expected.rejected || expected.unusable) {
            FUZZ_CHECK(result == 1);
        } else {
            FUZZ_CHECK(result == (hardware == Hardware::Ready ? 0 : 2));
        }
        CheckRecord(BoardConfig, expected.record);
    }
    g_MonitorBase = 0xFFFF;
    BoardConfig = {};
    return 0;
}
