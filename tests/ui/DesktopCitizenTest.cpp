// The program as the desktop sees it, read back from the X server: every window of the
// program's class with the program's icon; the About box, alarm boxes and start-up error
// boxes typed as dialogs and fixed in size, the first two transient for the monitor dialog.
// And the unit buttons answering arrow keys that come through the X server.
#include "tests/ui/MonitorTestSupport.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "platform/framework/Icons.h"
#include "tests/support/RealInput.h"
#include "tests/support/XInput.h"
#include "ui/res/WindowIcons.h"

namespace uitest {
namespace {

using testsupport::Presentation;

Presentation ReadWindow(unsigned long xid) {
    EXPECT_TRUE(testsupport::WaitUntilViewable(xid));
    return testsupport::ReadPresentation(fl_display, xid);
}

// _NET_WM_ICON holds the menu icons of 16, 32 and 48 pixels, each once, pixel for pixel
// (ARGB in the property, RGBA in the tables); the 32-pixel one is the program's icon itself.
void ExpectTheMenuIcons(const std::vector<unsigned long>& property) {
    const struct {
        int size;
        const std::uint8_t* rgba;
    } expected[] = {{16, res::kWindowIcon16}, {32, res::kWindowIcon32}, {48, res::kWindowIcon48}};
    size_t at = 0;
    for (const auto& image : expected) {
        SCOPED_TRACE(image.size);
        const size_t pixels = static_cast<size_t>(image.size) * image.size;
        ASSERT_GE(property.size(), at + 2 + pixels);
        EXPECT_EQ(property[at], static_cast<unsigned long>(image.size));
        EXPECT_EQ(property[at + 1], static_cast<unsigned long>(image.size));
        size_t differing = 0;
        for (size_t i = 0; i < pixels; ++i) {
            const std::uint8_t* px = image.rgba + 4 * i;
            const unsigned long argb = static_cast<unsigned long>(px[3]) << 24 |
                                       static_cast<unsigned long>(px[0]) << 16 |
                                       static_cast<unsigned long>(px[1]) << 8 | px[2];
            differing += (property[at + 2 + i] & 0xFFFFFFFFul) != argb;
        }
        EXPECT_EQ(differing, 0u);
        at += 2 + pixels;
    }
    EXPECT_EQ(at, property.size()) << "more pictures than the three";
    const fw::HICON icon = fw::ApplicationIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(
        std::equal(icon->pixels.pixels.begin(), icon->pixels.pixels.end(), res::kWindowIcon32))
        << "the 32-pixel picture is the icon";
}

// The program's name (this test binary's) and the icon the monitor dialog shows.
void ExpectProgramsWindow(const Presentation& p, const std::vector<unsigned long>& icon) {
    EXPECT_EQ(p.wmClass.resName, "ui_tests");
    EXPECT_EQ(p.wmClass.resClass, "Ui_tests");
    EXPECT_EQ(p.icon, icon) << "not the program's icon";
    ExpectTheMenuIcons(p.icon);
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

// A checked unit button keeps its dot while the mouse holds it down, as it stays checked
// when released: pressed, drawn and read back through the X server.
TEST_F(DesktopCitizen, AHeldDownCheckedUnitKeepsItsDot) {
    RunDialog([&](CMonitorDlg& dlg) {
        const unsigned long xid = fw::testing::WindowXid(&dlg);
        ASSERT_TRUE(testsupport::WaitUntilViewable(xid));
        ASSERT_EQ(dlg.GetCheckedRadioButton(IDC_CELSIUS, IDC_FAHRENHEIT), IDC_CELSIUS);
        fw::testing::ControlInfo celsius{};
        for (const auto& c : fw::testing::Controls(&dlg)) {
            if (c.id == IDC_CELSIUS) {
                celsius = c;
            }
        }
        // The middle of the round indicator at the button's left, where the dot is.
        const int dotX = celsius.x + 1 + (celsius.h - 2) / 2;
        const int dotY = celsius.y + celsius.h / 2;
        const auto dark = [&] {
            fw::testing::Pump(0.05);
            XImage* image = XGetImage(fl_display, xid, dotX, dotY, 1, 1, AllPlanes, ZPixmap);
            if (image == nullptr) {
                return false;
            }
            const unsigned long p = XGetPixel(image, 0, 0);
            XDestroyImage(image);
            return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 96;
        };
        EXPECT_TRUE(dark()) << "checked: a dot";
        const fw::CRect client = fw::testing::WindowRect(&dlg);
        testsupport::XMovePointer(fl_display, client.left + dotX, client.top + dotY);
        testsupport::XButton(fl_display, 1, true);
        EXPECT_TRUE(dark()) << "held down: still a dot";
        testsupport::XButton(fl_display, 1, false);
        EXPECT_TRUE(dark()) << "released: a dot";
        EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_CELSIUS, IDC_FAHRENHEIT), IDC_CELSIUS);
    });
}

} // namespace
} // namespace uitest
