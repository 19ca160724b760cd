// Arbitrary bytes as "user.dat": LoadSettings must leave every invariant of the settings
// true, take each member from its key exactly as the key table says, and a save of the loaded
// settings must write exactly the expected bytes, leave no other file and read back.
#include <array>
#include <cerrno>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "ReferenceModel.h"
#include "settings/KeyValueFile.h"
#include "settings/MonitorSettings.h"

namespace {

// The polling periods in milliseconds for interval indexes 0-6.
constexpr std::array<int32_t, 7> kPeriods = {2000, 5000, 10000, 30000, 60000, 600000, 1800000};
constexpr int32_t kGarbage = -123456789;

// Fsync is the one call that costs real time, and durability is not under test here.
class NoSyncCalls : public FileSystemCalls {
public:
    int Fsync(int) override { return 0; }
};

class FuzzedSettings : public MonitorSettings {
public:
    void Scramble() {
        for (int32_t* member : {&m_nCpuOverTemp, &m_nCpuHysTemp, &m_nSysOverTemp, &m_nSysHysTemp,
                                &m_nTempType, &m_bCpuOverAlarm, &m_bSysOverAlarm, &m_bCpuFanAlarm,
                                &m_bSysFanAlarm, &m_bVoltAlarm, &m_nPollPeriod, &m_nPollIndex}) {
            *member = kGarbage;
        }
        m_nVoltHighLimit = m_nVoltLowLimit = 0xDEADBEEF;
        m_fVoltHighFactor = m_fVoltLowFactor = -1.0f;
    }
    bool Save() {
        failures = 0;
        NoSyncCalls calls;
        SaveSettingsUsing(calls);
        return failures == 0;
    }
    int failures = 0;

protected:
    void OnSaveFailed() override { ++failures; }
};

// What the key table makes of one key: its integer value, or `absent` without it.
int32_t Expected(const char* key, int32_t absent) {
    char value[kLookupValueBufferSize];
    return LookupKey(kUserSettingsFile, key, value) ? ValueToInt(value) : absent;
}

void CheckInvariants(const FuzzedSettings& s) {
    FUZZ_CHECK(s.m_nPollIndex >= 0 && s.m_nPollIndex <= 6);
    FUZZ_CHECK(s.m_nPollPeriod == kPeriods[static_cast<size_t>(s.m_nPollIndex)]);
    FUZZ_CHECK(s.m_nTempType == 0 || s.m_nTempType == 1);
    FUZZ_CHECK(g_bThresholdsInFahrenheit == s.m_nTempType);
    for (int32_t alarm : {s.m_bCpuOverAlarm, s.m_bSysOverAlarm, s.m_bCpuFanAlarm, s.m_bSysFanAlarm,
                          s.m_bVoltAlarm}) {
        FUZZ_CHECK(alarm == 0 || alarm == 1);
    }
    FUZZ_CHECK(s.m_fVoltHighFactor == fuzz::ExactBandFactor(s.m_nVoltHighLimit));
    FUZZ_CHECK(s.m_fVoltLowFactor == fuzz::ExactBandFactor(s.m_nVoltLowLimit));
}

void CheckMembersFollowKeys(const FuzzedSettings& s) {
    FUZZ_CHECK(s.m_nCpuOverTemp == Expected("CpuOverTemp", 50));
    FUZZ_CHECK(s.m_nCpuHysTemp == Expected("CpuHysTemp", 40));
    FUZZ_CHECK(s.m_nSysOverTemp == Expected("SysOverTemp", 50));
    FUZZ_CHECK(s.m_nSysHysTemp == Expected("SysHysTemp", 40));
    FUZZ_CHECK(s.m_nTempType == (Expected("TempType", 0) == 1 ? 1 : 0));
    const int32_t index = Expected("PollingInterval", 0);
    FUZZ_CHECK(s.m_nPollIndex == (index > 6 ? 6 : index < 0 ? 0 : index));
    FUZZ_CHECK(s.m_nVoltHighLimit == static_cast<uint32_t>(Expected("VoltageHighLimit", 125)));
    FUZZ_CHECK(s.m_nVoltLowLimit == static_cast<uint32_t>(Expected("VoltageLowLimit", 75)));
    FUZZ_CHECK(s.m_bCpuOverAlarm == (Expected("CpuOverAlarm", 0) != 0));
    FUZZ_CHECK(s.m_bSysOverAlarm == (Expected("SysOverAlarm", 0) != 0));
    FUZZ_CHECK(s.m_bCpuFanAlarm == (Expected("CpuFanAlarm", 0) != 0));
    FUZZ_CHECK(s.m_bSysFanAlarm == (Expected("SysFanAlarm", 0) != 0));
    FUZZ_CHECK(s.m_bVoltAlarm == (Expected("VoltAbnomalAlarm", 0) != 0));
}

std::string ReadFile(const char* name) {
    std::string text;
    if (FILE* file = std::fopen(name, "rb")) {
        char chunk[512];
        size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
            text.append(chunk, got);
        }
        std::fclose(file);
    }
    return text;
}

std::string Line(const char* key, const std::string& value) {
    return std::string(key) + " = " + value + "\r\n";
}

std::string ExpectedFile(const FuzzedSettings& s) {
    return std::string("// Please don't edit and rename this file\r\n") +
           Line("CpuOverTemp", std::to_string(s.m_nCpuOverTemp)) +
           Line("CpuHysTemp", std::to_string(s.m_nCpuHysTemp)) +
           Line("SysOverTemp", std::to_string(s.m_nSysOverTemp)) +
           Line("SysHysTemp", std::to_string(s.m_nSysHysTemp)) +
           Line("TempType", std::to_string(s.m_nTempType)) +
           Line("PollingInterval", std::to_string(s.m_nPollIndex)) +
           Line("VoltageHighLimit", std::to_string(s.m_nVoltHighLimit)) +
           Line("VoltageLowLimit", std::to_string(s.m_nVoltLowLimit)) +
           Line("CpuOverAlarm", std::to_string(s.m_bCpuOverAlarm)) +
           Line("SysOverAlarm", std::to_string(s.m_bSysOverAlarm)) +
           Line("CpuFanAlarm", std::to_string(s.m_bCpuFanAlarm)) +
           Line("SysFanAlarm", std::to_string(s.m_bSysFanAlarm)) +
           Line("VoltAbnomalAlarm", std::to_string(s.m_bVoltAlarm));
}

// A written value reads back as the integer of its first 8 characters: the 9 characters of
// value text start with the blank after "=".
template <typename T> T ReadBack(T written) {
    return static_cast<T>(ValueToInt(std::to_string(written).substr(0, 8).c_str()));
}

void CheckSaveAndReload(FuzzedSettings& loaded) {
    FUZZ_CHECK(loaded.Save());
    FUZZ_CHECK(ReadFile(kUserSettingsFile) == ExpectedFile(loaded));
    FUZZ_CHECK(fuzz::CountDirectoryEntries() == 1);

    FuzzedSettings again;
    again.Scramble();
    again.LoadSettings(kUserSettingsFile);
    CheckInvariants(again);
    FUZZ_CHECK(again.m_nCpuOverTemp == ReadBack(loaded.m_nCpuOverTemp));
    FUZZ_CHECK(again.m_nCpuHysTemp == ReadBack(loaded.m_nCpuHysTemp));
    FUZZ_CHECK(again.m_nSysOverTemp == ReadBack(loaded.m_nSysOverTemp));
    FUZZ_CHECK(again.m_nSysHysTemp == ReadBack(loaded.m_nSysHysTemp));
    FUZZ_CHECK(again.m_nTempType == loaded.m_nTempType);
    FUZZ_CHECK(again.m_nPollIndex == loaded.m_nPollIndex);
    FUZZ_CHECK(again.m_nVoltHighLimit == ReadBack(loaded.m_nVoltHighLimit));
    FUZZ_CHECK(again.m_nVoltLowLimit == ReadBack(loaded.m_nVoltLowLimit));
    FUZZ_CHECK(again.m_bCpuOverAlarm == loaded.m_bCpuOverAlarm);
    FUZZ_CHECK(again.m_bSysOverAlarm == loaded.m_bSysOverAlarm);
    FUZZ_CHECK(again.m_bCpuFanAlarm == loaded.m_bCpuFanAlarm);
    FUZZ_CHECK(again.m_bSysFanAlarm == loaded.m_bSysFanAlarm);
    FUZZ_CHECK(again.m_bVoltAlarm == loaded.m_bVoltAlarm);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::EnterScratchDirectory();
    // The unit flag survives from one load to the next, so each input is loaded after a
    // Celsius and after a Fahrenheit display.
    for (int previousFlag : {0, 1}) {
        fuzz::WriteWholeFile(kUserSettingsFile, data, size);
        g_bThresholdsInFahrenheit = previousFlag;
        FuzzedSettings settings;
        settings.Scramble();

        settings.LoadSettings(kUserSettingsFile);

        CheckInvariants(settings);
        CheckMembersFollowKeys(settings);
        FUZZ_CHECK(fuzz::CountDirectoryEntries() == 1);
        CheckSaveAndReload(settings);
    }
    return 0;
}
