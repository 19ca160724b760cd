// "user.dat" changing under a running program, between the load at the dialog's start and a
// reload: whatever it turned into, the reload ends promptly and gives what the settings rules
// give for a file that cannot be opened (the factory defaults) or for the keys it still has.
#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "ChangeCases.h"
#include "RobustnessSupport.h"
#include "settings/KeyValueFile.h"

namespace robustness {
namespace {

using namespace std::chrono_literals;

class ChangingUserFileTest : public ScratchTest, public ::testing::WithParamInterface<ChangeCase> {
protected:
    // The dialog's start: the custom settings, in Fahrenheit.
    void Start() {
        WriteBytes(kUserSettingsFile, CustomFileBytes());
        settings.LoadSettings(kUserSettingsFile);
        ASSERT_EQ(ValuesOf(settings), kCustom);
        ASSERT_EQ(g_bThresholdsInFahrenheit, 1);
    }

    // The reload, on another thread so that a reader stuck on a FIFO fails the test instead of
    // hanging it; opening the FIFO for writing then releases the reader.
    void Reload() {
        const bool finished = FinishesWithin(
            5s, [this] { settings.LoadSettings(kUserSettingsFile); },
            [] {
                const int fd = ::open(kUserSettingsFile, O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    ::close(fd);
                }
            });
        EXPECT_TRUE(finished) << "the reload blocked";
    }

    MonitorSettings settings;
};

TEST_P(ChangingUserFileTest, ReloadGivesWhatTheFileNowHolds) {
    const ChangeCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(c.change());

    Reload();

    EXPECT_EQ(ValuesOf(settings), c.expected);
    EXPECT_EQ(g_bThresholdsInFahrenheit, c.expectedFlag);
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangingUserFileTest, ::testing::ValuesIn(UserFileChanges()),
                         [](const auto& info) { return std::string(info.param.name); });

using UnreadableUserFileTest = ChangingUserFileTest;

TEST_F(UnreadableUserFileTest, ReloadOfFileMadeUnreadableGivesFactoryDefaults) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_EQ(::chmod(kUserSettingsFile, 0), 0);

    ASSERT_TRUE(AsUnprivilegedUser(Scratch(), [this] { Reload(); })) << "could not drop privileges";

    EXPECT_EQ(ValuesOf(settings), kFactory);
    EXPECT_EQ(g_bThresholdsInFahrenheit, 0);
}

// Any settings that a load may give while the file keeps changing: every invariant holds and
// every member comes from one of the versions or from a default.
void ExpectPlausible(const MonitorSettings& s, const Values& a, const Values& b) {
    auto oneOf = [](auto value, auto x, auto y, auto z) {
        return value == x || value == y || value == z;
    };
    EXPECT_TRUE(oneOf(s.m_nCpuOverTemp, a.cpuOver, b.cpuOver, 50));
    EXPECT_TRUE(oneOf(s.m_nSysHysTemp, a.sysHys, b.sysHys, 40));
    EXPECT_TRUE(s.m_nTempType == 0 || s.m_nTempType == 1);
    EXPECT_EQ(g_bThresholdsInFahrenheit, s.m_nTempType);
    EXPECT_TRUE(s.m_nPollIndex >= 0 && s.m_nPollIndex <= 6);
    EXPECT_TRUE(oneOf(s.m_nPollIndex, a.pollIndex, b.pollIndex, 1) || s.m_nPollIndex == 0);
    constexpr int32_t kPeriods[] = {2000, 5000, 10000, 30000, 60000, 600000, 1800000};
    EXPECT_EQ(s.m_nPollPeriod, kPeriods[s.m_nPollIndex]);
    EXPECT_TRUE(oneOf(s.m_nVoltHighLimit, a.voltHigh, b.voltHigh, 125u));
    EXPECT_TRUE(oneOf(s.m_fVoltHighFactor, a.highFactor, b.highFactor, 1.25f));
    for (int32_t alarm : {s.m_bCpuOverAlarm, s.m_bSysOverAlarm, s.m_bCpuFanAlarm, s.m_bSysFanAlarm,
                          s.m_bVoltAlarm}) {
        EXPECT_TRUE(alarm == 0 || alarm == 1);
    }
}

// Another program replaces, truncates and deletes the file, and puts a directory or a FIFO in
// its place, while loads run: each load opens the file fourteen times and may see several
// versions, but ends and stays sane.
TEST_F(ChangingUserFileTest, LoadsWhileTheFileKeepsChanging) {
    const std::string other = "CpuOverTemp = 45\r\nSysHysTemp = 30\r\nPollingInterval = 6\r\n"
                              "VoltageHighLimit = 140\r\nTempType = 0\r\n";
    const Values otherValues = {45, 40, 50, 30, 0, 0, 0, 0, 0, 0, 140, 75, 1.4f, 0.75f, 1800000, 6};
    WriteBytes("custom.src", CustomFileBytes());
    WriteBytes("other.src", other);

    // Replacements by rename are atomic, so a reader sees each version whole or not at all;
    // the truncation cuts both versions between entries.
    auto replaceWith = [](const char* source) {
        std::error_code ignored;
        std::filesystem::copy_file(source, "next.tmp",
                                   std::filesystem::copy_options::overwrite_existing, ignored);
        std::rename("next.tmp", kUserSettingsFile);
    };
    std::atomic<bool> stop{false};
    std::thread changer([&] {
        for (unsigned round = 0; !stop; ++round) {
            switch (round % 6) {
            case 0:
                replaceWith("custom.src");
                break;
            case 1:
                replaceWith("other.src");
                break;
            case 2:
                ::truncate(kUserSettingsFile, 40);
                break;
            case 3:
                ::unlink(kUserSettingsFile);
                ::mkdir(kUserSettingsFile, 0755);
                break;
            case 4:
                ::rmdir(kUserSettingsFile);
                ::mkfifo(kUserSettingsFile, 0644);
                break;
            default:
                ::unlink(kUserSettingsFile);
                break;
            }
        }
    });
    for (int load = 0; load < 300 && !HasFailure(); ++load) {
        Reload();
        ExpectPlausible(settings, kCustom, otherValues);
    }
    stop = true;
    changer.join();
}

} // namespace
} // namespace robustness
