// What the five alarms say. The texts are the program's own, misspellings and trailing
// blanks included: users and their scripts know them by these exact words.
#pragma once

#include <array>

struct AlarmText {
    const char* text;
    const char* caption;
};

inline constexpr AlarmText kCpuOverHeatAlarm = {
    "CPU temperture is higher than Over-Heat temperture", "CPU Tempture Alarm !"};
inline constexpr AlarmText kSysOverHeatAlarm = {
    "System temperture is higher than Over-Heat temperture", "System Temperture Alarm !"};
inline constexpr AlarmText kCpuFanAlarm = {"CPU fan rotation low ", "CPU Fan Alarm!"};
inline constexpr AlarmText kSysFanAlarm = {"System fan rotation low ", "System Fan Alarm!"};
inline constexpr char kVoltageAlarmCaption[] = "Voltage Alarm !";

// One supervised rail: its nominal voltage and the line the voltage alarm text gets when the
// reading leaves the band on either side.
struct RailAlarm {
    double nominal;
    const char* tooHighLine;
    const char* tooLowLine;
};

// In the order the lines appear in the text: 2.5 V, 3.3 V, 5 V, 12 V.
inline constexpr int kRailCount = 4;
inline constexpr std::array<RailAlarm, kRailCount> kRailAlarms = {{
    {2.5, "          2.5v is too higher !!          \n\n",
     "          2.5v is too lower !!          \n\n"},
    {3.3, "          3.3v is too higher !!          \n\n",
     "          3.3v is too lower !!          \n\n"},
    {5.0, "           5 v is too higher !!          \n\n",
     "           5 v is too lower !!          \n\n"},
    {12.0, "          12 v is too higher !!          \n\n",
     "          12 v is too lower !!          \n\n"},
}};
