// The polling tick: fresh readings into the nine fields, then the five alarms in order, each
// as its own box, with polling stopped for the whole tick and re-armed with the period in
// force.
#include "tests/ui/MonitorTestSupport.h"

#include "hw/SensorChip.h"
#include "tests/support/NumberTables.h"

namespace uitest {
namespace {

using fw::testing::Click;

// Box type every alarm must carry, compared whole against each box's type.
constexpr fw::UINT kAlarmFlags = 0x10030;
// Texts and captions are compared exactly, spelling and trailing spaces included, so they must
// stay byte-identical to what the dialog shows.
constexpr char kCpuHotText[] = "CPU temperture is higher than Over-Heat temperture";
constexpr char kCpuHotCaption[] = "CPU Tempture Alarm !";
constexpr char kSysHotText[] = "System temperture is higher than Over-Heat temperture";
constexpr char kSysHotCaption[] = "System Temperture Alarm !";
constexpr char kCpuFanText[] = "CPU fan rotation low ";
constexpr char kCpuFanCaption[] = "CPU Fan Alarm!";
constexpr char kSysFanText[] = "System fan rotation low ";
constexpr char kSysFanCaption[] = "System Fan Alarm!";
constexpr char kVoltCaption[] = "Voltage Alarm !";

// Raw rail bytes far outside any band on this board: 2.5 V reads 3.10 V, 12 V reads 5.41 V.
constexpr uint8_t kV25High = 255;
constexpr uint8_t kV12Low = 100;

// Fires the poll timer once and returns the boxes AnswerBoxes collected during that tick, in
// order; `whileOpen` is passed on so a test can look at the dialog while a box is up.
std::vector<MessageBoxInfo> Tick(CMonitorDlg& dlg,
                                 const std::function<void(const MessageBoxInfo&)>& whileOpen = {}) {
    return AnswerBoxes([&] { fw::testing::ExpireTimer(&dlg, ID_POLL_TIMER); }, whileOpen);
}

// Reduces boxes to their captions so a whole sequence is checked in one expectation.
std::vector<std::string> Captions(const std::vector<MessageBoxInfo>& boxes) {
    std::vector<std::string> captions;
    for (const MessageBoxInfo& box : boxes) {
        captions.push_back(box.caption);
    }
    return captions;
}

// Every alarm armed at the default limits (hysteresis values that would change the outcome
// if anything used them), polling at 30 minutes so no real tick interferes.
class Alarms : public MonitorTest {
protected:
    void SetUp() override {
        MonitorTest::SetUp();
        // The CPU and system hysteresis values sit far on opposite sides of their limits, so any
        // use of them would move an alarm edge.
        WriteUserSettings({{"CpuOverTemp", "50"},
                           {"CpuHysTemp", "-1000"},
                           {"SysOverTemp", "50"},
                           {"SysHysTemp", "1000"},
                           {"TempType", "0"},
                           {"PollingInterval", "6"},
                           {"CpuOverAlarm", "1"},
                           {"SysOverAlarm", "1"},
                           {"CpuFanAlarm", "1"},
                           {"SysFanAlarm", "1"},
                           {"VoltAbnomalAlarm", "1"}});
    }
};

// Readings the board gives without any register set stay under every limit, so a tick raises no
// box.
TEST_F(Alarms, NoneOnAQuietBoard) {
    RunDialog([&](CMonitorDlg& dlg) { EXPECT_TRUE(Tick(dlg).empty()); });
}

// One temperature case: the register to set, the degrees written through RawForCelsius, and the
// box expected, if any.
struct Edge {
    const char* name;
    uint8_t reg;
    int celsius;
    const char* text; // nullptr: no box
    const char* caption;
};

// By name: printed as raw bytes, the padding after `reg` reads as uninitialised memory.
void PrintTo(const Edge& e, std::ostream* out) {
    *out << e.name;
}

class TemperatureEdge : public Alarms, public ::testing::WithParamInterface<Edge> {};

TEST_P(TemperatureEdge, EqualIsNoAlarmOneAboveIs) {
    const Edge& e = GetParam();
    RunDialog([&](CMonitorDlg& dlg) {
        // Set before the tick so that same tick both displays the reading and compares it with the
        // 50-degree limit.
        ports.SetRegister(e.reg, RawForCelsius(e.celsius));
        const auto boxes = Tick(dlg);
        // The field shows Celsius because TempType is 0.
        EXPECT_EQ(Text(dlg, e.reg == kCpuTempRegister ? IDC_CPU_TEMP : IDC_SYS_TEMP),
                  std::to_string(e.celsius));
        if (e.text == nullptr) {
            EXPECT_TRUE(boxes.empty());
            return;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, e.text);
        EXPECT_EQ(boxes[0].caption, e.caption);
        EXPECT_EQ(boxes[0].type, kAlarmFlags);
        EXPECT_EQ(boxes[0].owner, &dlg);
        // The same reading raises the box again on the next tick: an alarm keeps nothing between
        // ticks.
        EXPECT_EQ(Tick(dlg).size(), 1u) << "no latch: again on the next tick";
    });
}

// At 50 the reading equals the limit and nothing opens; at 51 it opens, so the comparison is
// strictly greater than.
INSTANTIATE_TEST_SUITE_P(
    Limits, TemperatureEdge,
    ::testing::Values(Edge{"CpuAtLimit", kCpuTempRegister, 50, nullptr, nullptr},
                      Edge{"CpuOneAbove", kCpuTempRegister, 51, kCpuHotText, kCpuHotCaption},
                      Edge{"SysAtLimit", kSysTempRegister, 50, nullptr, nullptr},
                      Edge{"SysOneAbove", kSysTempRegister, 51, kSysHotText, kSysHotCaption}),
    [](const ::testing::TestParamInfo<Edge>& info) { return info.param.name; });

// 122 F is 50 C, so the limit sits on the first reading: 50 C shows 122 and raises nothing; 51 C
// is 51*9/5+32 = 123.8, shown as 123, and raises the CPU box.
TEST_F(Alarms, FahrenheitLimitsAreComparedInFahrenheit) {
    // Rewriting the file replaces SetUp's settings, so only the CPU over-heat alarm is armed here.
    WriteUserSettings({{"CpuOverTemp", "122"},
                       {"TempType", "1"},
                       {"PollingInterval", "6"},
                       {"CpuOverAlarm", "1"}});
    RunDialog([&](CMonitorDlg& dlg) {
        ports.SetRegister(kCpuTempRegister, RawForCelsius(50));
        EXPECT_TRUE(Tick(dlg).empty());
        EXPECT_EQ(Text(dlg, IDC_CPU_TEMP), "122");

        ports.SetRegister(kCpuTempRegister, RawForCelsius(51));
        const auto boxes = Tick(dlg);
        EXPECT_EQ(Text(dlg, IDC_CPU_TEMP), "123");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, kCpuHotCaption);
    });
}

// A fan register read twice in one tick: `shown` at the display pass, `second` when the fan
// alarm's turn comes.
struct FanReads {
    const char* name;
    uint8_t reg;
    uint8_t shown;  // count read for the display
    uint8_t second; // count read for the alarm
    const char* display;
    const char* caption; // nullptr: no box
};

void PrintTo(const FanReads& f, std::ostream* out) {
    *out << f.name;
}

class FanSecondReading : public Alarms, public ::testing::WithParamInterface<FanReads> {};

TEST_P(FanSecondReading, DecidesTheAlarm) {
    const FanReads& f = GetParam();
    RunDialog([&](CMonitorDlg& dlg) {
        // ScriptRegister hands out the two bytes in order, so the outcome shows which reading each
        // step used.
        ports.ScriptRegister(f.reg, {f.shown, f.second});
        const auto boxes = Tick(dlg);
        EXPECT_EQ(Text(dlg, f.reg == kCpuFanRegister ? IDC_CPU_FAN : IDC_SYS_FAN), f.display);
        if (f.caption == nullptr) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].caption, f.caption);
            EXPECT_EQ(boxes[0].text, f.reg == kCpuFanRegister ? kCpuFanText : kSysFanText);
            EXPECT_EQ(boxes[0].type, kAlarmFlags);
        }
    });
}

// The display comes from the first byte and the alarm from the second: 140 shows 4681 and 116
// shows 2824 here, and only a 0 in the second reading raises the box.
INSTANTIATE_TEST_SUITE_P(
    Fans, FanSecondReading,
    ::testing::Values(
        FanReads{"CpuStartedMeanwhile", kCpuFanRegister, 0, 140, "0", nullptr},
        FanReads{"CpuStoppedMeanwhile", kCpuFanRegister, 140, 0, "4681", kCpuFanCaption},
        FanReads{"CpuStandingStill", kCpuFanRegister, 0, 0, "0", kCpuFanCaption},
        FanReads{"SysStartedMeanwhile", kSysFanRegister, 0, 116, "0", nullptr},
        FanReads{"SysStoppedMeanwhile", kSysFanRegister, 116, 0, "2824", kSysFanCaption}),
    [](const ::testing::TestParamInfo<FanReads>& info) { return info.param.name; });

TEST_F(Alarms, ADisarmedFanIsNotReadAgain) {
    WriteUserSettings({{"PollingInterval", "6"}});
    RunDialog([&](CMonitorDlg& dlg) {
        // With no fan alarm armed only the display reads the register, so the scripted 0 stays
        // unconsumed and the register still holds 140.
        ports.ScriptRegister(kCpuFanRegister, {140, 0});
        EXPECT_TRUE(Tick(dlg).empty());
        EXPECT_EQ(ports.Board().Register(kCpuFanRegister), 140) << "the 0 was never read";
    });
}

TEST_F(Alarms, VoltageTextHoldsEveryRailOutOfBandInRailOrder) {
    // Limits 110 and 90 narrow the band so that 3.10 on the 2.5 V rail is too high and 5.41 on the
    // 12 V rail too low.
    WriteUserSettings({{"PollingInterval", "6"},
                       {"VoltageHighLimit", "110"},
                       {"VoltageLowLimit", "90"},
                       {"VoltAbnomalAlarm", "1"}});
    RunDialog([&](CMonitorDlg& dlg) {
        ports.SetRegister(kV25Register, kV25High);
        ports.SetRegister(kV12Register, kV12Low);
        ports.SetRegister(0x22, 10); // a core reading past any plausible value: never compared
        const auto boxes = Tick(dlg);
        EXPECT_EQ(Text(dlg, IDC_V25), " 3.10");
        EXPECT_EQ(Text(dlg, IDC_V12), " 5.41");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, kVoltCaption);
        EXPECT_EQ(boxes[0].type, kAlarmFlags);
        // Each rail out of band adds one line padded by ten spaces on each side plus a blank line;
        // rails inside the band add nothing.
        EXPECT_EQ(boxes[0].text, "          2.5v is too higher !!          \n\n"
                                 "          12 v is too lower !!          \n\n");
    });
}

// The whole display is filled before the first box, the five boxes open in a fixed order, the poll
// timer is disarmed (period 0) while each is open, and after the last it is re-armed at 1800000
// ms.
TEST_F(Alarms, AllFiveInOrderEachAfterTheLastAndPollingStoppedMeanwhile) {
    RunDialog([&](CMonitorDlg& dlg) {
        ports.SetRegister(kCpuTempRegister, RawForCelsius(60));
        ports.SetRegister(kSysTempRegister, RawForCelsius(55));
        ports.SetRegister(kSysFanRegister, 0);
        ports.SetRegister(kV12Register, kV12Low);
        // The CPU fan turns for the display and stands still by the time its alarm's turn
        // comes: its second reading is taken then, not with the others.
        ports.ScriptRegister(kCpuFanRegister, {140, 0});
        std::vector<std::string> shownAtFirstBox;
        std::vector<fw::UINT> periodsWhileOpen;
        const auto boxes = Tick(dlg, [&](const MessageBoxInfo&) {
            // Captured at the first box only; later boxes only record the armed period.
            if (shownAtFirstBox.empty()) {
                for (int id : {IDC_CPU_TEMP, IDC_SYS_TEMP, IDC_CPU_FAN, IDC_SYS_FAN, IDC_V12}) {
                    shownAtFirstBox.push_back(Text(dlg, id));
                }
            }
            periodsWhileOpen.push_back(ArmedPeriod(dlg));
        });
        EXPECT_EQ(Captions(boxes),
                  (std::vector<std::string>{kCpuHotCaption, kSysHotCaption, kCpuFanCaption,
                                            kSysFanCaption, kVoltCaption}));
        // 4681 comes from the CPU fan's first byte 140, while its box still opens because the
        // second byte is 0.
        EXPECT_EQ(shownAtFirstBox, (std::vector<std::string>{"60", "55", "4681", "0", " 5.41"}))
            << "the display is complete before the first box";
        EXPECT_EQ(periodsWhileOpen, std::vector<fw::UINT>(5, 0u));
        EXPECT_EQ(ArmedPeriod(dlg), 1800000u);
    });
}

TEST_F(Alarms, OnlyAppliedSwitchesCount) {
    RunDialog([&](CMonitorDlg& dlg) {
        ports.SetRegister(kCpuTempRegister, RawForCelsius(60));
        // These clicks change only the checkboxes; the tick keeps using the applied settings until
        // Update applies them.
        Click(&dlg, IDC_CPU_OVER_ALARM);
        Click(&dlg, IDC_SYS_OVER_ALARM);
        Click(&dlg, IDC_CPU_FAN_ALARM);
        Click(&dlg, IDC_SYS_FAN_ALARM);
        Click(&dlg, IDC_VOLT_ALARM);
        EXPECT_EQ(Captions(Tick(dlg)), std::vector<std::string>{kCpuHotCaption})
            << "cleared on screen only: still armed";
        Click(&dlg, IDC_UPDATE);
        // After Update every alarm is disarmed, so the hot CPU raises nothing.
        EXPECT_TRUE(Tick(dlg).empty());
    });
}

TEST_F(Alarms, TickStopsPollingWhileReadingAndRearmsWithThePeriodInForce) {
    RunDialog([&](CMonitorDlg& dlg) {
        ports.SetRegister(kCpuTempRegister, RawForCelsius(45));
        int reads = 0;
        int readsWhileArmed = 0;
        // Runs on each register read and counts those made while the poll timer is armed; zero
        // means polling stopped before the first read.
        ports.onRegisterRead = [&] {
            ++reads;
            readsWhileArmed += ArmedPeriod(dlg) != 0;
        };
        dlg.m_nPollPeriod = 10000; // as if a button had changed it since the timer was armed
        EXPECT_TRUE(Tick(dlg).empty());
        ports.onRegisterRead = nullptr;
        EXPECT_GT(reads, 0);
        EXPECT_EQ(readsWhileArmed, 0);
        // The timer comes back with m_nPollPeriod as it stands at the end of the tick, not the
        // period it was armed with.
        EXPECT_EQ(ArmedPeriod(dlg), 10000u);
        EXPECT_EQ(Text(dlg, IDC_CPU_TEMP), "45");
        // The reading reaches both the control and the member behind it.
        EXPECT_EQ(dlg.m_strCpuTemp, "45");
    });
}

// Every register byte on all five rails, shown by a real tick (the four rails from their
// single-precision values, VCore from its double) and by a display refresh (all five from
// their doubles): the texts of the reference table, whatever the FPU.
class ReadingTexts : public MonitorTest {};

TEST_F(ReadingTexts, EveryByteShowsTheTextsOfTheReferenceTable) {
    // Pin and resistor values for the rails; LoadBoardConfig must read the file with result 0
    // before the dialog runs.
    WriteFile("hmhard.dat", "CPU_TEMP_PIN = 1\r\nSYSTEM_TEMP_PIN = 2\r\nCPU_FAN_PIN = 1\r\n"
                            "SYSTEM_FAN_PIN = 2\r\nR1 = 33\r\nR2 = 7.5\r\nR3 = 15\r\nR4 = 4.7\r\n");
    ASSERT_EQ(CSensorChip().LoadBoardConfig(), 0);
    const int fields[] = {IDC_VCORE, IDC_V25, IDC_V33, IDC_V50, IDC_V12};
    const std::vector<testsupport::ReadingsRow> table = testsupport::ReadingsTable();
    RunDialog([&](CMonitorDlg& dlg) {
        for (const testsupport::ReadingsRow& row : table) {
            // The same byte goes to all five rail registers 0x22 to 0x26, so one row checks every
            // field at once.
            for (uint8_t reg = 0x22; reg <= 0x26; ++reg) {
                ports.SetRegister(reg, static_cast<uint8_t>(row.byte));
            }
            EXPECT_TRUE(Tick(dlg).empty()); // no "user.dat": every alarm is off
            EXPECT_EQ(Text(dlg, IDC_VCORE), row.voltsText[0]) << "tick, byte " << row.byte;
            for (int rail = 0; rail < 4; ++rail) {
                EXPECT_EQ(Text(dlg, fields[rail + 1]), row.railsText[rail])
                    << "tick, byte " << row.byte << " rail " << rail;
            }
            // This button refreshes the display from the stored doubles, which the loop below
            // compares for all five fields.
            Click(&dlg, IDC_USER_SETTING);
            for (int field = 0; field < 5; ++field) {
                EXPECT_EQ(Text(dlg, fields[field]), row.voltsText[field])
                    << "refresh, byte " << row.byte << " field " << field;
            }
        }
    });
}

} // namespace
} // namespace uitest
