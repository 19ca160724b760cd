// The three ways out: "&Close" validates every number box and, when one is refused, loses
// nothing and keeps polling; Esc, the close box and Alt+F4 end the dialog without asking.
// No way out saves anything.
#include "tests/ui/MonitorTestSupport.h"

#include <FL/Enumerations.H>

namespace uitest {
namespace {

using fw::testing::Click;
using fw::testing::TypeText;

// The settings a refused close must leave as they were.
struct HeldSettings {
    int32_t cpuOver, sysOver, tempType, cpuOverAlarm, pollIndex, pollPeriod;
    uint32_t voltHigh, voltLow;
    float highFactor;
    int unitFlag;
    bool operator==(const HeldSettings&) const = default;
};

// Replaces the box's text as a user would, an empty text included.
void Retype(CMonitorDlg& dlg, int id, const std::string& text) {
    TypeText(&dlg, id, text.empty() ? "x" : text);
    if (text.empty()) {
        fw::testing::PressKey(&dlg, FL_BackSpace);
    }
}

HeldSettings Held(const CMonitorDlg& dlg) {
    return {dlg.m_nCpuOverTemp,       dlg.m_nSysOverTemp,  dlg.m_nTempType,
            dlg.m_bCpuOverAlarm,      dlg.m_nPollIndex,    dlg.m_nPollPeriod,
            dlg.m_nVoltHighLimit,     dlg.m_nVoltLowLimit, dlg.m_fVoltHighFactor,
            g_bThresholdsInFahrenheit};
}

struct Refusal {
    const char* name;
    int box;
    const char* text;
    const char* message;
};

// By name: printed as raw bytes, the padding after `box` reads as uninitialised memory.
void PrintTo(const Refusal& r, std::ostream* out) {
    *out << r.name;
}

class RefusedClose : public MonitorTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedClose, ShowsTheMessageChangesNothingAndKeepsPolling) {
    const Refusal& r = GetParam();
    WriteUserSettings({{"CpuOverAlarm", "1"}, {"PollingInterval", "1"}});
    const intptr_t result = RunDialog([&](CMonitorDlg& dlg) {
        const HeldSettings before = Held(dlg);
        // Edits in boxes exchanged before the refused one, which must not be taken either.
        TypeText(&dlg, IDC_SYS_OVER_TEMP, "77");
        Click(&dlg, IDC_FAHRENHEIT);
        Click(&dlg, IDC_CPU_OVER_ALARM);
        Retype(dlg, r.box, r.text);
        ASSERT_EQ(Text(dlg, r.box), r.text);

        const auto boxes = AnswerBoxes([&] { Click(&dlg, IDC_CLOSE); });
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, r.message);
        EXPECT_EQ(boxes[0].caption, theApp.m_appName);
        EXPECT_EQ(boxes[0].type & 0xF0u, fw::MB_ICONEXCLAMATION);
        EXPECT_EQ(boxes[0].owner, &dlg);

        EXPECT_EQ(fw::testing::ActiveDialog(), &dlg) << "the dialog stays open";
        EXPECT_EQ(fw::testing::FocusedControlId(&dlg), r.box);
        EXPECT_TRUE(Held(dlg) == before) << "a refused close takes no setting";
        EXPECT_EQ(ArmedPeriod(dlg), 5000u) << "polling resumes";
        // The next tick compares in the unit in force: 40 degC is not over 50, whereas the
        // half-applied Fahrenheit would have shown 104 and raised the alarm.
        EXPECT_TRUE(AnswerBoxes([&] { fw::testing::ExpireTimer(&dlg, ID_POLL_TIMER); }).empty());
    });
    EXPECT_EQ(result, fw::IDCANCEL) << "ended by the test, not by the refused close";
    EXPECT_EQ(ReadFile("user.dat"),
              SettingsText({{"CpuOverAlarm", "1"}, {"PollingInterval", "1"}}));
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, RefusedClose,
    ::testing::Values(
        Refusal{"Letters", IDC_CPU_OVER_TEMP, "abc", "Please enter an integer."},
        Refusal{"TrailingLetters", IDC_CPU_HYS_TEMP, "12abc", "Please enter an integer."},
        Refusal{"PlusZero", IDC_SYS_HYS_TEMP, "+0", "Please enter an integer."},
        Refusal{"Empty", IDC_CPU_OVER_TEMP, "", "Please enter an integer."},
        Refusal{"NegativeBand", IDC_VOLT_HIGH_LIMIT, "-5", "Please enter a positive integer."},
        Refusal{"LettersInLowBand", IDC_VOLT_LOW_LIMIT, "x", "Please enter a positive integer."}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.name; });

TEST_F(MonitorTest, CloseShowsOnlyTheFirstRefusal) {
    RunDialog([&](CMonitorDlg& dlg) {
        TypeText(&dlg, IDC_CPU_OVER_TEMP, "abc");
        TypeText(&dlg, IDC_VOLT_LOW_LIMIT, "-5");
        const auto boxes = AnswerBoxes([&] { Click(&dlg, IDC_CLOSE); });
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Please enter an integer.");
        EXPECT_EQ(fw::testing::FocusedControlId(&dlg), IDC_CPU_OVER_TEMP);
    });
}

class AcceptedClose : public MonitorTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(AcceptedClose, EndsWithOkAndSavesNothing) {
    std::vector<MessageBoxInfo> boxes;
    const intptr_t result = RunDialog([&](CMonitorDlg& dlg) {
        TypeText(&dlg, IDC_CPU_OVER_TEMP, GetParam());
        boxes = AnswerBoxes([&] { Click(&dlg, IDC_CLOSE); });
        EXPECT_EQ(ArmedPeriod(dlg), 0u) << "polling has ended";
    });
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(result, fw::IDOK);
    EXPECT_FALSE(FileExists("user.dat"));
}

INSTANTIATE_TEST_SUITE_P(Texts, AcceptedClose, ::testing::Values("  7\t ", "0", "-12", "55"));

struct Cancel {
    const char* name;
    void (*close)(CMonitorDlg& dlg);
};

class CancelClose : public MonitorTest, public ::testing::WithParamInterface<Cancel> {};

TEST_P(CancelClose, EndsWithoutValidatingOrSaving) {
    std::vector<MessageBoxInfo> boxes;
    const intptr_t result = RunDialog([&](CMonitorDlg& dlg) {
        TypeText(&dlg, IDC_CPU_OVER_TEMP, "abc"); // Close would refuse this
        Click(&dlg, IDC_FAHRENHEIT);
        boxes = AnswerBoxes([&] { GetParam().close(dlg); });
        EXPECT_EQ(ArmedPeriod(dlg), 0u) << "polling has ended";
    });
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(result, fw::IDCANCEL);
    EXPECT_FALSE(FileExists("user.dat"));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CancelClose,
    ::testing::Values(
        Cancel{"Escape", [](CMonitorDlg& dlg) { fw::testing::PressKey(&dlg, FL_Escape); }},
        Cancel{"CloseBox", [](CMonitorDlg& dlg) { fw::testing::PressCloseBox(&dlg); }},
        Cancel{"AltF4", [](CMonitorDlg& dlg) { fw::testing::PressKey(&dlg, FL_F + 4, FL_ALT); }},
        Cancel{"SystemMenuClose", [](CMonitorDlg& dlg) { dlg.OnSysCommand(fw::SC_CLOSE, 0); }}),
    [](const ::testing::TestParamInfo<Cancel>& info) { return info.param.name; });

} // namespace
} // namespace uitest
