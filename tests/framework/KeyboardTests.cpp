// The keyboard as the dialog manager handled it: Tab order, Enter, Esc, Alt+F4, the close
// box, mnemonics. Keys go through the toolkit's dispatch (and once through the X server).

// The test library first: the toolkit's drawing header brings in X11, whose macros
// (None among them) would break it.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Input.H>
#include <FL/x.H>
#include <X11/extensions/XTest.h>

#include "tests/framework/TestSupport.h"

namespace fwtest {
namespace {

TEST(Keyboard, FocusStartsOnTheFirstTabStopAndTabWrapsBothWays) {
    RecordingDialog dlg;
    RunDialog(dlg, [&] {
        EXPECT_EQ(testing::FocusedControlId(&dlg), kTestTabOrder.front());
        std::vector<int> forward;
        for (size_t i = 0; i < kTestTabOrder.size(); ++i) {
            testing::PressKey(&dlg, FL_Tab);
            forward.push_back(testing::FocusedControlId(&dlg));
        }
        std::vector<int> expected(kTestTabOrder.begin() + 1, kTestTabOrder.end());
        expected.push_back(kTestTabOrder.front()); // wraps past the last stop
        EXPECT_EQ(forward, expected);

        testing::PressKey(&dlg, FL_Tab, FL_SHIFT);
        EXPECT_EQ(testing::FocusedControlId(&dlg), kTestTabOrder.back());
    });
}

TEST(Keyboard, EnterActivatesTheFocusedPushButtonElseTheDefaultOne) {
    RecordingDialog dlg;
    const intptr_t result = RunDialog(dlg, [&] {
        struct Press {
            int focus;
            UINT command;
        };
        const Press presses[] = {
            {IDC_T_SIGNED, IDC_T_APPLY}, // an edit box: the default button
            {IDC_T_OTHER, IDC_T_OTHER},  // a push button: that button
            {IDC_T_CHECK, IDC_T_APPLY},
            {IDC_T_LIST, IDC_T_APPLY},
        };
        for (const Press& p : presses) {
            SCOPED_TRACE(p.focus);
            dlg.GotoDlgCtrl(p.focus);
            dlg.commands.clear();
            testing::PressKey(&dlg, FL_Enter);
            EXPECT_EQ(dlg.commands, std::vector<UINT>{p.command});
        }
        EXPECT_EQ(testing::ActiveDialog(), &dlg) << "Enter never closes the dialog";
    });
    EXPECT_EQ(result, kEndedByTest);
}

TEST(Keyboard, EscapeReachesOnCancel) {
    RecordingDialog dlg;
    const intptr_t result = RunDialog(dlg, [&] { testing::PressKey(&dlg, FL_Escape); });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dlg.cancels, 1);
    EXPECT_EQ(dlg.commands, std::vector<UINT>{IDCANCEL});
    EXPECT_TRUE(dlg.sysCommands.empty());
}

TEST(Keyboard, CloseBoxAndAltF4GoThroughTheCloseSystemCommandToOnCancel) {
    for (bool closeBox : {true, false}) {
        SCOPED_TRACE(closeBox ? "close box" : "Alt+F4");
        RecordingDialog dlg;
        const intptr_t result = RunDialog(dlg, [&] {
            PumpUntil([&] { return dlg.paints > 0; }); // mapped, so the X server routes it
            if (closeBox) {
                EXPECT_TRUE(testing::PressCloseBox(&dlg));
                PumpUntil([&] { return dlg.cancels > 0; });
            } else {
                testing::PressKey(&dlg, FL_F + 4, FL_ALT);
            }
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(dlg.sysCommands, std::vector<UINT>{SC_CLOSE});
        EXPECT_EQ(dlg.cancels, 1);
    }
}

TEST(Keyboard, MnemonicsPressButtonsAndLabelsFocusTheNextStop) {
    RecordingDialog dlg;
    RunDialog(dlg, [&] {
        testing::PressKey(&dlg, 'o', FL_ALT);
        EXPECT_EQ(dlg.commands, std::vector<UINT>{IDC_T_OTHER});

        testing::PressKey(&dlg, 'c', FL_ALT);
        EXPECT_NE(dlg.IsDlgButtonChecked(IDC_T_CHECK), 0u);

        testing::PressKey(&dlg, 'n', FL_ALT); // "&Name:" belongs to the box after it
        EXPECT_EQ(testing::FocusedControlId(&dlg), IDC_T_NAME);

        // In an edit box a plain letter is typing, not a mnemonic.
        dlg.commands.clear();
        testing::PressKey(&dlg, 'o');
        EXPECT_EQ(dlg.GetDlgItemText(IDC_T_NAME), "o");
        EXPECT_TRUE(dlg.commands.empty());

        // On a button the plain letter works as well.
        dlg.GotoDlgCtrl(IDC_T_APPLY);
        testing::PressKey(&dlg, 'o');
        EXPECT_EQ(dlg.commands, std::vector<UINT>{IDC_T_OTHER});
    });
}

TEST(Keyboard, UpAndDownStepThroughAClosedList) {
    RecordingDialog dlg;
    RunDialog(dlg, [&] {
        dlg.GotoDlgCtrl(IDC_T_LIST);
        testing::PressKey(&dlg, FL_Down);
        EXPECT_EQ(dlg.SendDlgItemMessage(IDC_T_LIST, CB_GETCURSEL), 0);
        testing::PressKey(&dlg, FL_Down);
        testing::PressKey(&dlg, FL_Down); // stays on the last entry
        EXPECT_EQ(dlg.SendDlgItemMessage(IDC_T_LIST, CB_GETCURSEL), 1);
        testing::PressKey(&dlg, FL_Up);
        EXPECT_EQ(dlg.SendDlgItemMessage(IDC_T_LIST, CB_GETCURSEL), 0);
        EXPECT_EQ(testing::FocusedControlId(&dlg), IDC_T_LIST);
    });
}

// Arrows in a group of automatic radio buttons check the button they reach, with its click
// reported, and wrap within the group; the next group is left alone.
TEST(Keyboard, ArrowsInARadioGroupCheckTheButtonTheyReach) {
    RecordingDialog dlg;
    RunDialog(dlg, [&] {
        dlg.CheckRadioButton(IDC_T_RADIO3, IDC_T_RADIO4, IDC_T_RADIO4);
        dlg.GotoDlgCtrl(IDC_T_RADIO1);
        struct Step {
            int key;
            int reached;
        };
        const Step steps[] = {{FL_Down, IDC_T_RADIO2},
                              {FL_Right, IDC_T_RADIO1}, // wraps to the group's first
                              {FL_Left, IDC_T_RADIO2},  // and back to its last
                              {FL_Up, IDC_T_RADIO1}};
        for (const Step& step : steps) {
            SCOPED_TRACE(step.key);
            dlg.commands.clear();
            testing::PressKey(&dlg, step.key);
            EXPECT_EQ(testing::FocusedControlId(&dlg), step.reached);
            EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_T_RADIO1, IDC_T_RADIO2), step.reached);
            EXPECT_EQ(dlg.commands, std::vector<UINT>{static_cast<UINT>(step.reached)});
        }
        EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_T_RADIO3, IDC_T_RADIO4), IDC_T_RADIO4);
    });
}

// The whole road of a real key: X server, the window's keyboard focus, the toolkit.
TEST(Keyboard, KeysFromTheXServerReachTheFocusedControl) {
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(fl_display, &event, &error, &major, &minor)) {
        GTEST_SKIP() << "no XTest on this display";
    }
    RecordingDialog dlg;
    RunDialog(dlg, [&] {
        ASSERT_TRUE(PumpUntil([&] { return dlg.paints > 0; }));
        const KeyCode tab = XKeysymToKeycode(fl_display, XK_Tab);
        const KeyCode five = XKeysymToKeycode(fl_display, XK_5);
        for (KeyCode key : {five, tab}) {
            XTestFakeKeyEvent(fl_display, key, True, CurrentTime);
            XTestFakeKeyEvent(fl_display, key, False, CurrentTime);
        }
        XSync(fl_display, False);
        EXPECT_TRUE(PumpUntil([&] { return testing::FocusedControlId(&dlg) == IDC_T_NAME; }));
        EXPECT_EQ(dlg.GetDlgItemText(IDC_T_SIGNED), "5");
    });
}

} // namespace
} // namespace fwtest
