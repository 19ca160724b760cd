// Shared by the robustness tests: a private working directory per test (every reader finds
// its file by plain name in the current directory), byte-exact file helpers, the settings as
// one comparable value, and a deadline for calls that must not block.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "settings/MonitorSettings.h"

namespace robustness {

class ScratchTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    const std::filesystem::path& Scratch() const { return scratch_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path scratch_;
};

void WriteBytes(const char* name, const std::string& bytes);
std::string ReadBytes(const char* name);
bool Exists(const char* name); // without following a final link
// Names in the current directory, sorted.
std::vector<std::string> DirectoryNames();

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
// Settings unlike either default in every member, and the file a save writes for them.
inline constexpr Values kCustom = {71, 61, 72, 62, 1, 1, 1, 1, 1, 1, 110, 90, 1.1f, 0.9f, 30000, 3};
std::string CustomFileBytes();

// Settings that count the failures a save reports, with the save's calls replaceable.
class CountingSettings : public MonitorSettings {
public:
    using MonitorSettings::SaveSettingsUsing;
    int saveFailures = 0;

protected:
    void OnSaveFailed() override { ++saveFailures; }
};

// Runs `call` on another thread and waits at most `limit`; false when it has not returned,
// after `unblock` was run to let it finish (the thread is joined either way).
bool FinishesWithin(std::chrono::milliseconds limit, const std::function<void()>& call,
                    const std::function<void()>& unblock);

// Runs `body` with the effective user of an unprivileged account when the test runs as root
// (permission bits do not stop root); the scratch directory is opened up so that user can
// reach it. Returns false when the switch is not possible.
bool AsUnprivilegedUser(const std::filesystem::path& scratch, const std::function<void()>& body);

} // namespace robustness
