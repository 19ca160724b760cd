// Start-up: the monitor dialog or exactly one error box, never both; the About box from the
// system menu with polling going on meanwhile; the minimised window's icon placement.
#include "tests/ui/MonitorTestSupport.h"

#include <FL/Enumerations.H>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "hw/BoardConfig.h"
#include "ui/AboutDlg.h"

namespace uitest {
namespace {

// Box style flags expected on every start-up error box, shared by both refusal suites.
constexpr fw::UINT kStartupErrorFlags = 0x10010;

// What start-up showed, gathered by RunStartup.
struct StartupSeen {
    std::vector<MessageBoxInfo> boxes;
    int dialogTemplate = 0; // of the dialog running when the first modal loop turned
    bool mainWindowWasDialog = false;
    // Starts TRUE, so the expected FALSE can only come from InitInstance.
    fw::BOOL result = fw::TRUE;
};

// Runs InitInstance; whatever opens first is recorded and closed.
StartupSeen RunStartup() {
    StartupSeen seen;
    // The modal hook outlives this function and captures seen by reference; this flag, shared by
    // value, turns the hook into a no-op once seen is gone.
    auto alive = std::make_shared<bool>(true);
    fw::testing::WhenModal([&seen, alive] {
        if (!*alive) {
            return;
        }
        // With no dialog active the hook does nothing.
        if (fw::CDialog* dialog = fw::testing::ActiveDialog()) {
            seen.dialogTemplate = dialog->TemplateId();
            seen.mainWindowWasDialog = theApp.m_pMainWnd == dialog;
            // Escape ends the dialog so InitInstance can return.
            fw::testing::PressKey(dialog, FL_Escape);
        }
    });
    // Boxes are collected around the whole InitInstance call.
    seen.boxes = AnswerBoxes([&] { seen.result = theApp.InitInstance(); });
    *alive = false;
    return seen;
}

class Startup : public MonitorTest {
protected:
    void TearDown() override {
        // theApp is shared by all tests, so an injected port-access refusal is cleared before the
        // base teardown.
        theApp.RefuseStartForPortAccess({});
        MonitorTest::TearDown();
    }
};

TEST_F(Startup, ReadyHardwareRunsTheMonitorDialogAsMainWindow) {
    // Start-up needs a board file in the scratch folder; the bundled example serves.
    std::filesystem::copy_file(std::filesystem::path(HWMON_SOURCE_DIR) / "examples/hmhard.dat",
                               Scratch() / "hmhard.dat",
                               std::filesystem::copy_options::overwrite_existing);
    const StartupSeen seen = RunStartup();
    EXPECT_TRUE(seen.boxes.empty());
    EXPECT_EQ(seen.dialogTemplate, IDD_MONITOR_DIALOG);
    EXPECT_TRUE(seen.mainWindowWasDialog);
    // InitInstance runs the dialog to its end itself, clears the main window pointer, and returns
    // FALSE even on success.
    EXPECT_EQ(theApp.m_pMainWnd, nullptr) << "the dialog is gone once InitInstance returns";
    EXPECT_EQ(seen.result, fw::FALSE);
    // Closing the dialog at start-up saves no user settings.
    EXPECT_FALSE(FileExists("user.dat"));
}

// A start-up failure: how the scratch folder or ports are prepared, and the box text expected.
struct Refusal {
    const char* name;
    void (*prepare)(MonitorTest&, const std::filesystem::path& scratch);
    const char* text;
};

class StartupRefused : public Startup, public ::testing::WithParamInterface<Refusal> {};

TEST_P(StartupRefused, ShowsOneErrorBoxAndNoWindow) {
    GetParam().prepare(*this, Scratch());
    const StartupSeen seen = RunStartup();
    ASSERT_EQ(seen.boxes.size(), 1u);
    EXPECT_EQ(seen.boxes[0].text, GetParam().text);
    EXPECT_EQ(seen.boxes[0].caption, "Hardware Monitor");
    EXPECT_EQ(seen.boxes[0].type, kStartupErrorFlags);
    // No window exists yet to own the box.
    EXPECT_EQ(seen.boxes[0].owner, nullptr);
    EXPECT_EQ(seen.dialogTemplate, 0) << "the monitor window never opens";
    EXPECT_EQ(seen.result, fw::FALSE);
}

INSTANTIATE_TEST_SUITE_P(
    Results, StartupRefused,
    ::testing::Values(
        Refusal{"NoBoardFile",
                [](MonitorTest&, const std::filesystem::path& dir) {
                    // Removes the board file; the second case instead removes the port backend.
                    std::filesystem::remove(dir / "hmhard.dat");
                },
                "Hardware Monitor Error!\nCan't find 'hmhard.dat' file or file damaged !!"},
        Refusal{"NoMonitorOnTheBus",
                [](MonitorTest&, const std::filesystem::path&) { platform::SetPorts(nullptr); },
                "Hardware Monitor Error!\nHardware Monitor doesn't be initialized by your "
                "BIOS !!"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.name; });

// A refused port access: the errno and lockdown mode injected, the text the box must contain, and
// whether the remedy is offered.
struct PortRefusal {
    const char* name;
    int error;
    const char* lockdown;
    const char* reason;
    bool remedy; // the capability command and the advice to limit who may run it
};

// Cases print by name or command: printed as raw bytes, their padding reads as uninitialised
// memory.
void PrintTo(const PortRefusal& c, std::ostream* out) {
    *out << c.name;
}

class PortAccessRefused : public Startup, public ::testing::WithParamInterface<PortRefusal> {};

TEST_P(PortAccessRefused, SaysWhyAndHowAndStopsBeforeTheBoardFile) {
    const PortRefusal& c = GetParam();
    // Injected before start-up; the Startup fixture clears it afterwards.
    theApp.RefuseStartForPortAccess({c.error, c.lockdown});
    // Emptied so that the final check can show the board file was never loaded.
    BoardConfig = {};
    const StartupSeen seen = RunStartup();
    ASSERT_EQ(seen.boxes.size(), 1u);
    const std::string& text = seen.boxes[0].text;
    // The box text is exactly PortAccessErrorText for the same error and executable path; the
    // checks after it pin its parts.
    EXPECT_EQ(text, PortAccessErrorText({c.error, c.lockdown}, theApp.m_exePath));
    EXPECT_EQ(text.rfind("Hardware Monitor Error!\n", 0), 0u) << text;
    // In these cases the reason is the C library's message for EPERM or ENOSYS, or the lockdown
    // mode in parentheses.
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    const std::string command = "sudo setcap cap_sys_admin,cap_sys_rawio+ep " + theApp.m_exePath;
    // The setcap command, the 0750 advice and the sudo note appear together, and only when remedy
    // is set.
    EXPECT_EQ(text.find(command) != std::string::npos, c.remedy) << text;
    EXPECT_EQ(text.find("0750") != std::string::npos, c.remedy) << text;
    EXPECT_EQ(text.find("root through sudo") != std::string::npos, c.remedy) << text;
    EXPECT_EQ(seen.boxes[0].caption, "Hardware Monitor");
    EXPECT_EQ(seen.boxes[0].type, kStartupErrorFlags);
    EXPECT_EQ(seen.dialogTemplate, 0);
    EXPECT_TRUE(BoardConfig == BoardConfigRecord{}) << "the board file is not even read";
}

INSTANTIATE_TEST_SUITE_P(
    Errors, PortAccessRefused,
    ::testing::Values(
        PortRefusal{"NotPermitted", EPERM, "", "Operation not permitted", true},
        PortRefusal{"NotOffered", ENOSYS, "", "Function not implemented", true},
        // Under lockdown neither root nor a capability helps: the box says so, not how.
        PortRefusal{"LockedDown", EPERM, "integrity", "locked down (integrity)", false}),
    [](const ::testing::TestParamInfo<PortRefusal>& info) { return info.param.name; });

// A system-menu command and whether it must open the About box; 0x0010, 0x0017 and 0x001F all open
// it while 0x0020 does not.
struct AboutCommand {
    fw::UINT command;
    bool opensAbout;
};

void PrintTo(const AboutCommand& c, std::ostream* out) {
    *out << c.command;
}

class AboutBox : public MonitorTest, public ::testing::WithParamInterface<AboutCommand> {};

// While the box is open the monitor keeps polling: a tick runs inside the box's loop,
// updates the display and raises its alarm over the box.
TEST_P(AboutBox, OpensForItsCommandsWithPollingGoingOn) {
    // 30-minute polling keeps real ticks out; the CPU alarm is enabled so the forced tick below
    // can raise one.
    WriteUserSettings({{"PollingInterval", "6"}, {"CpuOverAlarm", "1"}});
    RunDialog([&](CMonitorDlg& dlg) {
        int aboutTemplate = 0;
        bool monitorEnabled = true;
        std::vector<MessageBoxInfo> tickBoxes;
        auto alive = std::make_shared<bool>(true);
        fw::testing::WhenModal([&, alive] {
            fw::CDialog* about = fw::testing::ActiveDialog();
            // The hook also fires for other modal loops and after the test; only a dialog other
            // than the monitor counts.
            if (!*alive || about == &dlg || about == nullptr) {
                return; // no About box opened
            }
            aboutTemplate = about->TemplateId();
            monitorEnabled = dlg.IsWindowEnabled();
            // A reading the test expects to trip the CPU alarm, fed in while the About box is up.
            ports.SetRegister(kCpuTempRegister, RawForCelsius(57));
            // The tick is fired from inside the About box's modal loop.
            tickBoxes = AnswerBoxes([&] { fw::testing::ExpireTimer(&dlg, ID_POLL_TIMER); });
            // Ending the box returns control to OnSysCommand.
            about->EndDialog(fw::IDOK);
        });
        // Called directly, so each command value is tried without a matching menu entry.
        dlg.OnSysCommand(GetParam().command, 0);
        *alive = false;
        if (!GetParam().opensAbout) {
            EXPECT_EQ(aboutTemplate, 0);
            return;
        }
        EXPECT_EQ(aboutTemplate, IDD_ABOUTBOX);
        EXPECT_FALSE(monitorEnabled) << "the About box is modal to the monitor";
        ASSERT_EQ(tickBoxes.size(), 1u);
        EXPECT_EQ(tickBoxes[0].caption, "CPU Tempture Alarm !");
        EXPECT_EQ(tickBoxes[0].owner, &dlg);
        EXPECT_EQ(Text(dlg, IDC_CPU_TEMP), "57");
        // The tick leaves the 30-minute period armed.
        EXPECT_EQ(ArmedPeriod(dlg), 1800000u);
        // Closing the About box enables the monitor again.
        EXPECT_TRUE(dlg.IsWindowEnabled());
    });
}

INSTANTIATE_TEST_SUITE_P(Commands, AboutBox,
                         ::testing::Values(AboutCommand{0x0010, true}, AboutCommand{0x0017, true},
                                           AboutCommand{0x001F, true},
                                           AboutCommand{0x0020, false}));

TEST_F(MonitorTest, AboutEntryOfTheSystemMenuOpensTheBox) {
    RunDialog([&](CMonitorDlg& dlg) {
        int aboutTemplate = 0;
        auto alive = std::make_shared<bool>(true);
        fw::testing::WhenModal([&, alive] {
            // Only a dialog other than the monitor is recorded.
            if (fw::CDialog* about = fw::testing::ActiveDialog(); *alive && about != &dlg) {
                aboutTemplate = about->TemplateId();
                fw::testing::PressKey(about, FL_Escape); // ends it like OK
            }
        });
        // Goes through the system menu itself, unlike the direct OnSysCommand call in AboutBox.
        EXPECT_TRUE(fw::testing::ChooseSystemMenuCommand(&dlg, IDM_ABOUTBOX));
        *alive = false;
        EXPECT_EQ(aboutTemplate, IDD_ABOUTBOX);
        // Once the box ends, the monitor is the active dialog again.
        EXPECT_EQ(fw::testing::ActiveDialog(), &dlg);
    });
}

// F1 reaches the application's Help handler through the monitor dialog; no help file ships,
// and the box names the one it looked for.
TEST_F(MonitorTest, HelpKeyAsksForTheHelpFileNamedAfterTheProgram) {
    RunDialog([&](CMonitorDlg& dlg) {
        // FL_F + 1 is FLTK's F1 key.
        const auto boxes = AnswerBoxes([&] { fw::testing::PressKey(&dlg, FL_F + 1); });
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].text.find(theApp.m_exePath + ".HLP"), std::string::npos)
            << boxes[0].text;
        EXPECT_EQ(ArmedPeriod(dlg), 5000u) << "help leaves polling alone";
    });
}

// A client rectangle and the origin expected for a 32×32 icon.
struct IconCase {
    fw::CRect client;
    int x;
    int y;
};

class MinimisedIcon : public ::testing::TestWithParam<IconCase> {};

TEST_P(MinimisedIcon, IsCentredWithHalvesTruncatedTowardZero) {
    // The cases fit (width − 32 + 1)/2, likewise for height, truncated toward zero and relative to
    // the rectangle's own corner: width 36 gives 5/2 = 2, 30 gives −1/2 = 0, 29 gives −2/2 = −1,
    // height 27 gives −4/2 = −2, and the rectangle at (10, 20) still gives 2, 2.
    const IconPoint origin = CentredIconOrigin(GetParam().client, 32, 32);
    EXPECT_EQ(origin.x, GetParam().x);
    EXPECT_EQ(origin.y, GetParam().y);
}

INSTANTIATE_TEST_SUITE_P(ClientAreas, MinimisedIcon,
                         ::testing::Values(IconCase{{0, 0, 36, 36}, 2, 2},
                                           IconCase{{0, 0, 30, 36}, 0, 2},
                                           IconCase{{0, 0, 29, 36}, -1, 2},
                                           IconCase{{0, 0, 36, 27}, 2, -2},
                                           IconCase{{10, 20, 46, 56}, 2, 2}));

} // namespace
} // namespace uitest
