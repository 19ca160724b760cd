// The five alarms as data, and the rules that decide whether each holds: shared by the
// dialog's polling tick, which raises a box for every armed alarm that holds, and by the print
// mode, which reports them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "monitor/ReadingTable.h"
#include "settings/MonitorSettings.h"

class CSensorChip;

enum class AlarmId { kCpuOverHeat, kSysOverHeat, kCpuFan, kSysFan, kVoltage };

struct AlarmRule {
    AlarmId id;
    const char* key;                 // in machine-readable output
    const char* label;               // as a person reads it
    int32_t MonitorSettings::*armed; // the switch that arms it
    const char* text;                // the box's text; the voltage alarm composes its own
    const char* caption;             // the box's caption
};

inline constexpr int kAlarmCount = 5;
// In the order a tick tests them.
extern const std::array<AlarmRule, kAlarmCount> kAlarmRules;

const AlarmRule& Alarm(AlarmId id);

// Just before its turn in a tick, an alarm may read the chip again: a fan is read afresh, so
// one that started meanwhile (perhaps while an earlier box was open) raises nothing.
void RefreshForAlarm(AlarmId id, CSensorChip& chip, TickReadings& readings);

// The text of the box the alarm raises for these readings and settings, empty when it does
// not hold. Temperatures compare in the unit the limits are held in (the unit setting), the
// rails against the band factors times their nominal voltages. Whether the alarm is armed
// plays no part.
std::string AlarmHoldsText(AlarmId id, const MonitorSettings& settings,
                           const TickReadings& readings);

inline bool AlarmHolds(AlarmId id, const MonitorSettings& settings, const TickReadings& readings) {
    return !AlarmHoldsText(id, settings, readings).empty();
}

inline bool AlarmArmed(AlarmId id, const MonitorSettings& settings) {
    return settings.*Alarm(id).armed != 0;
}

// The two bounds of one rail's band in volts: a reading above `high` or below `low` is out.
struct RailBounds {
    double high;
    double low;
};
RailBounds RailBand(int rail, const MonitorSettings& settings);
