// The four setting buttons and "&MiniMize": applying, saving and reloading the settings, the
// unit conversions on the way, and polling stopped while they work and restarted after.
#include "tests/support/Unprivileged.h"
#include "tests/ui/MonitorTestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

namespace uitest {
namespace {

using fw::testing::Click;
using fw::testing::SelectListItem;
using fw::testing::TypeText;

// Plain fixture for the single-case button tests; all setup comes from MonitorTest.
class SettingsButtons : public MonitorTest {};

// One CPU limit traced through a unit change and back, each conversion done in integer arithmetic
// that truncates toward zero.
struct RoundTrip {
    int celsius;
    int fahrenheit;
    int celsiusAgain;
};

class UnitRoundTrip : public MonitorTest, public ::testing::WithParamInterface<RoundTrip> {};

// The limit is applied in Celsius first, then converted on each Update that follows a unit click,
// so the way back works on the already truncated Fahrenheit value.
TEST_P(UnitRoundTrip, ConvertsTheHeldLimitsAndTruncates) {
    const RoundTrip& trip = GetParam();
    RunDialog([&](CMonitorDlg& dlg) {
        TypeText(&dlg, IDC_CPU_OVER_TEMP, std::to_string(trip.celsius));
        Click(&dlg, IDC_UPDATE);
        EXPECT_EQ(dlg.m_nCpuOverTemp, trip.celsius);

        Click(&dlg, IDC_FAHRENHEIT);
        Click(&dlg, IDC_UPDATE);
        EXPECT_EQ(Text(dlg, IDC_CPU_OVER_TEMP), std::to_string(trip.fahrenheit));
        // The hysteresis limit and the reading both sit at 40 °C here, so each shows 40·9/5+32 =
        // 104 after the switch and 40 again after the return.
        EXPECT_EQ(Text(dlg, IDC_CPU_HYS_TEMP), "104");
        EXPECT_EQ(Text(dlg, IDC_CPU_TEMP), "104") << "the reading follows the unit";
        // The global unit flag follows the radio button only once Update applies it.
        EXPECT_EQ(g_bThresholdsInFahrenheit, 1);

        Click(&dlg, IDC_CELSIUS);
        Click(&dlg, IDC_UPDATE);
        EXPECT_EQ(Text(dlg, IDC_CPU_OVER_TEMP), std::to_string(trip.celsiusAgain));
        EXPECT_EQ(Text(dlg, IDC_CPU_HYS_TEMP), "40");
        EXPECT_EQ(Text(dlg, IDC_CPU_TEMP), "40");
        EXPECT_EQ(g_bThresholdsInFahrenheit, 0);
    });
}

// Worked through integer steps: 37·9 = 333, /5 = 66, +32 = 98, and back (98−32)·5 = 330, /9 = 36;
// for −1, −9/5 truncates to −1, +32 gives 31, and back (31−32)·5/9 = −5/9 truncates to 0.
INSTANTIATE_TEST_SUITE_P(Thresholds, UnitRoundTrip,
                         ::testing::Values(RoundTrip{50, 122, 50}, RoundTrip{37, 98, 36},
                                           RoundTrip{41, 105, 40}, RoundTrip{-1, 31, 0}));

// The radio click alone converts nothing: the box still holds Celsius text when 60 is typed, so
// Update reads it as Celsius and shows 60·9/5+32 = 140.
TEST_F(SettingsButtons, AValueTypedWithTheUnitChangeIsTakenInTheOldUnit) {
    RunDialog([&](CMonitorDlg& dlg) {
        Click(&dlg, IDC_FAHRENHEIT);
        TypeText(&dlg, IDC_CPU_OVER_TEMP, "60");
        Click(&dlg, IDC_UPDATE);
        EXPECT_EQ(Text(dlg, IDC_CPU_OVER_TEMP), "140") << "60 was Celsius, as the box showed";
    });
}

TEST_F(SettingsButtons, UpdateWithoutSaveAppliesSilentlyAndWritesNothing) {
    RunDialog([&](CMonitorDlg& dlg) {
        // Three odd inputs at once, checked for the absence of any warning box and for how each
        // one is stored.
        TypeText(&dlg, IDC_CPU_OVER_TEMP, "abc");
        TypeText(&dlg, IDC_SYS_OVER_TEMP, "45");
        TypeText(&dlg, IDC_VOLT_LOW_LIMIT, "-5");
        Click(&dlg, IDC_VOLT_ALARM);
        const auto boxes = AnswerBoxes([&] { Click(&dlg, IDC_UPDATE); });
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(Text(dlg, IDC_CPU_OVER_TEMP), "0") << "not a number reads as 0";
        EXPECT_EQ(dlg.m_nSysOverTemp, 45);
        // −5 typed into the unsigned low limit wraps to 2^32 − 5, yet the box still shows −5 after
        // Update.
        EXPECT_EQ(dlg.m_nVoltLowLimit, 4294967291u);
        // The float nearest 4294967291 times 0.01f, written out: 42949672 exactly.
        EXPECT_EQ(dlg.m_fVoltLowFactor, 0x1.47ae14p+25f);
        EXPECT_EQ(Text(dlg, IDC_VOLT_LOW_LIMIT), "-5");
        EXPECT_EQ(dlg.m_bVoltAlarm, 1);
    });
    // Update alone never creates the user settings file.
    EXPECT_FALSE(FileExists("user.dat"));
}

// Temperatures are typed in Celsius before the unit click, so the save holds their Fahrenheit
// forms: 55→131, 45→113, 60→140, 50→122.
TEST_F(SettingsButtons, UpdateAndSaveWritesTheReconciledSettings) {
    RunDialog([&](CMonitorDlg& dlg) {
        TypeText(&dlg, IDC_CPU_OVER_TEMP, "55");
        TypeText(&dlg, IDC_CPU_HYS_TEMP, "45");
        TypeText(&dlg, IDC_SYS_OVER_TEMP, "60");
        TypeText(&dlg, IDC_SYS_HYS_TEMP, "50");
        Click(&dlg, IDC_FAHRENHEIT);
        TypeText(&dlg, IDC_VOLT_HIGH_LIMIT, "110");
        TypeText(&dlg, IDC_VOLT_LOW_LIMIT, "-5");
        Click(&dlg, IDC_CPU_OVER_ALARM);
        Click(&dlg, IDC_SYS_FAN_ALARM);
        // List index 3 is the 30-second period checked below and saved as PollingInterval = 3.
        SelectListItem(&dlg, IDC_POLL_INTERVAL, 3);
        const auto boxes = AnswerBoxes([&] { Click(&dlg, IDC_UPDATE_SAVE); });
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(Text(dlg, IDC_CPU_OVER_TEMP), "131");
        EXPECT_EQ(ArmedPeriod(dlg), 30000u);
    });
    // The file is written with CRLF line ends in this fixed key order; the low limit is saved in
    // its wrapped unsigned form and each alarm as 0 or 1.
    EXPECT_EQ(ReadFile("user.dat"), "// Please don't edit and rename this file\r\n"
                                    "CpuOverTemp = 131\r\n"
                                    "CpuHysTemp = 113\r\n"
                                    "SysOverTemp = 140\r\n"
                                    "SysHysTemp = 122\r\n"
                                    "TempType = 1\r\n"
                                    "PollingInterval = 3\r\n"
                                    "VoltageHighLimit = 110\r\n"
                                    "VoltageLowLimit = 4294967291\r\n"
                                    "CpuOverAlarm = 1\r\n"
                                    "SysOverAlarm = 0\r\n"
                                    "CpuFanAlarm = 0\r\n"
                                    "SysFanAlarm = 1\r\n"
                                    "VoltAbnomalAlarm = 0\r\n");
}

// One reload button, the file it reads, and the dialog state expected after pressing it.
struct Reload {
    const char* name;
    int button;
    const char* file; // written while the dialog is open; nullptr: none
    std::vector<std::pair<std::string, std::string>> settings;
    const char* cpuOverTemp;
    int unitButton;
    const char* interval;
    fw::UINT period;
};

// Cases print by name: printed as raw bytes, their padding reads as uninitialised memory.
void PrintTo(const Reload& c, std::ostream* out) {
    *out << c.name;
}

class ReloadButton : public MonitorTest, public ::testing::WithParamInterface<Reload> {};

// Each case first changes the limit, unit, voltage alarm and polling choice without applying them,
// so every check below proves the reload replaced them.
TEST_P(ReloadButton, DiscardsWhatWasNotApplied) {
    const Reload& r = GetParam();
    RunDialog([&](CMonitorDlg& dlg) {
        TypeText(&dlg, IDC_CPU_OVER_TEMP, "99");
        Click(&dlg, IDC_FAHRENHEIT);
        Click(&dlg, IDC_VOLT_ALARM);
        SelectListItem(&dlg, IDC_POLL_INTERVAL, 6);
        // The file is written after the dialog opened, so the button has to read it at press time.
        if (r.file != nullptr) {
            WriteFile(r.file, SettingsText(r.settings));
        }
        Click(&dlg, r.button);
        EXPECT_EQ(Text(dlg, IDC_CPU_OVER_TEMP), r.cpuOverTemp);
        EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_CELSIUS, IDC_FAHRENHEIT), r.unitButton);
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_VOLT_ALARM), 0u);
        EXPECT_EQ(Text(dlg, IDC_POLL_INTERVAL), r.interval);
        EXPECT_EQ(ArmedPeriod(dlg), r.period);
    });
    // Neither reload button writes user.dat; it exists only in the case that wrote it itself.
    EXPECT_EQ(FileExists("user.dat"), r.file != nullptr && std::string(r.file) == "user.dat");
}

// Polling indexes map 2 → 10 s and 4 → 1 min; with no default.dat the dialog falls back to 50 in
// Celsius and the 5-second choice.
INSTANTIATE_TEST_SUITE_P(
    Buttons, ReloadButton,
    ::testing::Values(Reload{"DefaultFile",
                             IDC_DEFAULT_SETTING,
                             "default.dat",
                             {{"CpuOverTemp", "60"}, {"TempType", "0"}, {"PollingInterval", "2"}},
                             "60",
                             IDC_CELSIUS,
                             "10 Seconds",
                             10000},
                      Reload{"DefaultMissing",
                             IDC_DEFAULT_SETTING,
                             nullptr,
                             {},
                             "50",
                             IDC_CELSIUS,
                             "5 Seconds",
                             5000},
                      Reload{"UserFile",
                             IDC_USER_SETTING,
                             "user.dat",
                             {{"CpuOverTemp", "131"}, {"TempType", "1"}, {"PollingInterval", "4"}},
                             "131",
                             IDC_FAHRENHEIT,
                             "1 Minute",
                             60000}),
    [](const ::testing::TestParamInfo<Reload>& info) { return info.param.name; });

// One way to make the user.dat path unwritable, and whether the save must run without root.
struct Unwritable {
    const char* name;
    bool unprivileged; // saved as an unprivileged user: root writes through file permissions
    void (*make)(const std::filesystem::path& file);
};

void PrintTo(const Unwritable& c, std::ostream* out) {
    *out << c.name;
}

class UnwritableUserFile : public MonitorTest, public ::testing::WithParamInterface<Unwritable> {
protected:
    // The folder takes new files, so only the file itself can refuse the save.
    void SaveAs(bool unprivileged, CMonitorDlg& dlg) {
        const auto press = [&] { Click(&dlg, IDC_UPDATE_SAVE); };
        // Only the read-only file needs a non-root user; a directory at the path refuses writing
        // to everyone.
        if (unprivileged) {
            ASSERT_TRUE(testsupport::AsUnprivilegedUser(Scratch(), press, 0777));
        } else {
            press();
        }
    }
};

// Whatever the path holds is captured before the dialog runs and compared after, so the failed
// save must leave it untouched.
TEST_P(UnwritableUserFile, SaysSoKeepsTheSettingsAppliedAndPollingOn) {
    const std::filesystem::path file = Scratch() / "user.dat";
    GetParam().make(file);
    const auto contents = [&] {
        // A directory has no text to read, so it is represented by a marker that still matches as
        // long as the directory stays.
        return std::filesystem::is_regular_file(file) ? ReadFile("user.dat") : "(not a file)";
    };
    const std::string before = contents();
    RunDialog([&](CMonitorDlg& dlg) {
        TypeText(&dlg, IDC_CPU_OVER_TEMP, "77");
        // Starts non-zero so the check for 0 fails if the box callback never ran.
        fw::UINT periodWhileOpen = 1;
        // The second callback runs while the warning box is up, sampling the timer at that moment.
        const auto boxes =
            AnswerBoxes([&] { SaveAs(GetParam().unprivileged, dlg); },
                        [&](const MessageBoxInfo&) { periodWhileOpen = ArmedPeriod(dlg); });
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "File erroe! Can't save to file.");
        EXPECT_EQ(boxes[0].caption, "File Access Warning !");
        EXPECT_EQ(boxes[0].type, fw::MB_ICONEXCLAMATION | fw::MB_OK);
        EXPECT_EQ(boxes[0].owner, &dlg);
        EXPECT_EQ(periodWhileOpen, 0u) << "polling is stopped while the box is open";
        // 5000 ms is the 5-second choice both kinds start with.
        EXPECT_EQ(ArmedPeriod(dlg), 5000u) << "and resumes after it";
        // The typed limit was applied before the save failed, and the failure does not undo it.
        EXPECT_EQ(dlg.m_nCpuOverTemp, 77) << "the settings stay applied";
    });
    EXPECT_EQ(contents(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UnwritableUserFile,
    ::testing::Values(Unwritable{"Directory", false,
                                 [](const std::filesystem::path& file) {
                                     // A directory at the file's path makes opening it for writing
                                     // fail, even for root.
                                     std::filesystem::create_directory(file);
                                 }},
                      Unwritable{"ReadOnlyFile", true,
                                 [](const std::filesystem::path& file) {
                                     FILE* out = std::fopen(file.c_str(), "wb");
                                     // The polling choice of a missing file, so both kinds resume
                                     // alike.
                                     std::fputs("CpuOverTemp = 61\r\nPollingInterval = 1\r\n", out);
                                     std::fclose(out);
                                     ::chmod(file.c_str(), 0444);
                                 }}),
    [](const ::testing::TestParamInfo<Unwritable>& info) { return info.param.name; });

// One setting button, with its new polling choice supplied either by list index or by a settings
// file.
struct Bracket {
    const char* name;
    int button;
    int listIndex;    // chosen before the press, -1 for none
    const char* file; // written before the press, nullptr for none
    const char* pollingInterval;
    fw::UINT period;
};

void PrintTo(const Bracket& c, std::ostream* out) {
    *out << c.name;
}

class SettingButtonTimer : public MonitorTest, public ::testing::WithParamInterface<Bracket> {};

// No tick may run on half-applied settings, and the next one comes a full period after the
// press: the timer is stopped while the button reads the sensors and armed anew afterwards.
TEST_P(SettingButtonTimer, StopsPollingWhileWorkingAndRestartsIt) {
    const Bracket& b = GetParam();
    RunDialog([&](CMonitorDlg& dlg) {
        ASSERT_EQ(ArmedPeriod(dlg), 5000u);
        if (b.listIndex >= 0) {
            SelectListItem(&dlg, IDC_POLL_INTERVAL, b.listIndex);
        }
        if (b.file != nullptr) {
            WriteFile(b.file, SettingsText({{"PollingInterval", b.pollingInterval}}));
        }
        // Each register read counts in reads and, if a timer period is armed at that moment, in
        // readsWhileArmed; the press must read at least once and never with the timer armed.
        int readsWhileArmed = 0;
        int reads = 0;
        ports.onRegisterRead = [&] {
            ++reads;
            readsWhileArmed += ArmedPeriod(dlg) != 0;
        };
        Click(&dlg, b.button);
        // Cleared before leaving the lambda, since the hook captures these locals by reference.
        ports.onRegisterRead = nullptr;
        EXPECT_GT(reads, 0);
        EXPECT_EQ(readsWhileArmed, 0);
        // The timer is armed again with the period from the new settings.
        EXPECT_EQ(ArmedPeriod(dlg), b.period);
    });
}

// Index 4 → 60 s and 3 → 30 s; file values 2 → 10 s and 5 → 600 s.
INSTANTIATE_TEST_SUITE_P(
    Buttons, SettingButtonTimer,
    ::testing::Values(Bracket{"Update", IDC_UPDATE, 4, nullptr, nullptr, 60000},
                      Bracket{"UpdateAndSave", IDC_UPDATE_SAVE, 3, nullptr, nullptr, 30000},
                      Bracket{"Default", IDC_DEFAULT_SETTING, -1, "default.dat", "2", 10000},
                      Bracket{"User", IDC_USER_SETTING, -1, "user.dat", "5", 600000}),
    [](const ::testing::TestParamInfo<Bracket>& info) { return info.param.name; });

TEST_F(SettingsButtons, AListWithoutSelectionKeepsThePeriodInForce) {
    RunDialog([&](CMonitorDlg& dlg) {
        // Casting −1 to WPARAM clears the list's selection.
        dlg.SendDlgItemMessage(IDC_POLL_INTERVAL, fw::CB_SETCURSEL, static_cast<fw::WPARAM>(-1));
        ASSERT_EQ(dlg.SendDlgItemMessage(IDC_POLL_INTERVAL, fw::CB_GETCURSEL), -1);
        Click(&dlg, IDC_UPDATE);
        // With no selection, Update keeps the index and period already in force (1, 5 s) and
        // selects that entry in the list again.
        EXPECT_EQ(dlg.m_nPollIndex, 1);
        EXPECT_EQ(dlg.m_nPollPeriod, 5000);
        EXPECT_EQ(ArmedPeriod(dlg), 5000u);
        EXPECT_EQ(Text(dlg, IDC_POLL_INTERVAL), "5 Seconds");
    });
}

TEST_F(SettingsButtons, MinimizeKeepsPolling) {
    RunDialog([&](CMonitorDlg& dlg) {
        Click(&dlg, IDC_MINIMIZE);
        // Minimising only iconifies the dialog; the poll timer stays armed at 5 s.
        EXPECT_TRUE(dlg.IsIconic());
        EXPECT_EQ(ArmedPeriod(dlg), 5000u);
    });
}

} // namespace
} // namespace uitest
