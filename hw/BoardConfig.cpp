// The board description "hmhard.dat" and the start-up check of the monitor.
#include "hw/BoardConfig.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "arith/ExactArithmetic.h"
#include "hw/PciConfig.h"
#include "hw/SensorChip.h"
#include "settings/KeyValueFile.h"
#include "settings/TextModeReader.h"

BoardConfigRecord BoardConfig = {};

namespace {

constexpr const char* kBoardFileName = "hmhard.dat";

struct FanInput {
    uint8_t countRegister;
    uint8_t divisorMask;
    uint8_t divisorShift;
};

// Indexed by pin number - 1.
constexpr uint8_t kTempInputRegisters[] = {0x20, 0x21};
constexpr FanInput kFanInputs[] = {{0x29, 0x30, 4}, {0x2A, 0xC0, 6}};

// Runs `apply` with the zero-based input when the key names pin 1 or 2. False only for a pin
// the chip does not have; an absent key leaves the fields alone and is no error.
template <typename Apply> bool LoadPin(const char* key, Apply apply) {
    char value[kLookupValueBufferSize];
    if (!LookupKey(kBoardFileName, key, value)) {
        return true;
    }
    const int pin = ValueToInt(value);
    if (pin != 1 && pin != 2) {
        return false;
    }
    apply(pin - 1);
    return true;
}

// Narrowing a double beyond the float range is undefined; such a value becomes infinite.
float NarrowToFloat(double value) {
    if (value > FLT_MAX) {
        return std::numeric_limits<float>::infinity();
    }
    if (value < -FLT_MAX) {
        return -std::numeric_limits<float>::infinity();
    }
    return exact::ToFloat(value);
}

// Stores the value found, then judges it. Besides zero, a value that does not survive
// narrowing (infinite, or so small it becomes 0) is refused: the voltage readings would
// divide by it and show nonsense.
bool LoadResistor(const char* key, float& field) {
    char value[kLookupValueBufferSize];
    if (!LookupKey(kBoardFileName, key, value)) {
        return false;
    }
    const double resistance = ValueToReal(value);
    field = NarrowToFloat(resistance);
    return resistance != 0.0 && std::isfinite(field) && field != 0.0f;
}

} // namespace

int CSensorChip::LoadBoardConfig() {
    const SettingsReadScope oneReadOfTheFile;
    if (!CanOpenForReading(kBoardFileName)) {
        return 1;
    }

    // Every key is looked up even after an error: the fields end up the same whatever the
    // order of the faults.
    bool error = false;
    error |= !LoadPin("CPU_TEMP_PIN",
                      [](int input) { BoardConfig.CpuTempRegister = kTempInputRegisters[input]; });
    error |= !LoadPin("SYSTEM_TEMP_PIN",
                      [](int input) { BoardConfig.SysTempRegister = kTempInputRegisters[input]; });
    error |= !LoadPin("CPU_FAN_PIN", [](int input) {
        BoardConfig.CpuFanCountRegister = kFanInputs[input].countRegister;
        BoardConfig.CpuFanDivisorMask = kFanInputs[input].divisorMask;
        BoardConfig.CpuFanDivisorShift = kFanInputs[input].divisorShift;
    });
    error |= !LoadPin("SYSTEM_FAN_PIN", [](int input) {
        BoardConfig.SysFanCountRegister = kFanInputs[input].countRegister;
        BoardConfig.SysFanDivisorMask = kFanInputs[input].divisorMask;
        BoardConfig.SysFanDivisorShift = kFanInputs[input].divisorShift;
    });
    error |= !LoadResistor("R1", BoardConfig.R1);
    error |= !LoadResistor("R2", BoardConfig.R2);
    error |= !LoadResistor("R3", BoardConfig.R3);
    error |= !LoadResistor("R4", BoardConfig.R4);
    if (error) {
        return 1;
    }

    CPciConfig pci;
    uint8_t enable = 0;
    const bool firmwareSetUp =
        pci.ReadPciByte(kMonitorVendorId, kMonitorDeviceId, kMonitorEnableOffset, enable) == 0 &&
        (enable & 0x01) != 0;
    const bool found = g_MonitorBase != kMonitorNotFound;
    const bool initialised = found && (ReadRegister(kMonitorStartRegister) & 0x01) != 0;
    return found && firmwareSetUp && initialised ? 0 : 2;
}
