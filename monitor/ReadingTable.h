// The nine readings as data: what each is called, its unit and how many decimals it is shown
// with, and how one moment's readings are taken from the chip. The dialog and the print mode
// both show readings from this one table.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "monitor/VoltageAlarm.h"

class CSensorChip;

enum class ReadingId { kCpuTemp, kSysTemp, kCpuFan, kSysFan, kVCore, kV25, kV33, kV50, kV12 };

enum class ReadingKind { kTemperature, kFanSpeed, kVoltage };

struct ReadingSpec {
    ReadingId id;
    ReadingKind kind;
    const char* label; // as a person reads it in a terminal
    const char* key;   // the sensor or rail in machine-readable output
    int decimals;      // as the dialog shows it
    // Reads the chip afresh, in the reading's own unit (Celsius, RPM, volts).
    double (*read)(CSensorChip& chip);
};

inline constexpr int kReadingCount = 9;
extern const std::array<ReadingSpec, kReadingCount> kReadings;

const ReadingSpec& Reading(ReadingId id);

// The unit shown after a value: "C" or "F" for temperatures (by the unit setting), "RPM",
// "V".
const char* ReadingUnit(ReadingKind kind, int32_t tempType);

// A value as the dialog writes it into its field: whole numbers for temperatures (already in
// the unit shown) and fans, "%5.2f" for volts.
std::string FormatReading(ReadingId id, double value);

// A temperature in the unit shown: Fahrenheit converts, anything else is Celsius.
int32_t ShownTemperature(int32_t celsius, int32_t tempType);

// One moment's readings, as a polling tick takes and holds them.
struct TickReadings {
    int cpuTemp = 0; // degrees Celsius
    int sysTemp = 0;
    RailReadings rails{}; // 2.5 V, 3.3 V, 5 V, 12 V, single precision: the alarm compares these
    double vcore = 0.0;
    int cpuFanRpm = 0;
    int sysFanRpm = 0;
};

// Reads the chip in a tick's order: the temperatures, the four rails, the core voltage, the
// fans.
TickReadings TakeReadings(CSensorChip& chip);

// The value of one reading of `readings` in its own unit (temperatures in Celsius).
double ReadingValue(ReadingId id, const TickReadings& readings);
