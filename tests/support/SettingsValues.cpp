/*
 * Converts between MonitorSettings and the flat Values record, one member per field, and prints a
 * Values in test failure messages. ValuesOf fills Values by aggregate initialization, so its list
 * must follow the member order of Values, whatever the names suggest. SetValues assigns each
 * member by name.
 */
#include "tests/support/SettingsValues.h"

namespace testsupport {

// The five alarm flags are printed side by side with no separator. Band and factor pairs are
// printed high before low, and the poll pair index before period.
void PrintTo(const Values& v, std::ostream* out) {
    *out << "temps " << v.cpuOver << '/' << v.cpuHys << '/' << v.sysOver << '/' << v.sysHys
         << " unit " << v.tempType << " alarms " << v.cpuOverAlarm << v.sysOverAlarm
         << v.cpuFanAlarm << v.sysFanAlarm << v.voltAlarm << " band " << v.voltHigh << '/'
         << v.voltLow << " factors " << v.highFactor << '/' << v.lowFactor << " poll "
         << v.pollIndex << '/' << v.pollPeriod;
}

Values ValuesOf(const MonitorSettings& s) {
    return {s.m_nCpuOverTemp,    s.m_nCpuHysTemp,    s.m_nSysOverTemp,   s.m_nSysHysTemp,
            s.m_nTempType,       s.m_bCpuOverAlarm,  s.m_bSysOverAlarm,  s.m_bCpuFanAlarm,
            s.m_bSysFanAlarm,    s.m_bVoltAlarm,     s.m_nVoltHighLimit, s.m_nVoltLowLimit,
            s.m_fVoltHighFactor, s.m_fVoltLowFactor, s.m_nPollPeriod,    s.m_nPollIndex};
}

// Every member is assigned by name, so unlike ValuesOf the order here does not matter.
void SetValues(MonitorSettings& s, const Values& v) {
    s.m_nCpuOverTemp = v.cpuOver;
    s.m_nCpuHysTemp = v.cpuHys;
    s.m_nSysOverTemp = v.sysOver;
    s.m_nSysHysTemp = v.sysHys;
    s.m_nTempType = v.tempType;
    s.m_bCpuOverAlarm = v.cpuOverAlarm;
    s.m_bSysOverAlarm = v.sysOverAlarm;
    s.m_bCpuFanAlarm = v.cpuFanAlarm;
    s.m_bSysFanAlarm = v.sysFanAlarm;
    s.m_bVoltAlarm = v.voltAlarm;
    s.m_nVoltHighLimit = v.voltHigh;
    s.m_nVoltLowLimit = v.voltLow;
    s.m_fVoltHighFactor = v.highFactor;
    s.m_fVoltLowFactor = v.lowFactor;
    s.m_nPollPeriod = v.pollPeriod;
    s.m_nPollIndex = v.pollIndex;
}

} // namespace testsupport
