/*
 * Loads, resets and saves the settings held in MonitorSettings. Two tables pair each key with a
 * pointer to its member and a per-key default, so loading, the factory reset and saving all walk
 * the same lists in the same order. LoadSettings holds one SettingsReadScope for the whole load,
 * so the open check and every LookupKey call read a single copy of the file. Loading derives the
 * poll period, the voltage factors and g_bThresholdsInFahrenheit from the stored values, which
 * saving does not write.
 */
#include "settings/MonitorSettings.h"

#include <string>
#include <vector>

#include "settings/KeyValueFile.h"
#include "settings/PollPeriods.h"
#include "settings/TemperatureUnits.h"
#include "settings/TextModeReader.h"
#include "settings/VoltageBand.h"

// ApplyFactoryDefaults and LoadSettings both set it together with m_nTempType.
int g_bThresholdsInFahrenheit = 0;

namespace {

using IntMember = int32_t MonitorSettings::*;

// absentDefault is both the value a load uses when the key is missing and the factory default.
struct IntSetting {
    const char* key;
    IntMember member;
    int32_t absentDefault;
};

constexpr IntSetting kTemperatureSettings[] = {
    {"CpuOverTemp", &MonitorSettings::m_nCpuOverTemp, 50},
    {"CpuHysTemp", &MonitorSettings::m_nCpuHysTemp, 40},
    {"SysOverTemp", &MonitorSettings::m_nSysOverTemp, 50},
    {"SysHysTemp", &MonitorSettings::m_nSysHysTemp, 40},
};

// With defaults of 0, a file without one of these keys leaves that alarm off.
constexpr IntSetting kAlarmSettings[] = {
    {"CpuOverAlarm", &MonitorSettings::m_bCpuOverAlarm, 0},
    {"SysOverAlarm", &MonitorSettings::m_bSysOverAlarm, 0},
    {"CpuFanAlarm", &MonitorSettings::m_bCpuFanAlarm, 0},
    {"SysFanAlarm", &MonitorSettings::m_bSysFanAlarm, 0},
    {"VoltAbnomalAlarm", &MonitorSettings::m_bVoltAlarm, 0},
};

constexpr char kTempTypeKey[] = "TempType";
constexpr char kPollIndexKey[] = "PollingInterval";
constexpr char kVoltHighKey[] = "VoltageHighLimit";
constexpr char kVoltLowKey[] = "VoltageLowLimit";

// The factory index 1 gives 5000 ms, but a readable file that lacks the key gets index 0, which
// gives 2000 ms.
constexpr int32_t kFactoryPollIndex = 1;
constexpr int32_t kAbsentPollIndex = 0;
constexpr uint32_t kDefaultVoltHighLimit = 125;
constexpr uint32_t kDefaultVoltLowLimit = 75;

// A key that is present always goes through ValueToInt, even with an empty value. Only a missing
// key, or a file that cannot be opened, yields absentDefault.
int32_t LookupInt(const char* fileName, const char* key, int32_t absentDefault) {
    char value[kLookupValueBufferSize];
    return LookupKey(fileName, key, value) ? ValueToInt(value) : absentDefault;
}

} // namespace

void MonitorSettings::ApplyFactoryDefaults() {
    for (const IntSetting& setting : kTemperatureSettings) {
        this->*setting.member = setting.absentDefault;
    }
    for (const IntSetting& setting : kAlarmSettings) {
        this->*setting.member = setting.absentDefault;
    }
    m_nTempType = kCelsius;
    g_bThresholdsInFahrenheit = 0;
    m_nPollIndex = kFactoryPollIndex;
    m_nPollPeriod = PollPeriodForIndex(m_nPollIndex);
    m_nVoltHighLimit = kDefaultVoltHighLimit;
    m_fVoltHighFactor = BandFactor(m_nVoltHighLimit);
    m_nVoltLowLimit = kDefaultVoltLowLimit;
    m_fVoltLowFactor = BandFactor(m_nVoltLowLimit);
}

void MonitorSettings::LoadSettings(const char* fileName) {
    // Declared before the open check so that the check and all lookups below see the same copy of
    // the file, even if it is rewritten meanwhile.
    const SettingsReadScope oneReadOfTheFile;
    if (!CanOpenForReading(fileName)) {
        ApplyFactoryDefaults();
        return;
    }
    for (const IntSetting& setting : kTemperatureSettings) {
        this->*setting.member = LookupInt(fileName, setting.key, setting.absentDefault);
    }

    // Any unit but Fahrenheit is Celsius, and the flag must say so: otherwise the next
    // display refresh would convert these Celsius values as if they were Fahrenheit.
    m_nTempType =
        LookupInt(fileName, kTempTypeKey, kCelsius) == kFahrenheit ? kFahrenheit : kCelsius;
    g_bThresholdsInFahrenheit = m_nTempType == kFahrenheit ? 1 : 0;

    // Out-of-range text is clamped: 9 becomes 6 (1800000 ms) and -3 becomes 0 (2000 ms).
    m_nPollIndex = ClampPollIndex(LookupInt(fileName, kPollIndexKey, kAbsentPollIndex));
    m_nPollPeriod = PollPeriodForIndex(m_nPollIndex);

    // A negative text wraps to 2^32 minus its magnitude, as the band boxes also do.
    m_nVoltHighLimit = static_cast<uint32_t>(
        LookupInt(fileName, kVoltHighKey, static_cast<int32_t>(kDefaultVoltHighLimit)));
    m_fVoltHighFactor = BandFactor(m_nVoltHighLimit);
    m_nVoltLowLimit = static_cast<uint32_t>(
        LookupInt(fileName, kVoltLowKey, static_cast<int32_t>(kDefaultVoltLowLimit)));
    m_fVoltLowFactor = BandFactor(m_nVoltLowLimit);

    for (const IntSetting& setting : kAlarmSettings) {
        // The comparison stores only 0 or 1, so a value text of "7" loads as 1.
        this->*setting.member = LookupInt(fileName, setting.key, setting.absentDefault) != 0;
    }
}

void MonitorSettings::SaveSettings() {
    SaveSettingsUsing(SystemFileSystemCalls());
}

void MonitorSettings::SaveSettingsUsing(FileSystemCalls& calls) {
    // The period, the factors and the unit flag are not written: loading derives them.
    std::vector<KeyValueEntry> entries;
    // Written in the same key order that LoadSettings reads.
    for (const IntSetting& setting : kTemperatureSettings) {
        entries.push_back({setting.key, std::to_string(this->*setting.member)});
    }
    entries.push_back({kTempTypeKey, std::to_string(m_nTempType)});
    entries.push_back({kPollIndexKey, std::to_string(m_nPollIndex)});
    // Written as unsigned decimal, so a limit loaded from "-1" is saved as 4294967295.
    entries.push_back({kVoltHighKey, std::to_string(m_nVoltHighLimit)});
    entries.push_back({kVoltLowKey, std::to_string(m_nVoltLowLimit)});
    for (const IntSetting& setting : kAlarmSettings) {
        entries.push_back({setting.key, this->*setting.member != 0 ? "1" : "0"});
    }
    if (!WriteKeyValueFile(kUserSettingsFile, entries, calls)) {
        OnSaveFailed();
    }
}
