// The monitor settings as one value, so that a test compares and prints all members at once.
#pragma once

#include <cstdint>
#include <ostream>

#include "settings/MonitorSettings.h"

namespace testsupport {

// Every settings member, comparable and printable as one value.
struct Values {
    int32_t cpuOver, cpuHys, sysOver, sysHys, tempType;
    int32_t cpuOverAlarm, sysOverAlarm, cpuFanAlarm, sysFanAlarm, voltAlarm;
    uint32_t voltHigh, voltLow;
    float highFactor, lowFactor;
    int32_t pollPeriod, pollIndex;
    bool operator==(const Values&) const = default;
};
void PrintTo(const Values& v, std::ostream* out);
Values ValuesOf(const MonitorSettings& s);
void SetValues(MonitorSettings& s, const Values& v);

// Built-in defaults when the file cannot be opened.
inline constexpr Values kFactory = {50, 40, 50,  40, 0,     0,     0,    0,
                                    0,  0,  125, 75, 1.25f, 0.75f, 5000, 1};
// Defaults for the keys an existing file lacks: only the polling choice differs.
inline constexpr Values kKeyAbsent = {50, 40, 50,  40, 0,     0,     0,    0,
                                      0,  0,  125, 75, 1.25f, 0.75f, 2000, 0};

// Settings that count the failures a save reports, with the save's calls replaceable.
class CountingSettings : public MonitorSettings {
public:
    using MonitorSettings::SaveSettingsUsing;
    int saveFailures = 0;

protected:
    void OnSaveFailed() override { ++saveFailures; }
};

} // namespace testsupport
