// The program as the desktop sees it, read back from the X server: every window of the
// program's class with the program's icon; the About box, alarm boxes and start-up error
// boxes typed as dialogs and fixed in size, the first two transient for the monitor dialog.
// And the unit buttons answering arrow keys that come through the X server.
#include "tests/ui/MonitorTestSupport.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <filesystem>

#include "tests/support/RealInput.h"
#include "tests/support/XInput.h"

namespace uitest {
namespace {

using testsupport::Presentation;

constexpr size_t kOneIcon = 2 + 32 * 32; // width, height, pixels

Presentation ReadWindow(unsigned long xid) {
    EXPECT_TRUE(testsupport::WaitUntilViewable(xid));
    return testsupport::ReadPresentation(fl_display, xid);
}

// The program's name (this test binary's) and the icon the monitor dialog shows.
void ExpectProgramsWindow(const Presentation& p, const std::vector<unsigned long>& icon) {
    EXPECT_EQ(p.wmClass.resName, "ui_tests");
    EXPECT_EQ(p.wmClass.resClass, "Ui_tests");
    ASSERT_GE(p.icon.size(), kOneIcon);
    ASSERT_GE(icon.size(), kOneIcon);
    EXPECT_TRUE(std::equal(icon.begin(), icon.begin() + kOneIcon, p.icon.begin()))
        << "not the program's icon";
}

class DesktopCitizen : public MonitorTest {
protected:
    void SetUp() override {
        MonitorTest::SetUp();
        fw::AfxOpenDisplay(); // as the program opens it
        if (!testsupport::HasXTest(fl_display)) {
            GTEST_SKIP() << "no XTest on this display";
        }
    }
};

TEST_F(DesktopCitizen, TheDialogItsAboutBoxAndItsAlarmBoxes) {
    WriteUserSettings({{"CpuOverTemp", "0"}, {"CpuOverAlarm", "1"}});
    RunDialog([&](CMonitorDlg& dlg) {
        const unsigned long dialogXid = fw::testing::WindowXid(&dlg);
        const Presentation main = ReadWindow(dialogXid);
        ExpectProgramsWindow(main, main.icon);
        EXPECT_EQ(main.transientFor, 0u);
        EXPECT_FALSE(main.TypedDialog());

        std::vector<Presentation> owned;
        AnswerBoxes([&] { fw::testing::ExpireTimer(&dlg, ID_POLL_TIMER); },
                    [&](const MessageBoxInfo&) {
                        owned.push_back(ReadWindow(fw::testing::MessageBoxXid()));
                    });
        fw::testing::WhenModal([&] {
            fw::CDialog* about = fw::testing::ActiveDialog();
            ASSERT_NE(about, nullptr);
            EXPECT_EQ(about->TemplateId(), IDD_ABOUTBOX);
            owned.push_back(ReadWindow(fw::testing::WindowXid(about)));
            about->EndDialog(fw::IDOK);
        });
        ASSERT_TRUE(fw::testing::ChooseSystemMenuCommand(&dlg, IDM_ABOUTBOX));

        ASSERT_EQ(owned.size(), 2u);
        for (const Presentation& p : owned) {
            SCOPED_TRACE(p.width);
            ExpectProgramsWindow(p, main.icon);
            EXPECT_EQ(p.transientFor, dialogXid);
            EXPECT_TRUE(p.TypedDialog());
            EXPECT_TRUE(p.FixedSize());
        }
    });
}

TEST_F(DesktopCitizen, TheStartUpErrorBox) {
    // The icon the monitor dialog would show, for comparison.
    std::vector<unsigned long> icon;
    RunDialog([&](CMonitorDlg& dlg) { icon = ReadWindow(fw::testing::WindowXid(&dlg)).icon; });

    std::filesystem::remove(Scratch() / "hmhard.dat");
    Presentation box;
    AnswerBoxes([&] { theApp.InitInstance(); },
                [&](const MessageBoxInfo&) { box = ReadWindow(fw::testing::MessageBoxXid()); });
    ExpectProgramsWindow(box, icon);
    EXPECT_EQ(box.transientFor, 0u);
    EXPECT_TRUE(box.TypedDialog());
    EXPECT_TRUE(box.FixedSize());
}

TEST_F(DesktopCitizen, ArrowKeysCheckTheUnitTheyReach) {
    RunDialog([&](CMonitorDlg& dlg) {
        ASSERT_TRUE(testsupport::WaitUntilViewable(fw::testing::WindowXid(&dlg)));
        ASSERT_EQ(dlg.GetCheckedRadioButton(IDC_CELSIUS, IDC_FAHRENHEIT), IDC_CELSIUS);
        dlg.GotoDlgCtrl(IDC_CELSIUS);
        const auto reached = [&](int id) {
            for (int i = 0; i < 100; ++i) {
                if (dlg.GetCheckedRadioButton(IDC_CELSIUS, IDC_FAHRENHEIT) == id &&
                    fw::testing::FocusedControlId(&dlg) == id) {
                    return true;
                }
                Fl::wait(0.01);
            }
            return false;
        };
        testsupport::XPressKey(fl_display, XK_Down);
        EXPECT_TRUE(reached(IDC_FAHRENHEIT));
        testsupport::XPressKey(fl_display, XK_Up);
        EXPECT_TRUE(reached(IDC_CELSIUS));
        testsupport::XPressKey(fl_display, XK_Right);
        EXPECT_TRUE(reached(IDC_FAHRENHEIT));
        EXPECT_EQ(dlg.m_nTempType, 0) << "takes effect only through an Update button";
    });
}

} // namespace
} // namespace uitest
