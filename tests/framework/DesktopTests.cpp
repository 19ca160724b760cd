// What the desktop reads from our windows: the program's window class and icon on every
// window; boxes and owned dialogs transient for their owner, typed as dialogs and fixed in
// size; the main dialog a normal window of fixed size; a box wide enough for its caption.
// Everything is read back from the X server, as a window manager would read it.

// The test library first: the toolkit's drawing header brings in X11, whose macros
// (None among them) would break it.
#include <gtest/gtest.h>

#include "tests/framework/TestSupport.h"
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include "platform/framework/Icons.h"
#include "tests/support/RealInput.h"
#include "tests/support/XInput.h"

namespace fwtest {
namespace {

using Presented = testsupport::Presentation;

Presented Read(unsigned long xid) {
    return testsupport::ReadPresentation(fl_display, xid);
}

// The program's class and icon: named after this test binary, with its lowest-numbered icon.
void ExpectProgramsClassAndIcon(const Presented& p) {
    EXPECT_EQ(p.wmClass.resName, "framework_tests");
    EXPECT_EQ(p.wmClass.resClass, "Framework_tests");
    HICON icon = ApplicationIcon();
    ASSERT_NE(icon, nullptr);
    ASSERT_GE(p.icon.size(), 2u + 32 * 32);
    EXPECT_EQ(p.icon[0], 32u);
    EXPECT_EQ(p.icon[1], 32u);
    // The first pixel, ARGB, as the icon holds it (RGBA bytes).
    const std::vector<uint8_t>& rgba = icon->pixels.pixels;
    const unsigned long argb = (static_cast<unsigned long>(rgba[3]) << 24) |
                               (static_cast<unsigned long>(rgba[0]) << 16) |
                               (static_cast<unsigned long>(rgba[1]) << 8) | rgba[2];
    EXPECT_EQ(p.icon[2] & 0xFFFFFFFFul, argb);
}

// The box open now, once it is on screen.
Presented ReadOpenBox() {
    const unsigned long xid = testing::MessageBoxXid();
    EXPECT_TRUE(testsupport::WaitUntilViewable(xid));
    return Read(xid);
}

TEST(Desktop, TheMainDialogIsANormalWindowOfTheProgramThatKeepsItsSize) {
    RecordingDialog dlg;
    RunDialog(dlg, [&] {
        const unsigned long xid = testing::WindowXid(&dlg);
        ASSERT_TRUE(testsupport::WaitUntilViewable(xid));
        const Presented p = Read(xid);
        ExpectProgramsClassAndIcon(p);
        EXPECT_EQ(p.transientFor, 0u);
        EXPECT_FALSE(p.TypedDialog());
        // Its controls keep the template's places: a larger window would only show empty space.
        EXPECT_TRUE(p.FixedSize());
    });
}

TEST(Desktop, BoxesAndOwnedDialogsBelongToTheirOwnerAndKeepTheirSize) {
    RecordingDialog dlg;
    RunDialog(dlg, [&] {
        const unsigned long dialogXid = testing::WindowXid(&dlg);
        ASSERT_TRUE(testsupport::WaitUntilViewable(dialogXid));

        // A box, and a box over it: both belong to the dialog that owns them.
        std::vector<Presented> boxes;
        testing::WhenModal([&] {
            boxes.push_back(ReadOpenBox());
            testing::WhenModal([&] {
                boxes.push_back(ReadOpenBox());
                testing::PressMessageBoxOk();
            });
            dlg.MessageBox("Please enter an integer.", nullptr, MB_ICONEXCLAMATION | MB_OK);
            testing::PressMessageBoxOk();
        });
        dlg.MessageBox("File erroe! Can't save to file.", "File Access Warning !",
                       MB_ICONEXCLAMATION | MB_OK);
        ASSERT_EQ(boxes.size(), 2u);

        // An owned dialog, as the About box is.
        RecordingDialog owned(IDD_SMALL, &dlg);
        Presented about;
        RunDialog(owned, [&] {
            const unsigned long xid = testing::WindowXid(&owned);
            ASSERT_TRUE(testsupport::WaitUntilViewable(xid));
            about = Read(xid);
        });
        boxes.push_back(about);

        for (const Presented& p : boxes) {
            SCOPED_TRACE(p.width);
            ExpectProgramsClassAndIcon(p);
            EXPECT_EQ(p.transientFor, dialogXid);
            EXPECT_TRUE(p.TypedDialog());
            EXPECT_TRUE(p.FixedSize());
        }
    });
}

// As the start-up error boxes are; another window being open makes it no one's.
TEST(Desktop, ABoxWithoutOwnerIsStillTheProgramsFixedDialog) {
    RecordingDialog dlg;
    RunDialog(dlg, [&] {
        ASSERT_TRUE(testsupport::WaitUntilViewable(testing::WindowXid(&dlg)));
        Presented box;
        testing::WhenModal([&] {
            box = ReadOpenBox();
            testing::PressMessageBoxOk();
        });
        AfxMessageBox(nullptr,
                      "Hardware Monitor Error!\nCan't find 'hmhard.dat' file or file damaged !!",
                      "Hardware Monitor", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
        ExpectProgramsClassAndIcon(box);
        EXPECT_EQ(box.transientFor, 0u);
        EXPECT_TRUE(box.TypedDialog());
        EXPECT_TRUE(box.FixedSize());
    });
}

// A window manager cuts a title that does not fit; a narrow box makes room for its caption.
TEST(Desktop, ANarrowBoxIsWideEnoughForItsCaption) {
    const char* caption = "A caption much longer than the text below it";
    Presented box;
    testing::WhenModal([&] {
        box = ReadOpenBox();
        testing::PressMessageBoxOk();
    });
    AfxMessageBox(nullptr, "Short.", caption, MB_OK);
    fl_font(FL_HELVETICA_BOLD, 14);
    EXPECT_GT(box.width, static_cast<int>(fl_width(caption)) + 40);
}

} // namespace
} // namespace fwtest
