/*
 * Defines the nine readings in ReadingId order, each with a function that reads it from the chip,
 * plus helpers built around one tick's snapshot. TakeReadings reads each sensor once into a
 * TickReadings, and ReadingValue maps an id back to the matching field. FormatReading and
 * ReadingUnit turn a value into the text and unit shown, and ShownTemperature converts to
 * Fahrenheit when the unit setting asks for it.
 */
#include "monitor/ReadingTable.h"

#include "arith/ExactArithmetic.h"
#include "hw/SensorChip.h"
#include "monitor/DisplayFormats.h"
#include "settings/TemperatureUnits.h"

namespace {

using K = ReadingKind;
using R = ReadingId;

} // namespace

// Order must follow ReadingId, since Reading indexes by the enum value. The lambdas whose getters
// return whole numbers declare a double result so that each converts to the shared
// function-pointer type.
const std::array<ReadingSpec, kReadingCount> kReadings = {{
    {R::kCpuTemp, K::kTemperature, "CPU temperature", "cpu", 0,
     [](CSensorChip& chip) -> double { return chip.GetCpuTemp(); }},
    {R::kSysTemp, K::kTemperature, "System temperature", "system", 0,
     [](CSensorChip& chip) -> double { return chip.GetSysTemp(); }},
    {R::kCpuFan, K::kFanSpeed, "CPU fan", "cpu", 0,
     [](CSensorChip& chip) -> double { return chip.GetCpuFanRpm(); }},
    {R::kSysFan, K::kFanSpeed, "System fan", "system", 0,
     [](CSensorChip& chip) -> double { return chip.GetSysFanRpm(); }},
    {R::kVCore, K::kVoltage, "VCore", "vcore", 2,
     [](CSensorChip& chip) { return chip.GetVCore(); }},
    {R::kV25, K::kVoltage, "2.5 V", "v2_5", 2, [](CSensorChip& chip) { return chip.GetV25(); }},
    {R::kV33, K::kVoltage, "3.3 V", "v3_3", 2, [](CSensorChip& chip) { return chip.GetV33(); }},
    {R::kV50, K::kVoltage, "5 V", "v5", 2, [](CSensorChip& chip) { return chip.GetV50(); }},
    {R::kV12, K::kVoltage, "12 V", "v12", 2, [](CSensorChip& chip) { return chip.GetV12(); }},
}};

const ReadingSpec& Reading(ReadingId id) {
    return kReadings[static_cast<size_t>(id)];
}

const char* ReadingUnit(ReadingKind kind, int32_t tempType) {
    switch (kind) {
    case K::kTemperature:
        // Any tempType other than kFahrenheit reads as Celsius, the same rule ShownTemperature
        // applies.
        return tempType == kFahrenheit ? "F" : "C";
    case K::kFanSpeed:
        return "RPM";
    case K::kVoltage:
        // Voltage leaves the switch and gets "V" at the end, which also covers any value outside
        // the enum.
        break;
    }
    return "V";
}

std::string FormatReading(ReadingId id, double value) {
    // Whole readings are ints held exactly in the double; the cast gives them back.
    return Reading(id).decimals == 0 ? FormatWhole(static_cast<int>(value)) : FormatVolts(value);
}

int32_t ShownTemperature(int32_t celsius, int32_t tempType) {
    return tempType == kFahrenheit ? CelsiusToFahrenheit(celsius) : celsius;
}

TickReadings TakeReadings(CSensorChip& chip) {
    TickReadings readings;
    readings.cpuTemp = chip.GetCpuTemp();
    readings.sysTemp = chip.GetSysTemp();
    // The rails are narrowed through exact::ToFloat to the single precision the voltage alarm
    // compares in; vcore keeps its double since no alarm tests it.
    readings.rails = {exact::ToFloat(chip.GetV25()), exact::ToFloat(chip.GetV33()),
                      exact::ToFloat(chip.GetV50()), exact::ToFloat(chip.GetV12())};
    readings.vcore = chip.GetVCore();
    readings.cpuFanRpm = chip.GetCpuFanRpm();
    readings.sysFanRpm = chip.GetSysFanRpm();
    return readings;
}

double ReadingValue(ReadingId id, const TickReadings& readings) {
    switch (id) {
    case R::kCpuTemp:
        return readings.cpuTemp;
    case R::kSysTemp:
        return readings.sysTemp;
    case R::kCpuFan:
        return readings.cpuFanRpm;
    case R::kSysFan:
        return readings.sysFanRpm;
    case R::kVCore:
        return readings.vcore;
    case R::kV25:
        // rails holds 2.5, 3.3, 5 and 12 V at indexes 0 to 3, the same order as kRailAlarms.
        return readings.rails[0];
    case R::kV33:
        return readings.rails[1];
    case R::kV50:
        return readings.rails[2];
    case R::kV12:
        // kV12 leaves the switch so that every path ends in a return.
        break;
    }
    return readings.rails[3];
}
