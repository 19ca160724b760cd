// The framework's own message box: what it shows, how it is dismissed, and that its owner
// takes no input while it is open.

// The test library first: the toolkit's drawing header brings in X11, whose macros
// (None among them) would break it.
#include <gtest/gtest.h>

#include "tests/framework/TestSupport.h"
#include <FL/Fl.H>
#include <FL/Fl_Window.H>

namespace fwtest {
namespace {

TEST(MessageBox, ShowsTextCaptionAndIconAndIsModalOverItsOwner) {
    RecordingDialog dlg;
    RunDialog(dlg, [&] {
        // Focus is put on a known control first, so the last check can prove that closing the box
        // gives focus back to it.
        dlg.GotoDlgCtrl(IDC_T_NAME);
        const char* text = "          2.5v is too higher !!          \n\n";
        bool checked = false;
        // WhenModal registers a callback that runs once the next modal window is open, so it must
        // be set up before the blocking MessageBox call below; that call returns only after the
        // callback presses OK.
        testing::WhenModal([&] {
            testing::MessageBoxInfo box;
            ASSERT_TRUE(testing::FindOpenMessageBox(&box));
            EXPECT_EQ(box.text, text);
            EXPECT_EQ(box.caption, "Voltage Alarm !");
            EXPECT_EQ(box.type, 0x10030u);
            EXPECT_EQ(box.owner, &dlg);
            ASSERT_NE(Fl::modal(), nullptr);
            EXPECT_STREQ(Fl::modal()->label(), "Voltage Alarm !");
            EXPECT_FALSE(dlg.IsWindowEnabled());
            // Centred over the owner.
            const CRect o = testing::WindowRect(&dlg);
            const Fl_Window* w = Fl::modal();
            // A tolerance of 1 allows for integer halving, for example a width of 301 giving 150
            // on one side and 150.5 on the other.
            EXPECT_NEAR(w->x() + w->w() / 2, (o.left + o.right) / 2, 1);
            EXPECT_NEAR(w->y() + w->h() / 2, (o.top + o.bottom) / 2, 1);
            // Clicks and keys aimed at the owner do nothing.
            testing::Click(&dlg, IDC_T_OTHER);
            // The owner is disabled while the box is open, so the click must leave no command
            // behind.
            EXPECT_TRUE(dlg.commands.empty());
            // This is set only after every check above has passed, so the check after MessageBox
            // returns shows the callback reached its end.
            checked = true;
            testing::PressMessageBoxOk();
        });
        EXPECT_EQ(dlg.MessageBox(text, "Voltage Alarm !", MB_SETFOREGROUND | MB_ICONEXCLAMATION),
                  IDOK);
        EXPECT_TRUE(checked);
        // Passing null asks only whether a box is open, without reading its details.
        EXPECT_FALSE(testing::FindOpenMessageBox(nullptr));
        EXPECT_TRUE(dlg.IsWindowEnabled());
        EXPECT_EQ(testing::FocusedControlId(&dlg), IDC_T_NAME) << "focus comes back";
    });
}

TEST(MessageBox, EnterEscapeAndTheCloseBoxPressOk) {
    struct Way {
        const char* name;
        int key;
    };
    const Way ways[] = {
        {"Enter", FL_Enter}, {"Esc", FL_Escape}, {"space on OK", ' '}, {"close box", 0}};
    RecordingDialog dlg;
    RunDialog(dlg, [&] {
        // A fresh WhenModal callback is registered for each way, because each MessageBox call
        // opens a new modal box.
        for (const Way& way : ways) {
            SCOPED_TRACE(way.name);
            testing::WhenModal([&] {
                // A key of 0 marks the close box: FL_CLOSE is sent straight to the modal window,
                // and e_number is set first so that handlers reading the current event see
                // FL_CLOSE.
                if (way.key != 0) {
                    testing::PressKey(&dlg, way.key);
                } else {
                    Fl::e_number = FL_CLOSE;
                    Fl::handle(FL_CLOSE, Fl::modal());
                }
            });
            EXPECT_EQ(dlg.MessageBox("Press me", "Box", MB_OK), IDOK);
            EXPECT_TRUE(dlg.commands.empty()) << "the key did not reach the dialog";
            // No cancel shows that Esc closed the box and did not also cancel the dialog
            // underneath.
            EXPECT_EQ(dlg.cancels, 0);
        }
    });
}

// There is no RunDialog here: the box is opened straight from the test, with no dialog as its
// owner.
TEST(MessageBox, WithoutOwnerOrCaption) {
    bool seen = false;
    testing::WhenModal([&] {
        testing::MessageBoxInfo box;
        ASSERT_TRUE(testing::FindOpenMessageBox(&box));
        EXPECT_EQ(box.owner, nullptr);
        // A null caption is replaced by the application object's name, and that object is named
        // after the test binary.
        EXPECT_EQ(box.caption, "framework_tests") << "the application's name";
        EXPECT_EQ(box.text,
                  "Hardware Monitor Error!\nCan't find 'hmhard.dat' file or file damaged !!");
        EXPECT_EQ(box.type, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
        seen = true;
        testing::PressMessageBoxOk();
    });
    EXPECT_EQ(
        AfxMessageBox(nullptr,
                      "Hardware Monitor Error!\nCan't find 'hmhard.dat' file or file damaged !!",
                      nullptr, MB_OK | MB_ICONERROR | MB_SETFOREGROUND),
        IDOK);
    EXPECT_TRUE(seen);
    // The call returns false when no box is open, so it doubles as the final check.
    EXPECT_FALSE(testing::PressMessageBoxOk()) << "nothing left open";
}

} // namespace
} // namespace fwtest
