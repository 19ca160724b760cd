// The user's monitor settings: held by the monitor dialog (as a base class), loaded from
// "user.dat" or "default.dat" and saved to "user.dat".
#pragma once

#include <cstdint>

#include "settings/FileSystemCalls.h"

// 1 while the four temperature settings are held in Fahrenheit, 0 while in Celsius.
extern int g_bThresholdsInFahrenheit;

inline constexpr char kUserSettingsFile[] = "user.dat";
inline constexpr char kDefaultSettingsFile[] = "default.dat";

// The message box a failed save shows.
inline constexpr char kSaveFailedText[] = "File erroe! Can't save to file.";
inline constexpr char kSaveFailedCaption[] = "File Access Warning !";

class MonitorSettings {
public:
    virtual ~MonitorSettings() = default;

    // Sets every member from fileName; the factory defaults when it cannot be opened, the
    // per-key defaults for keys it lacks. Also sets g_bThresholdsInFahrenheit to match.
    void LoadSettings(const char* fileName);

    // Writes the settings to "user.dat", or leaves the old file as it was and calls
    // OnSaveFailed. Changes no member.
    void SaveSettings();

    int32_t m_nCpuOverTemp = 0;
    int32_t m_nCpuHysTemp = 0;
    int32_t m_nSysOverTemp = 0;
    int32_t m_nSysHysTemp = 0;
    int32_t m_nTempType = -1; // 0 Celsius, 1 Fahrenheit, -1 neither yet
    int32_t m_bCpuOverAlarm = 0;
    int32_t m_bSysOverAlarm = 0;
    int32_t m_bCpuFanAlarm = 0;
    int32_t m_bSysFanAlarm = 0;
    int32_t m_bVoltAlarm = 0;
    uint32_t m_nVoltHighLimit = 0; // percent of nominal
    uint32_t m_nVoltLowLimit = 0;
    float m_fVoltHighFactor = 0.0f;
    float m_fVoltLowFactor = 0.0f;
    int32_t m_nPollPeriod = 0; // milliseconds
    int32_t m_nPollIndex = 0;

protected:
    // The dialog shows kSaveFailedText here; nothing to do without a window.
    virtual void OnSaveFailed() {}

    // SaveSettings with the file system calls given, so a test can fail any step.
    void SaveSettingsUsing(FileSystemCalls& calls);

private:
    void ApplyFactoryDefaults();
};
