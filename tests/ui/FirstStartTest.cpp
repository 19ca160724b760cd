// The dialog as it opens: settings from "user.dat" or the built-in defaults, every reading
// shown in its format, the About entry, the icons, and the first tick one period later.
#include "tests/ui/MonitorTestSupport.h"

#include "hw/SensorChip.h"

namespace uitest {
namespace {

class FirstStart : public MonitorTest {};

// No "user.dat" is written first, so every value comes from the built-in defaults. The check after
// the dialog ends shows that opening and closing it alone creates no settings file.
TEST_F(FirstStart, WithoutUserFileShowsTheDefaultsAndWritesNothing) {
    RunDialog([&](CMonitorDlg& dlg) {
        EXPECT_EQ(Text(dlg, IDC_CPU_OVER_TEMP), "50");
        EXPECT_EQ(Text(dlg, IDC_CPU_HYS_TEMP), "40");
        EXPECT_EQ(Text(dlg, IDC_SYS_OVER_TEMP), "50");
        EXPECT_EQ(Text(dlg, IDC_SYS_HYS_TEMP), "40");
        EXPECT_EQ(Text(dlg, IDC_VOLT_HIGH_LIMIT), "125");
        EXPECT_EQ(Text(dlg, IDC_VOLT_LOW_LIMIT), "75");
        EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_CELSIUS, IDC_FAHRENHEIT), IDC_CELSIUS);
        EXPECT_EQ(Text(dlg, IDC_POLL_INTERVAL), "5 Seconds");
        for (int id : {IDC_CPU_OVER_ALARM, IDC_SYS_OVER_ALARM, IDC_CPU_FAN_ALARM, IDC_SYS_FAN_ALARM,
                       IDC_VOLT_ALARM}) {
            EXPECT_EQ(dlg.IsDlgButtonChecked(id), 0u) << id;
        }
        // The armed period matches the "5 Seconds" shown above: 5 s is 5000 ms.
        EXPECT_EQ(ArmedPeriod(dlg), 5000u) << "the first tick comes one period after opening";
        EXPECT_EQ(dlg.m_nTempType, 0);
        EXPECT_EQ(g_bThresholdsInFahrenheit, 0);
    });
    EXPECT_FALSE(FileExists("user.dat"));
}

TEST_F(FirstStart, ShowsEveryReadingInItsFormat) {
    RunDialog([&](CMonitorDlg& dlg) {
        EXPECT_EQ(Text(dlg, IDC_CPU_TEMP), "40");
        EXPECT_EQ(Text(dlg, IDC_SYS_TEMP), "35");
        // "%5.2f": two decimals in at least five columns, so the small rails get a blank.
        EXPECT_EQ(Text(dlg, IDC_V25), " 2.50");
        EXPECT_EQ(Text(dlg, IDC_V33), " 3.30");
        EXPECT_EQ(Text(dlg, IDC_V50), " 5.00");
        // "11.99" already fills the five columns, so it gets no leading blank.
        EXPECT_EQ(Text(dlg, IDC_V12), "11.99");
        EXPECT_EQ(Text(dlg, IDC_VCORE), " 1.85");
        // Fan speeds are shown as plain integers, with no padding or decimals.
        EXPECT_EQ(Text(dlg, IDC_CPU_FAN), "4681");
        EXPECT_EQ(Text(dlg, IDC_SYS_FAN), "2824");
        // The display strings hold what the controls show.
        EXPECT_EQ(dlg.m_strV33, " 3.30");
        EXPECT_EQ(dlg.m_strCpuFan, "4681");
    });
}

// Thresholds are stored in the unit that TempType selects. TempType 1 means they are already in
// Fahrenheit and are shown unchanged. Keys left out, such as VoltageAlarm, keep their defaults.
TEST_F(FirstStart, TakesTheUserFileIncludingItsUnit) {
    WriteUserSettings({{"CpuOverTemp", "122"},
                       {"CpuHysTemp", "104"},
                       {"SysOverTemp", "131"},
                       {"SysHysTemp", "95"},
                       {"TempType", "1"},
                       {"PollingInterval", "9"},
                       {"VoltageHighLimit", "110"},
                       {"VoltageLowLimit", "90"},
                       {"CpuFanAlarm", "5"}});
    RunDialog([&](CMonitorDlg& dlg) {
        EXPECT_EQ(Text(dlg, IDC_CPU_OVER_TEMP), "122") << "held in Fahrenheit: no conversion";
        EXPECT_EQ(Text(dlg, IDC_SYS_OVER_TEMP), "131");
        EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_CELSIUS, IDC_FAHRENHEIT), IDC_FAHRENHEIT);
        // Readings are converted to the chosen unit: 40 * 9 / 5 + 32 = 104, and 35 gives 95.
        EXPECT_EQ(Text(dlg, IDC_CPU_TEMP), "104") << "40 degC shown in Fahrenheit";
        EXPECT_EQ(Text(dlg, IDC_SYS_TEMP), "95");
        // Index 9 lies past the last interval, 6, so it is capped there. Index 6 arms 30 * 60 *
        // 1000 = 1800000 ms.
        EXPECT_EQ(Text(dlg, IDC_POLL_INTERVAL), "30 Minutes") << "9 is capped at 6";
        EXPECT_EQ(ArmedPeriod(dlg), 1800000u);
        EXPECT_EQ(Text(dlg, IDC_VOLT_HIGH_LIMIT), "110");
        // A stored 5, like any nonzero value, checks the box. VoltageAlarm is absent, so its box
        // stays clear.
        EXPECT_NE(dlg.IsDlgButtonChecked(IDC_CPU_FAN_ALARM), 0u);
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_VOLT_ALARM), 0u);
    });
}

TEST_F(FirstStart, AddsTheAboutEntryAndSetsTheIcons) {
    RunDialog([&](CMonitorDlg& dlg) {
        ASSERT_NE(dlg.m_hIcon, nullptr);
        EXPECT_EQ(dlg.m_hIcon, fw::LoadIcon(IDR_MAINFRAME));
        EXPECT_EQ(dlg.OnQueryDragIcon(), dlg.m_hIcon);
        // SetIcon answers with the icon it replaces: both were set to the program's icon.
        EXPECT_EQ(dlg.SetIcon(dlg.m_hIcon, fw::TRUE), dlg.m_hIcon);
        EXPECT_EQ(dlg.SetIcon(dlg.m_hIcon, fw::FALSE), dlg.m_hIcon);

        const std::vector<fw::CMenu::Item> menu = fw::testing::SystemMenuItems(&dlg);
        ASSERT_GE(menu.size(), 2u);
        // The separator and the About entry are appended, so they must be the last two items of
        // the system menu.
        const fw::CMenu::Item& separator = menu[menu.size() - 2];
        const fw::CMenu::Item& about = menu.back();
        EXPECT_TRUE(separator.flags & fw::MF_SEPARATOR);
        EXPECT_EQ(about.id, IDM_ABOUTBOX);
        EXPECT_EQ(about.text, "&About Hardware Monitor...");
    });
}

// Only the object is constructed; the dialog is never run. The inner scope destroys it before the
// ports are detached, so a zero operation count covers the destructor as well as the constructor.
TEST(MonitorDialogObject, StartsWithTheConstructorValuesAndTouchesNoHardware) {
    platform::sim::SimulatedBoard board;
    platform::SetPorts(&board);
    {
        CMonitorDlg dlg;
        // The unit starts at -1 here, whereas a dialog that has opened holds 0 (see the defaults
        // test).
        EXPECT_EQ(dlg.m_nTempType, -1);
        EXPECT_EQ(dlg.m_nCpuOverTemp, 0);
        EXPECT_EQ(dlg.m_nVoltHighLimit, 0u);
        EXPECT_EQ(dlg.m_bVoltAlarm, 0);
        EXPECT_TRUE(dlg.m_strCpuTemp.empty());
    }
    platform::SetPorts(nullptr);
    EXPECT_EQ(board.OperationCount(), 0u);
}

} // namespace
} // namespace uitest
