/*
 * Holds the five alarms as a table and the rules that decide whether each holds for a tick's
 * readings. A caller first lets RefreshForAlarm reread a fan, then asks AlarmHoldsText for the box
 * text. Temperature alarms compare in the unit shown, fan alarms hold at exactly zero RPM, and the
 * voltage alarm hands its rails to ComposeVoltageAlarmText. RailBand gives one rail's band limits
 * in volts.
 */
#include "monitor/AlarmRules.h"

#include "arith/ExactArithmetic.h"
#include "hw/SensorChip.h"
#include "monitor/AlarmTexts.h"

namespace {

using A = AlarmId;

} // namespace

// Entries must stay in AlarmId order, since Alarm indexes by the id's value rather than searching.
// The voltage entry has no fixed text because its text is composed from the readings.
const std::array<AlarmRule, kAlarmCount> kAlarmRules = {{
    {A::kCpuOverHeat, "cpu_overheat", "CPU over-heat", &MonitorSettings::m_bCpuOverAlarm,
     kCpuOverHeatAlarm.text, kCpuOverHeatAlarm.caption},
    {A::kSysOverHeat, "system_overheat", "System over-heat", &MonitorSettings::m_bSysOverAlarm,
     kSysOverHeatAlarm.text, kSysOverHeatAlarm.caption},
    {A::kCpuFan, "cpu_fan", "CPU fan stopped", &MonitorSettings::m_bCpuFanAlarm, kCpuFanAlarm.text,
     kCpuFanAlarm.caption},
    {A::kSysFan, "system_fan", "System fan stopped", &MonitorSettings::m_bSysFanAlarm,
     kSysFanAlarm.text, kSysFanAlarm.caption},
    {A::kVoltage, "voltage", "Voltage out of band", &MonitorSettings::m_bVoltAlarm, nullptr,
     kVoltageAlarmCaption},
}};

const AlarmRule& Alarm(AlarmId id) {
    return kAlarmRules[static_cast<size_t>(id)];
}

// Only the two fan alarms reread the chip; every other id leaves the readings as they are.
void RefreshForAlarm(AlarmId id, CSensorChip& chip, TickReadings& readings) {
    if (id == A::kCpuFan) {
        readings.cpuFanRpm = chip.GetCpuFanRpm();
    } else if (id == A::kSysFan) {
        readings.sysFanRpm = chip.GetSysFanRpm();
    }
}

std::string AlarmHoldsText(AlarmId id, const MonitorSettings& settings,
                           const TickReadings& readings) {
    const AlarmRule& rule = Alarm(id);
    bool holds = false;
    switch (id) {
    case A::kCpuOverHeat:
        // The limits are held in the unit shown, so the comparison is made in that unit.
        holds = ShownTemperature(readings.cpuTemp, settings.m_nTempType) > settings.m_nCpuOverTemp;
        break;
    case A::kSysOverHeat:
        holds = ShownTemperature(readings.sysTemp, settings.m_nTempType) > settings.m_nSysOverTemp;
        break;
    case A::kCpuFan:
        // Only exactly zero holds, so a slow but turning fan raises nothing.
        holds = readings.cpuFanRpm == 0;
        break;
    case A::kSysFan:
        holds = readings.sysFanRpm == 0;
        break;
    case A::kVoltage:
        // The composed text is returned as is, and AlarmHolds counts the alarm as holding whenever
        // that text is non-empty.
        return ComposeVoltageAlarmText(readings.rails, settings.m_fVoltHighFactor,
                                       settings.m_fVoltLowFactor);
    }
    return holds ? rule.text : "";
}

RailBounds RailBand(int rail, const MonitorSettings& settings) {
    const double nominal = kRailAlarms[static_cast<size_t>(rail)].nominal;
    // rail indexes kRailAlarms, so it must lie from 0 to 3 in the order 2.5, 3.3, 5 and 12 V. For
    // example, a high factor of 1.1 on the 3.3 V rail gives a high bound of about 3.63 V.
    return {exact::Multiply(settings.m_fVoltHighFactor, nominal),
            exact::Multiply(settings.m_fVoltLowFactor, nominal)};
}
