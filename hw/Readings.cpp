// The nine readings and their conversions. The arithmetic follows the chip's documented
// conversion step by step (single-precision constants widened to double, the divider formula
// in a fixed order, each step rounded once to double), and is done in integers, so every
// value comes out to the last bit the same on every build and every FPU.
#include <algorithm>

#include "arith/ExactArithmetic.h"
#include "hw/BoardConfig.h"
#include "hw/SensorChip.h"
#include "hw/TemperatureTable.h"

namespace {

constexpr uint8_t kVCoreRegister = 0x22;
constexpr uint8_t kV25Register = 0x23;
constexpr uint8_t kV33Register = 0x24;
constexpr uint8_t kV50Register = 0x25;
constexpr uint8_t kV12Register = 0x26;
constexpr uint8_t kFanDivisorRegister = 0x47;

// The chip's constants are single precision; the conversions use their widened values.
constexpr float kInputOffset = 5.32f;
constexpr float kVoltsPerCount = 0.009512938f;
// Core bytes at or below this are readings past 255 that wrapped.
constexpr uint8_t kCoreWrapThreshold = 64;
constexpr int kFanConstant = 1310700;

// Divider A (input to ground) and B (in series), widened to double; the order of the steps is
// part of the result.
double DividerVolts(unsigned raw, float a, float b) {
    const double s = exact::Add(a, b);
    const double t = exact::Add(raw, kInputOffset);
    const double u = exact::Multiply(s, t);
    const double v = exact::Divide(u, a);
    return exact::Multiply(v, kVoltsPerCount);
}

int FanRpm(CSensorChip& chip, uint8_t divisorMask, uint8_t divisorShift, uint8_t countRegister) {
    const uint8_t divisorBits = chip.ReadRegister(kFanDivisorRegister) & divisorMask;
    // A shift of 8 or more leaves no bits; it must not reach the shift operator.
    const int exponent = divisorShift < 8 ? divisorBits >> divisorShift : 0;
    const uint8_t count = chip.ReadRegister(countRegister);
    if (count == 0) {
        return 0;
    }
    // (1310700 / 2^d) truncated, then / count; shifting by 31 or more would be undefined
    // and the quotient is 0 long before that.
    return (kFanConstant >> std::min(exponent, 31)) / count;
}

} // namespace

int CSensorChip::RawToCelsius(uint8_t raw) {
    if (raw < kTemperatureTableBottomRaw || raw > kTemperatureTableTopRaw) {
        return kTemperatureTable[kTemperatureTableZeroEntry];
    }
    return kTemperatureTable[kTemperatureTableTopRaw - raw];
}

int CSensorChip::GetCpuTemp() {
    return RawToCelsius(ReadRegister(BoardConfig.CpuTempRegister));
}

int CSensorChip::GetSysTemp() {
    return RawToCelsius(ReadRegister(BoardConfig.SysTempRegister));
}

int CSensorChip::GetCpuFanRpm() {
    return FanRpm(*this, BoardConfig.CpuFanDivisorMask, BoardConfig.CpuFanDivisorShift,
                  BoardConfig.CpuFanCountRegister);
}

int CSensorChip::GetSysFanRpm() {
    return FanRpm(*this, BoardConfig.SysFanDivisorMask, BoardConfig.SysFanDivisorShift,
                  BoardConfig.SysFanCountRegister);
}

double CSensorChip::GetVCore() {
    const uint8_t byte = ReadRegister(kVCoreRegister);
    const unsigned raw = byte <= kCoreWrapThreshold ? byte + 256u : byte;
    return DividerVolts(raw, 4.0f, 1.0f);
}

double CSensorChip::GetV25() {
    return DividerVolts(ReadRegister(kV25Register), 4.0f, 1.0f);
}

double CSensorChip::GetV33() {
    return DividerVolts(ReadRegister(kV33Register), 3.0f, 2.0f);
}

double CSensorChip::GetV50() {
    return DividerVolts(ReadRegister(kV50Register), BoardConfig.R4, BoardConfig.R3);
}

double CSensorChip::GetV12() {
    return DividerVolts(ReadRegister(kV12Register), BoardConfig.R2, BoardConfig.R1);
}
