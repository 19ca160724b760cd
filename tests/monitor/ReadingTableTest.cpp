// The reading table and the alarm rules shared by the dialog and the print mode: each row
// reads its own sensor, values are written as the dialog writes them, and each alarm decides
// on the exact comparison of the tick.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "arith/ExactArithmetic.h"
#include "hw/SensorChip.h"
#include "monitor/AlarmRules.h"
#include "monitor/AlarmTexts.h"
#include "monitor/ReadingTable.h"
#include "platform/sim/DemoBoard.h"
#include "settings/TemperatureUnits.h"
#include "settings/VoltageBand.h"
#include "tests/support/ScratchDirectory.h"

namespace {

// Fixture for tests that read through a real CSensorChip: each test runs in a scratch directory
// holding a copy of the example hmhard.dat, with a DemoBoard installed as the port backend.
class DemoBoardTest : public testsupport::ScratchDirectoryTest {
protected:
    void SetUp() override {
        ScratchDirectoryTest::SetUp();
        std::filesystem::copy_file(std::filesystem::path(HWMON_SOURCE_DIR) / "examples/hmhard.dat",
                                   "hmhard.dat");
        // The board must be installed before any CSensorChip is built, as construction scans
        // through the ports; this chip exists only to load the board configuration, and
        // LoadBoardConfig must return 0.
        platform::SetPorts(&board);
        CSensorChip chip;
        ASSERT_EQ(chip.LoadBoardConfig(), 0);
    }
    void TearDown() override {
        // The backend is uninstalled before the fixture and its board go, so no later test reaches
        // a destroyed board.
        platform::SetPorts(nullptr);
        ScratchDirectoryTest::TearDown();
    }
    platform::sim::DemoBoard board;
};

// Each of the nine entries must sit at the index of its id and carry a key unique within its kind
// (the three kinds index keysByKind). Voltages show two decimals and the other kinds none.
TEST(ReadingTable, NamesEveryReadingOnceInIdOrder) {
    std::set<std::string> keysByKind[3];
    for (size_t i = 0; i < kReadings.size(); ++i) {
        EXPECT_EQ(static_cast<size_t>(kReadings[i].id), i);
        EXPECT_TRUE(keysByKind[static_cast<int>(kReadings[i].kind)].insert(kReadings[i].key).second)
            << kReadings[i].key;
        EXPECT_EQ(kReadings[i].decimals, kReadings[i].kind == ReadingKind::kVoltage ? 2 : 0);
    }
    EXPECT_EQ(keysByKind[0].size() + keysByKind[1].size() + keysByKind[2].size(), 9u);
}

TEST_F(DemoBoardTest, EachRowReadsItsOwnSensor) {
    CSensorChip chip; // one scan: the demo's readings stay fixed until the next
    const struct {
        ReadingId id;
        double expected;
    } rows[] = {
        {ReadingId::kCpuTemp, static_cast<double>(chip.GetCpuTemp())},
        {ReadingId::kSysTemp, static_cast<double>(chip.GetSysTemp())},
        {ReadingId::kCpuFan, static_cast<double>(chip.GetCpuFanRpm())},
        {ReadingId::kSysFan, static_cast<double>(chip.GetSysFanRpm())},
        {ReadingId::kVCore, chip.GetVCore()},
        {ReadingId::kV25, chip.GetV25()},
        {ReadingId::kV33, chip.GetV33()},
        {ReadingId::kV50, chip.GetV50()},
        {ReadingId::kV12, chip.GetV12()},
    };
    // Taken from the same chip with no new scan, so the tick sees the values the getters above
    // returned.
    const TickReadings taken = TakeReadings(chip);
    for (const auto& row : rows) {
        const ReadingSpec& spec = Reading(row.id);
        // Each row's read function must call that row's own getter.
        EXPECT_EQ(spec.read(chip), row.expected) << spec.label;
        // A tick holds the rails in single precision and everything else as read.
        const double held = spec.kind == ReadingKind::kVoltage && row.id != ReadingId::kVCore
                                ? static_cast<double>(exact::ToFloat(row.expected))
                                : row.expected;
        EXPECT_EQ(ReadingValue(row.id, taken), held) << spec.label;
    }
}

// Voltages come out five wide with two decimals, and wider values are not cut: 123.456 gives
// 123.46. The value 2.505 gives 2.50 because the double nearest 2.505 lies just below it. Other
// kinds print as whole numbers.
TEST(ReadingTable, FormatsAsTheDialogWritesItsFields) {
    const struct {
        ReadingId id;
        double value;
        const char* text;
    } cases[] = {
        {ReadingId::kCpuTemp, 47, "47"},      {ReadingId::kSysTemp, -3, "-3"},
        {ReadingId::kCpuFan, 4821, "4821"},   {ReadingId::kSysFan, 0, "0"},
        {ReadingId::kVCore, 1.75, " 1.75"},   {ReadingId::kV33, 3.3, " 3.30"},
        {ReadingId::kV12, 12.0, "12.00"},     {ReadingId::kV25, 2.505, " 2.50"},
        {ReadingId::kV50, 123.456, "123.46"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatReading(c.id, c.value), c.text) << Reading(c.id).label;
    }
}

TEST(ReadingTable, UnitsFollowTheKindAndTheUnitSetting) {
    // An unknown unit setting such as -1 falls back to C.
    EXPECT_STREQ(ReadingUnit(ReadingKind::kTemperature, kCelsius), "C");
    EXPECT_STREQ(ReadingUnit(ReadingKind::kTemperature, kFahrenheit), "F");
    EXPECT_STREQ(ReadingUnit(ReadingKind::kTemperature, -1), "C");
    EXPECT_STREQ(ReadingUnit(ReadingKind::kFanSpeed, kFahrenheit), "RPM");
    EXPECT_STREQ(ReadingUnit(ReadingKind::kVoltage, kCelsius), "V");
    // Fahrenheit is C x 9 / 5 + 32 in integers: 50 gives 450 / 5 + 32 = 122. Any setting other
    // than kFahrenheit, such as 7, leaves the Celsius value.
    EXPECT_EQ(ShownTemperature(50, kFahrenheit), 122);
    EXPECT_EQ(ShownTemperature(-7, kFahrenheit), 20); // -63/5 truncates to -12
    EXPECT_EQ(ShownTemperature(50, kCelsius), 50);
    EXPECT_EQ(ShownTemperature(50, 7), 50);
}

// One alarm's decision on the edge of its rule.
struct AlarmCase {
    const char* name;
    AlarmId alarm;
    int32_t tempType;
    TickReadings readings;
    bool holds;
};

// GoogleTest prints a parameter through this, so failures show the case name rather than the
// struct's bytes.
void PrintTo(const AlarmCase& c, std::ostream* out) {
    *out << c.name;
}

// Readings inside every rule under the Celsius test limits: temperatures under 50 and 60, both
// fans turning, and the rails at their nominal voltages.
TickReadings Quiet() {
    TickReadings r;
    r.cpuTemp = 40;
    r.sysTemp = 35;
    r.rails = {2.5f, 3.3f, 5.0f, 12.0f};
    r.vcore = 1.75;
    r.cpuFanRpm = 3000;
    r.sysFanRpm = 2500;
    return r;
}

// Quiet readings with one change applied; a captureless lambda converts to this function pointer.
TickReadings With(void (*change)(TickReadings&)) {
    TickReadings r = Quiet();
    change(r);
    return r;
}

class AlarmRuleEdge : public ::testing::TestWithParam<AlarmCase> {};

// Limits 50 (CPU) and 60 (system) in the unit setting; band 110 % / 90 %.
TEST_P(AlarmRuleEdge, HoldsExactlyPastTheLimit) {
    const AlarmCase& c = GetParam();
    MonitorSettings settings;
    // The limits below are compared in the unit this setting shows, so a Fahrenheit case converts
    // the Celsius reading first.
    settings.m_nTempType = c.tempType;
    settings.m_nCpuOverTemp = 50;
    settings.m_nSysOverTemp = 60;
    settings.m_fVoltHighFactor = BandFactor(110);
    settings.m_fVoltLowFactor = BandFactor(90);
    EXPECT_EQ(AlarmHolds(c.alarm, settings, c.readings), c.holds);
    const std::string text = AlarmHoldsText(c.alarm, settings, c.readings);
    // The voltage text is composed from the rails that are out of band, so only the other alarms
    // compare with a fixed table text.
    if (c.holds && c.alarm != AlarmId::kVoltage) {
        EXPECT_EQ(text, Alarm(c.alarm).text);
    }
    // Arming plays no part in whether the rule holds.
    settings.*Alarm(c.alarm).armed = 1;
    EXPECT_EQ(AlarmHolds(c.alarm, settings, c.readings), c.holds);
    EXPECT_TRUE(AlarmArmed(c.alarm, settings));
}

// Rails run 2.5, 3.3, 5 and 12 V: 13.3 is past 12 x 1.1 = 13.2, and 2.9 is under 3.3 x 0.9 = 2.97.
INSTANTIATE_TEST_SUITE_P(
    Edges, AlarmRuleEdge,
    ::testing::Values(AlarmCase{"CpuAtLimit", AlarmId::kCpuOverHeat, kCelsius,
                                With([](TickReadings& r) { r.cpuTemp = 50; }), false},
                      AlarmCase{"CpuPastLimit", AlarmId::kCpuOverHeat, kCelsius,
                                With([](TickReadings& r) { r.cpuTemp = 51; }), true},
                      // 10 C shows as 50 F: at the limit; 11 C shows as 51 F: past it.
                      AlarmCase{"CpuAtLimitInFahrenheit", AlarmId::kCpuOverHeat, kFahrenheit,
                                With([](TickReadings& r) { r.cpuTemp = 10; }), false},
                      AlarmCase{"CpuPastLimitInFahrenheit", AlarmId::kCpuOverHeat, kFahrenheit,
                                With([](TickReadings& r) { r.cpuTemp = 11; }), true},
                      AlarmCase{"SysAtLimit", AlarmId::kSysOverHeat, kCelsius,
                                With([](TickReadings& r) { r.sysTemp = 60; }), false},
                      AlarmCase{"SysPastLimit", AlarmId::kSysOverHeat, kCelsius,
                                With([](TickReadings& r) { r.sysTemp = 61; }), true},
                      AlarmCase{"SysNotTheCpu", AlarmId::kSysOverHeat, kCelsius,
                                With([](TickReadings& r) { r.cpuTemp = 99; }), false},
                      AlarmCase{"CpuFanTurning", AlarmId::kCpuFan, kCelsius,
                                With([](TickReadings& r) { r.cpuFanRpm = 1; }), false},
                      AlarmCase{"CpuFanStopped", AlarmId::kCpuFan, kCelsius,
                                With([](TickReadings& r) { r.cpuFanRpm = 0; }), true},
                      AlarmCase{"SysFanStopped", AlarmId::kSysFan, kCelsius,
                                With([](TickReadings& r) { r.sysFanRpm = 0; }), true},
                      AlarmCase{"SysFanNotTheCpuFan", AlarmId::kSysFan, kCelsius,
                                With([](TickReadings& r) { r.cpuFanRpm = 0; }), false},
                      AlarmCase{"RailsInBand", AlarmId::kVoltage, kCelsius, Quiet(), false},
                      AlarmCase{"TwelveHigh", AlarmId::kVoltage, kCelsius,
                                With([](TickReadings& r) { r.rails[3] = 13.3f; }), true},
                      AlarmCase{"ThreeLow", AlarmId::kVoltage, kCelsius,
                                With([](TickReadings& r) { r.rails[1] = 2.9f; }), true},
                      // The core voltage has no band.
                      AlarmCase{"CoreIgnored", AlarmId::kVoltage, kCelsius,
                                With([](TickReadings& r) { r.vcore = 9.0; }), false}),
    [](const ::testing::TestParamInfo<AlarmCase>& info) { return info.param.name; });

// The rules must run in this order, with captions and texts taken from AlarmTexts; the voltage
// alarm's caption is kVoltageAlarmCaption.
TEST(AlarmRules, InTheTicksOrderWithTheBoxesTexts) {
    const AlarmId order[] = {AlarmId::kCpuOverHeat, AlarmId::kSysOverHeat, AlarmId::kCpuFan,
                             AlarmId::kSysFan, AlarmId::kVoltage};
    for (size_t i = 0; i < kAlarmRules.size(); ++i) {
        EXPECT_EQ(kAlarmRules[i].id, order[i]);
    }
    EXPECT_STREQ(Alarm(AlarmId::kCpuOverHeat).caption, kCpuOverHeatAlarm.caption);
    EXPECT_STREQ(Alarm(AlarmId::kSysFan).text, kSysFanAlarm.text);
    EXPECT_STREQ(Alarm(AlarmId::kVoltage).caption, kVoltageAlarmCaption);
}

// For each rail, a reading set to the float nearest each RailBand bound must raise the voltage
// alarm exactly when it lies strictly past that bound in double. The other rails stay at nominal,
// inside the 90 % to 110 % band.
TEST(AlarmRules, RailBandIsTheBoundTheAlarmComparesWith) {
    MonitorSettings settings;
    settings.m_fVoltHighFactor = BandFactor(110);
    settings.m_fVoltLowFactor = BandFactor(90);
    for (int rail = 0; rail < kRailCount; ++rail) {
        const RailBounds band = RailBand(rail, settings);
        TickReadings r = Quiet();
        r.rails[static_cast<size_t>(rail)] = exact::ToFloat(band.high);
        // The float nearest the bound may lie on either side of it; the rule and the band
        // must agree whichever it is.
        EXPECT_EQ(AlarmHolds(AlarmId::kVoltage, settings, r),
                  static_cast<double>(r.rails[static_cast<size_t>(rail)]) > band.high)
            << rail;
        r.rails[static_cast<size_t>(rail)] = exact::ToFloat(band.low);
        EXPECT_EQ(AlarmHolds(AlarmId::kVoltage, settings, r),
                  static_cast<double>(r.rails[static_cast<size_t>(rail)]) < band.low)
            << rail;
    }
}

// The CPU fan turn updates only cpuFanRpm, so the system fan keeps Quiet's 2500, and the system
// fan turn updates sysFanRpm. The overheat and voltage turns leave the temperature and the rails
// as they were.
TEST_F(DemoBoardTest, RefreshReadsOnlyTheFanWhoseTurnItIs) {
    CSensorChip chip;
    TickReadings r = Quiet();
    RefreshForAlarm(AlarmId::kCpuFan, chip, r);
    EXPECT_EQ(r.cpuFanRpm, chip.GetCpuFanRpm());
    EXPECT_EQ(r.sysFanRpm, 2500);
    RefreshForAlarm(AlarmId::kSysFan, chip, r);
    EXPECT_EQ(r.sysFanRpm, chip.GetSysFanRpm());
    const TickReadings before = r;
    RefreshForAlarm(AlarmId::kCpuOverHeat, chip, r);
    RefreshForAlarm(AlarmId::kVoltage, chip, r);
    EXPECT_EQ(r.cpuTemp, before.cpuTemp);
    EXPECT_EQ(r.rails, before.rails);
}

} // namespace
