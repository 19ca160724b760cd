// The print mode reports exactly the alarms the dialog's tick raises: for each case the same
// board, board description and settings go through a real tick (its boxes recorded) and
// through the print mode's reading.
#include "tests/ui/MonitorTestSupport.h"

#include <set>

#include "print/PrintMode.h"

namespace uitest {
namespace {

// Empty vectors leave the quiet defaults from ScriptedPorts in place. Celsius values are converted
// with RawForCelsius; raw bytes are written as given.
struct MatchCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> settings;
    std::vector<std::pair<uint8_t, int>> celsius; // temperature registers
    std::vector<std::pair<uint8_t, uint8_t>> raw; // other registers, raw bytes
};

// Printing only the name keeps gtest from dumping the struct as raw bytes.
void PrintTo(const MatchCase& c, std::ostream* out) {
    *out << c.name;
}

// alarms must hold at least five characters, each becoming one switch in this order: CPU
// over-temperature, system over-temperature, CPU fan, system fan, voltage. For example, "01111"
// disarms only the CPU over-temperature alarm. Hysteresis is fixed at 40 and the polling interval
// at 6.
std::vector<std::pair<std::string, std::string>> Armed(const char* unit, const char* cpuLimit,
                                                       const char* sysLimit, const char* high,
                                                       const char* low, const char* alarms) {
    return {{"CpuOverTemp", cpuLimit},
            {"CpuHysTemp", "40"},
            {"SysOverTemp", sysLimit},
            {"SysHysTemp", "40"},
            {"TempType", unit},
            {"PollingInterval", "6"},
            {"VoltageHighLimit", high},
            {"VoltageLowLimit", low},
            {"CpuOverAlarm", {alarms[0]}},
            {"SysOverAlarm", {alarms[1]}},
            {"CpuFanAlarm", {alarms[2]}},
            {"SysFanAlarm", {alarms[3]}},
            {"VoltAbnomalAlarm", {alarms[4]}}};
}

class PrintMatchesTick : public MonitorTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(PrintMatchesTick, SameAlarms) {
    const MatchCase& c = GetParam();
    // Settings and registers are all in place before the dialog runs, so the tick and the print
    // mode read the same state.
    WriteUserSettings(c.settings);
    for (const auto& [reg, celsius] : c.celsius) {
        ports.SetRegister(reg, RawForCelsius(celsius));
    }
    for (const auto& [reg, value] : c.raw) {
        ports.SetRegister(reg, value);
    }

    // A multiset is used so that order is ignored but a caption raised twice still counts twice.
    std::multiset<std::string> raised;
    // Expiring the poll timer once runs a single tick; every box it opens is answered and its
    // caption collected.
    RunDialog([&](CMonitorDlg& dlg) {
        for (const MessageBoxInfo& box :
             AnswerBoxes([&] { fw::testing::ExpireTimer(&dlg, ID_POLL_TIMER); })) {
            raised.insert(box.caption);
        }
    });

    const PrintReport report = TakeReport({"test", false, ""});
    // Without a reading there is nothing to compare, so the test stops here and prints the
    // report's error.
    ASSERT_TRUE(report.read) << report.error;
    std::multiset<std::string> reported;
    // A rule counts as reported only when it is both armed and its condition holds, mirroring a
    // tick that raises a box only for armed alarms.
    for (const AlarmRule& rule : kAlarmRules) {
        const AlarmState& state = report.alarms[static_cast<size_t>(rule.id)];
        if (state.armed && state.holds) {
            reported.insert(rule.caption);
        }
    }
    EXPECT_EQ(reported, raised);
    // The exit status must be 0 when the tick raised nothing and 2 when it raised anything.
    EXPECT_EQ(ReportExitStatus(report), raised.empty() ? 0 : 2);
}

// Cases pair a value at the limit with one just past it, in both units, and cover disarmed alarms,
// a narrow voltage band and an inverted one (high below low). The final case triggers every alarm
// at once.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintMatchesTick,
    ::testing::Values(
        MatchCase{"QuietAllArmed", Armed("0", "50", "50", "125", "75", "11111"), {}, {}},
        MatchCase{"CpuAtLimit",
                  Armed("0", "50", "50", "125", "75", "11111"),
                  {{kCpuTempRegister, 50}},
                  {}},
        MatchCase{"CpuPastLimit",
                  Armed("0", "50", "50", "125", "75", "11111"),
                  {{kCpuTempRegister, 51}},
                  {}},
        MatchCase{"CpuPastLimitNotArmed",
                  Armed("0", "50", "50", "125", "75", "01111"),
                  {{kCpuTempRegister, 51}},
                  {}},
        // 50 C is 122 F; 51 C is 123 F (9 * 51 / 5 truncates to 91, plus 32).
        MatchCase{"FahrenheitAtLimit",
                  Armed("1", "122", "122", "125", "75", "11111"),
                  {{kCpuTempRegister, 50}, {kSysTempRegister, 50}},
                  {}},
        MatchCase{"FahrenheitPastLimit",
                  Armed("1", "122", "123", "125", "75", "11111"),
                  {{kCpuTempRegister, 51}, {kSysTempRegister, 51}},
                  {}},
        MatchCase{"SysPastLimit",
                  Armed("0", "90", "30", "125", "75", "11111"),
                  {{kSysTempRegister, 31}},
                  {}},
        MatchCase{"BothFansStopped",
                  Armed("0", "50", "50", "125", "75", "11111"),
                  {},
                  {{kCpuFanRegister, 0}, {kSysFanRegister, 0}}},
        MatchCase{"FanStoppedNotArmed",
                  Armed("0", "50", "50", "125", "75", "11101"),
                  {},
                  {{kSysFanRegister, 0}}},
        MatchCase{"RailsOutOfBand",
                  Armed("0", "50", "50", "125", "75", "11111"),
                  {},
                  {{kV25Register, 255}, {kV12Register, 100}}},
        MatchCase{"NarrowBand", Armed("0", "50", "50", "101", "99", "00001"), {}, {}},
        MatchCase{"InvertedBand", Armed("0", "50", "50", "50", "150", "00001"), {}, {}},
        MatchCase{"EverythingAtOnce",
                  Armed("1", "0", "0", "100", "100", "11111"),
                  {{kCpuTempRegister, 60}, {kSysTempRegister, 60}},
                  {{kCpuFanRegister, 0}, {kSysFanRegister, 0}, {kV33Register, 255}}}),
    [](const ::testing::TestParamInfo<MatchCase>& info) { return info.param.name; });

} // namespace
} // namespace uitest
