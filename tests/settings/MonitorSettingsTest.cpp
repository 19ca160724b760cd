// Loading and saving the monitor settings: the two default sets, how each key's value is
// taken, the unit flag, the exact bytes of a save and what a failed save leaves behind.
#include <cstdint>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "settings/MonitorSettings.h"
#include "settings/VoltageBand.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/ScriptedCalls.h"
#include "tests/support/SettingsValues.h"
#include "tests/support/Unprivileged.h"

namespace {

using testsupport::AsUnprivilegedUser;
using testsupport::AtLimit;
using testsupport::Call;
using testsupport::CallKind;
using testsupport::CloseOfWritten;
using testsupport::CountingSettings;
using testsupport::DirectoryNames;
using testsupport::kFactory;
using testsupport::Kind;
using testsupport::kKeyAbsent;
using testsupport::OpenForWriting;
using testsupport::OpenWith;
using testsupport::ReadBytes;
using testsupport::ScratchDirectoryTest;
using testsupport::ScriptedCalls;
using testsupport::SetValues;
using testsupport::Values;
using testsupport::ValuesOf;
using testsupport::WriteBytes;

// The first line of every saved file, prepended to the entries in the load cases so that only the
// keys differ between them.
constexpr char kHeader[] = "// Please don't edit and rename this file\r\n";

// LoadSettings sets or clears the global g_bThresholdsInFahrenheit, so it is reset before and
// after each test to keep one test's unit from reaching the next.
class MonitorSettingsTest : public ScratchDirectoryTest {
protected:
    void SetUp() override {
        ScratchDirectoryTest::SetUp();
        g_bThresholdsInFahrenheit = 0;
    }
    void TearDown() override {
        g_bThresholdsInFahrenheit = 0;
        ScratchDirectoryTest::TearDown();
    }
};

TEST_F(MonitorSettingsTest, ConstructorMatchesDialogStart) {
    MonitorSettings settings;
    // Every value starts at zero except the fifth, the unit, which starts at -1.
    EXPECT_EQ(ValuesOf(settings), (Values{0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0.0f, 0.0f, 0, 0}));
}

// The flag is set beforehand so the check shows that loading from a missing file clears it.
TEST_F(MonitorSettingsTest, MissingFileGivesFactoryDefaultsInCelsius) {
    g_bThresholdsInFahrenheit = 1;
    MonitorSettings settings;
    settings.LoadSettings(kUserSettingsFile);
    EXPECT_EQ(ValuesOf(settings), kFactory);
    EXPECT_EQ(g_bThresholdsInFahrenheit, 0);
}

// A file with the header and no keys gives kKeyAbsent, a different set from the kFactory that a
// missing file gives.
TEST_F(MonitorSettingsTest, FileWithoutKeysGivesKeyDefaults) {
    WriteBytes(kUserSettingsFile, kHeader);
    g_bThresholdsInFahrenheit = 1;
    MonitorSettings settings;
    settings.LoadSettings(kUserSettingsFile);
    EXPECT_EQ(ValuesOf(settings), kKeyAbsent);
    EXPECT_EQ(g_bThresholdsInFahrenheit, 0);
}

// expect edits a copy of kKeyAbsent, so each case lists only what its entries change; flagBefore
// and flagAfter are the global unit flag before and after the load.
struct LoadCase {
    const char* name;
    const char* entries; // after the header
    int flagBefore;
    void (*expect)(Values&); // changes from the key-absent defaults
    int flagAfter;
};

void PrintTo(const LoadCase& c, std::ostream* out) {
    *out << c.name;
}

// The cases pin down how values are taken: PollingInterval is an index whose period follows from
// it (3 gives 30000, 6 gives 1800000); indexes above 6 become 6, and negative ones leave the
// key-absent values. Only TempType 1 means Fahrenheit and sets the flag; temperatures are kept as
// written, with no conversion. Any other unit clears the flag. Any nonzero alarm becomes 1.
// VoltageLowLimit is unsigned, so -5 wraps to 4294967291, and each limit also gives a factor of
// the limit times 0.01f.
const LoadCase kLoadCases[] = {
    {"Temperatures",
     "CpuOverTemp = 61\r\nCpuHysTemp = 52\r\nSysOverTemp = 43\r\nSysHysTemp = -4\r\n", 0,
     [](Values& v) {
         v.cpuOver = 61;
         v.cpuHys = 52;
         v.sysOver = 43;
         v.sysHys = -4;
     },
     0},
    {"PollingInterval3", "PollingInterval = 3\r\n", 0,
     [](Values& v) { v.pollIndex = 3, v.pollPeriod = 30000; }, 0},
    {"PollingInterval6", "PollingInterval = 6\r\n", 0,
     [](Values& v) { v.pollIndex = 6, v.pollPeriod = 1800000; }, 0},
    {"PollingInterval7Capped", "PollingInterval = 7\r\n", 0,
     [](Values& v) { v.pollIndex = 6, v.pollPeriod = 1800000; }, 0},
    {"PollingInterval100Capped", "PollingInterval = 100\r\n", 0,
     [](Values& v) { v.pollIndex = 6, v.pollPeriod = 1800000; }, 0},
    {"PollingIntervalNegativeIsShortest", "PollingInterval = -1\r\n", 0, [](Values&) {}, 0},
    {"PollingIntervalVeryNegative", "PollingInterval = -99999999\r\n", 0, [](Values&) {}, 0},
    {"FahrenheitTakesValuesAsTheyStand", "TempType = 1\r\nCpuOverTemp = 122\r\n", 0,
     [](Values& v) { v.tempType = 1, v.cpuOver = 122; }, 1},
    {"CelsiusClearsFlag", "TempType = 0\r\n", 1, [](Values&) {}, 0},
    {"OtherUnitIsCelsiusAndClearsFlag", "TempType = 2\r\n", 1, [](Values&) {}, 0},
    {"OtherUnitAtStart", "TempType = 2\r\n", 0, [](Values&) {}, 0},
    {"NegativeUnitIsCelsius", "TempType = -1\r\n", 1, [](Values&) {}, 0},
    {"CpuOverAlarm5", "CpuOverAlarm = 5\r\n", 0, [](Values& v) { v.cpuOverAlarm = 1; }, 0},
    {"SysOverAlarmNegative", "SysOverAlarm = -1\r\n", 0, [](Values& v) { v.sysOverAlarm = 1; }, 0},
    {"CpuFanAlarm1", "CpuFanAlarm = 1\r\n", 0, [](Values& v) { v.cpuFanAlarm = 1; }, 0},
    {"SysFanAlarm2", "SysFanAlarm = 2\r\n", 0, [](Values& v) { v.sysFanAlarm = 1; }, 0},
    {"VoltAbnomalAlarm9", "VoltAbnomalAlarm = 9\r\n", 0, [](Values& v) { v.voltAlarm = 1; }, 0},
    // Factors written out exactly (a product formed here would carry the x87's extra
    // precision): the floats nearest 110 and 4294967291 times 0.01f.
    {"VoltageHighLimit110", "VoltageHighLimit = 110\r\n", 0,
     [](Values& v) { v.voltHigh = 110, v.highFactor = 1.1f; }, 0},
    {"VoltageLowLimitNegativeWraps", "VoltageLowLimit = -5\r\n", 0,
     [](Values& v) { v.voltLow = 4294967291u, v.lowFactor = 0x1.47ae14p+25f; }, 0},
};

class LoadSettingsTest : public MonitorSettingsTest,
                         public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadSettingsTest, TakesValueAsItsKeySays) {
    const LoadCase& c = GetParam();
    WriteBytes(kUserSettingsFile, std::string(kHeader) + c.entries);
    // Setting the flag before the load shows whether the load itself sets or clears it.
    g_bThresholdsInFahrenheit = c.flagBefore;
    Values expected = kKeyAbsent;
    c.expect(expected);

    MonitorSettings settings;
    settings.LoadSettings(kUserSettingsFile);

    EXPECT_EQ(ValuesOf(settings), expected);
    EXPECT_EQ(g_bThresholdsInFahrenheit, c.flagAfter);
}

INSTANTIATE_TEST_SUITE_P(Keys, LoadSettingsTest, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An exact float comparison: the factor loaded from 110 must be the very float of the literal
// 1.1f.
TEST_F(MonitorSettingsTest, HighLimit110GivesFloatNearestOnePointOne) {
    WriteBytes(kUserSettingsFile, std::string(kHeader) + "VoltageHighLimit = 110\r\n");
    MonitorSettings settings;
    settings.LoadSettings(kUserSettingsFile);
    EXPECT_EQ(settings.m_fVoltHighFactor, 1.1f);
}

// The keys come out in a fixed order: alarms as 0 or 1 (5 and -1 both save as 1), the low limit as
// the unsigned 4294967291 and polling as index 6 rather than its period. No factor is written. The
// members themselves keep the raw values.
TEST_F(MonitorSettingsTest, SaveWritesExactBytesAndChangesNoMember) {
    CountingSettings settings;
    SetValues(settings, {61, -3, 43, 34, 1, 5, 0, 1, 0, -1, 110, 4294967291u, 1.1f, 4.2949672e7f,
                         1800000, 6});
    Values before = ValuesOf(settings);

    settings.SaveSettings();

    EXPECT_EQ(settings.saveFailures, 0);
    EXPECT_EQ(ValuesOf(settings), before);
    EXPECT_EQ(ReadBytes(kUserSettingsFile), std::string(kHeader) +
                                                "CpuOverTemp = 61\r\n"
                                                "CpuHysTemp = -3\r\n"
                                                "SysOverTemp = 43\r\n"
                                                "SysHysTemp = 34\r\n"
                                                "TempType = 1\r\n"
                                                "PollingInterval = 6\r\n"
                                                "VoltageHighLimit = 110\r\n"
                                                "VoltageLowLimit = 4294967291\r\n"
                                                "CpuOverAlarm = 1\r\n"
                                                "SysOverAlarm = 0\r\n"
                                                "CpuFanAlarm = 1\r\n"
                                                "SysFanAlarm = 0\r\n"
                                                "VoltAbnomalAlarm = 1\r\n");
}

// Each row must already be what a load produces: alarms only 0 or 1, factors as a load derives
// them from the limits, and periods matching their indexes (0 gives 2000, 2 gives 10000, 4 gives
// 60000).
const Values kRoundTrips[] = {
    {61, 52, 43, 34, 0, 1, 0, 1, 0, 1, 110, 90, BandFactor(110), BandFactor(90), 10000, 2},
    {122, 104, -9999999, 99999999, 1, 0, 1, 0, 1, 0, 99999999, 0, BandFactor(99999999), 0.0f, 60000,
     4},
    {-40, 0, 7, -7, 0, 0, 0, 0, 0, 0, 125, 75, 1.25f, 0.75f, 2000, 0},
};

TEST_F(MonitorSettingsTest, SaveThenLoadGivesSameMembers) {
    for (const Values& original : kRoundTrips) {
        CountingSettings saved;
        SetValues(saved, original);
        saved.SaveSettings();
        ASSERT_EQ(saved.saveFailures, 0);

        MonitorSettings loaded;
        loaded.LoadSettings(kUserSettingsFile);
        EXPECT_EQ(ValuesOf(loaded), original);
        // The unit flag follows the saved unit, 1 for the Fahrenheit row and 0 for the others.
        EXPECT_EQ(g_bThresholdsInFahrenheit, original.tempType);
    }
}

// The shipped factory file is what a save of the built-in defaults writes, and loading it
// gives those defaults.
TEST_F(MonitorSettingsTest, ShippedFactoryFileHoldsBuiltInDefaults) {
    const std::string shipped = ReadBytes(HWMON_EXAMPLES_DIR "/default.dat");
    ASSERT_FALSE(shipped.empty());
    // The shipped bytes are loaded under the factory file's name, but the save below goes to the
    // user file, which is then compared with them byte for byte.
    WriteBytes(kDefaultSettingsFile, shipped);

    CountingSettings settings;
    settings.LoadSettings(kDefaultSettingsFile);
    EXPECT_EQ(ValuesOf(settings), kFactory);

    settings.SaveSettings();
    EXPECT_EQ(ReadBytes(kUserSettingsFile), shipped);
}

// A directory under the user file's name makes the save fail: it is counted once, the members are
// unchanged, the directory stays and no other name is left in the scratch directory.
TEST_F(MonitorSettingsTest, DirectoryNamedUserDatIsReportedAndKept) {
    ASSERT_EQ(::mkdir(kUserSettingsFile, 0755), 0);
    CountingSettings settings;
    SetValues(settings, kFactory);

    settings.SaveSettings();

    EXPECT_EQ(settings.saveFailures, 1);
    EXPECT_EQ(ValuesOf(settings), kFactory);
    struct stat info {};
    ASSERT_EQ(::stat(kUserSettingsFile, &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(DirectoryNames(), std::vector<std::string>{kUserSettingsFile});
}

TEST_F(MonitorSettingsTest, ReadOnlyUserDatIsReportedAndUnchanged) {
    const std::string old = std::string(kHeader) + "CpuOverTemp = 70\r\n";
    WriteBytes(kUserSettingsFile, old);
    // The file is made read-only, and the save runs as an unprivileged user, since root can write
    // a file whatever its permission bits.
    ASSERT_EQ(::chmod(kUserSettingsFile, 0444), 0);
    CountingSettings settings;
    SetValues(settings, kFactory);

    ASSERT_TRUE(AsUnprivilegedUser(
        Scratch(), [&] { settings.SaveSettings(); }, 0777));

    EXPECT_EQ(settings.saveFailures, 1);
    EXPECT_EQ(ReadBytes(kUserSettingsFile), old);
}

TEST_F(MonitorSettingsTest, FailureAfterOpenIsReportedAndKeepsOldFile) {
    const std::string old = std::string(kHeader) + "CpuOverTemp = 70\r\n";
    // Each pass fails the first call of one kind after the file is opened; the old bytes must stay
    // in place and no other file may be left beside them.
    for (CallKind step : {CallKind::Write, CallKind::Fsync, CallKind::RenameAt}) {
        WriteBytes(kUserSettingsFile, old);
        CountingSettings settings;
        SetValues(settings, kFactory);
        ScriptedCalls calls;
        calls.FailFirst(Kind(step));

        settings.SaveSettingsUsing(calls);

        EXPECT_EQ(settings.saveFailures, 1) << Name(step);
        EXPECT_EQ(ReadBytes(kUserSettingsFile), old) << Name(step);
        EXPECT_EQ(DirectoryNames(), std::vector<std::string>{kUserSettingsFile});
    }
}

// The two texts are compared exactly as they stand.
TEST(SaveFailedMessageTest, TextsAreTheMessageBoxTexts) {
    EXPECT_STREQ(kSaveFailedText, "File erroe! Can't save to file.");
    EXPECT_STREQ(kSaveFailedCaption, "File Access Warning !");
}

} // namespace
