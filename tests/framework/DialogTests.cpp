// Dialogs built from a template: the controls, their geometry in dialog units, placement,
// and the control operations by identifier.

// The test library first: the toolkit's drawing header brings in X11, whose macros
// (None among them) would break it.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <cmath>

#include "platform/framework/WindowImpl.h"
#include "tests/framework/TestSupport.h"

namespace fwtest {
namespace {

// Rounds to the nearest pixel with lround, so halves go up. Horizontal units are quarters of the
// average character width and vertical ones eighths of the line height. For example, 100 units at
// an average width of 6.5 give 100 * 6.5 / 4 = 162.5, which becomes 163.
int Du(int du, double unit, int divisor) {
    return static_cast<int>(std::lround(du * unit / divisor));
}

TEST(Dialog, ControlsAreDirectChildrenInTemplateOrderAtConvertedPositions) {
    RecordingDialog dlg;
    RunDialog(dlg, [&] {
        double avg = 0;
        int height = 0;
        // These are the base units the framework itself uses; the checks below then measure the
        // same font directly with the toolkit.
        testing::DialogBaseUnits(&dlg, &avg, &height);
        // The dialog font's own metrics, measured independently of the framework.
        fl_font(dlg.Impl()->window->font.face, dlg.Impl()->window->font.size);
        // The average width is the width of the 52 letters divided by 52. The 1e-9 tolerance means
        // the framework has to use this exact, unrounded formula.
        EXPECT_NEAR(avg, fl_width("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52,
                    1e-9);
        EXPECT_EQ(height, fl_height());

        const Fl_Window* window = dlg.Impl()->window;
        const DialogTemplate& t = TestTemplate();
        // The window's size is the template's size converted with the same units as the controls.
        EXPECT_EQ(window->w(), Du(t.w, avg, 4));
        EXPECT_EQ(window->h(), Du(t.h, height, 8));
        EXPECT_STREQ(window->label(), "Framework Test");

        const auto controls = testing::Controls(&dlg);
        ASSERT_EQ(controls.size(), t.controls.size());
        // The counts match only if each control hangs directly on the window, with no group widget
        // in between.
        ASSERT_EQ(window->children(), static_cast<int>(t.controls.size()));
        for (size_t i = 0; i < controls.size(); ++i) {
            const ControlTemplate& row = t.controls[i];
            const auto& c = controls[i];
            SCOPED_TRACE("control " + std::to_string(i));
            EXPECT_EQ(window->child(static_cast<int>(i)), dlg.Impl()->controls[i].widget)
                << "not a direct child in template order";
            EXPECT_EQ(c.id, row.id);
            EXPECT_EQ(c.kind, row.kind);
            EXPECT_EQ(c.x, Du(row.x, avg, 4));
            EXPECT_EQ(c.y, Du(row.y, height, 8));
            if (row.kind == ControlKind::Bitmap || row.kind == ControlKind::Icon) {
                // Pictures take their image's own size.
                EXPECT_EQ(c.w, row.kind == ControlKind::Bitmap ? kTestBitmapW : 32);
                EXPECT_EQ(c.h, row.kind == ControlKind::Bitmap ? kTestBitmapH : 32);
            } else if (row.kind == ControlKind::DropDownList) {
                // The template height includes the opened list; closed it is one line.
                EXPECT_EQ(c.w, Du(row.x + row.w, avg, 4) - c.x);
                // The closed height must lie strictly between one text line and the full template
                // height.
                EXPECT_GT(c.h, height);
                EXPECT_LT(c.h, Du(row.h, height, 8));
            } else {
                // This is the same edge-based conversion, so neighbouring controls that share an
                // edge in dialog units also share it in pixels.
                EXPECT_EQ(c.w, Du(row.x + row.w, avg, 4) - c.x);
                EXPECT_EQ(c.h, Du(row.y + row.h, height, 8) - c.y);
            }
        }
    });
}

TEST(Dialog, TemplateTextsAndInitialisationDataFillTheControls) {
    RecordingDialog dlg;
    RunDialog(dlg, [&] {
        // Template texts come back as stored, with the '&' mnemonic marker left in.
        EXPECT_EQ(dlg.GetDlgItemText(IDC_T_OTHER), "&Other");
        EXPECT_EQ(dlg.GetDlgItemText(IDC_T_LABEL), "&Name:");
        EXPECT_EQ(dlg.GetDlgItemText(IDC_T_SIGNED), "");
        // The two records of the init data, added before anything else, texts untouched.
        EXPECT_EQ(dlg.SendDlgItemMessage(IDC_T_LIST, CB_GETCOUNT), 2);
        // Filling the list from the init data selects nothing, so CB_GETCURSEL reports CB_ERR.
        EXPECT_EQ(dlg.SendDlgItemMessage(IDC_T_LIST, CB_GETCURSEL), CB_ERR);
        dlg.SendDlgItemMessage(IDC_T_LIST, CB_SETCURSEL, 1);
        EXPECT_EQ(dlg.GetDlgItemText(IDC_T_LIST), "a/b & c");
    });
}

TEST(Dialog, ListSelectionOutsideTheEntriesLeavesNone) {
    RecordingDialog dlg;
    RunDialog(dlg, [&] {
        const LPARAM third = reinterpret_cast<LPARAM>("Third");
        // CB_ADDSTRING returns the index of the new entry, which is 2 because the two init records
        // come first.
        EXPECT_EQ(dlg.SendDlgItemMessage(IDC_T_LIST, CB_ADDSTRING, 0, third), 2);
        struct Select {
            WPARAM index;
            LRESULT result;
            LRESULT selection;
        };
        // Each row gives the index sent, CB_SETCURSEL's return value, and the selection read back
        // afterwards. Index 3 is one past the last entry. Because it follows a valid selection of
        // 0, it shows that a bad index clears the old selection rather than keeping it. The -1 and
        // 7 rows do the same.
        const Select cases[] = {
            {2, 2, 2},
            {0, 0, 0},
            {3, CB_ERR, CB_ERR},
            {1, 1, 1},
            {static_cast<WPARAM>(-1), CB_ERR, CB_ERR},
            {7, CB_ERR, CB_ERR},
        };
        for (const Select& s : cases) {
            SCOPED_TRACE("index " + std::to_string(static_cast<intptr_t>(s.index)));
            EXPECT_EQ(dlg.SendDlgItemMessage(IDC_T_LIST, CB_SETCURSEL, s.index), s.result);
            EXPECT_EQ(dlg.SendDlgItemMessage(IDC_T_LIST, CB_GETCURSEL), s.selection);
        }
        // The last row left nothing selected, so the list's text is empty.
        EXPECT_EQ(dlg.GetDlgItemText(IDC_T_LIST), "");
    });
}

TEST(Dialog, NumbersInAndOutOfBoxes) {
    RecordingDialog dlg;
    RunDialog(dlg, [&] {
        // The UINT argument carries the bit pattern of -5. The signed flag decides how it is
        // printed, and unsigned it reads as 2^32 - 5 = 4294967291.
        dlg.SetDlgItemInt(IDC_T_SIGNED, static_cast<UINT>(-5), TRUE);
        EXPECT_EQ(dlg.GetDlgItemText(IDC_T_SIGNED), "-5");
        dlg.SetDlgItemInt(IDC_T_SIGNED, static_cast<UINT>(-5), FALSE);
        EXPECT_EQ(dlg.GetDlgItemText(IDC_T_SIGNED), "4294967291");

        struct Read {
            const char* text;
            UINT value;
            BOOL translated;
        };
        // Leading and trailing blanks are accepted. Trailing letters, empty text and a value
        // beyond 32 bits are refused, and every refusal returns 0.
        const Read reads[] = {
            {"125", 125, TRUE},        {" -7 ", static_cast<UINT>(-7), TRUE},
            {"12abc", 0, FALSE},       {"", 0, FALSE},
            {"99999999999", 0, FALSE},
        };
        for (const Read& r : reads) {
            SCOPED_TRACE(r.text);
            dlg.SetDlgItemText(IDC_T_SIGNED, r.text);
            // Starting at -1 shows that GetDlgItemInt writes the flag in every case, failures
            // included.
            BOOL translated = -1;
            EXPECT_EQ(dlg.GetDlgItemInt(IDC_T_SIGNED, &translated, TRUE), r.value);
            EXPECT_EQ(translated, r.translated);
        }
        // Statics take numbers as well, and unknown identifiers are ignored.
        dlg.SetDlgItemInt(IDC_T_LABEL, 27);
        EXPECT_EQ(dlg.GetDlgItemText(IDC_T_LABEL), "27");
        // 4242 matches no control: setting does nothing, and reading gives empty text and 0.
        dlg.SetDlgItemText(4242, "nowhere");
        EXPECT_EQ(dlg.GetDlgItemText(4242), "");
        EXPECT_EQ(dlg.GetDlgItemInt(4242), 0u);
    });
}

TEST(Dialog, RadioButtonsAreExclusiveWithinTheirGroupOnly) {
    RecordingDialog dlg;
    RunDialog(dlg, [&] {
        // GetCheckedRadioButton returns 0 when no button in the range is checked.
        EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_T_RADIO1, IDC_T_RADIO4), 0);
        testing::Click(&dlg, IDC_T_RADIO2);
        // RADIO3 belongs to another group, so checking it leaves RADIO2 checked.
        testing::Click(&dlg, IDC_T_RADIO3);
        EXPECT_TRUE(dlg.IsDlgButtonChecked(IDC_T_RADIO2));
        EXPECT_TRUE(dlg.IsDlgButtonChecked(IDC_T_RADIO3));
        testing::Click(&dlg, IDC_T_RADIO1);
        EXPECT_TRUE(dlg.IsDlgButtonChecked(IDC_T_RADIO1));
        EXPECT_FALSE(dlg.IsDlgButtonChecked(IDC_T_RADIO2));
        EXPECT_TRUE(dlg.IsDlgButtonChecked(IDC_T_RADIO3)) << "other group untouched";
        // Clicking the checked one keeps it checked.
        testing::Click(&dlg, IDC_T_RADIO1);
        EXPECT_TRUE(dlg.IsDlgButtonChecked(IDC_T_RADIO1));
        EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_T_RADIO1, IDC_T_RADIO2), IDC_T_RADIO1);
        // The keyboard does the same: space on a focused radio button.
        Fl::focus(Widget(&dlg, IDC_T_RADIO2));
        testing::PressKey(&dlg, ' ');
        EXPECT_TRUE(dlg.IsDlgButtonChecked(IDC_T_RADIO2));
        EXPECT_FALSE(dlg.IsDlgButtonChecked(IDC_T_RADIO1));
        // Every click is reported as a command, including the repeat click on the already-checked
        // button and the keyboard press.
        const std::vector<UINT> clicked = {IDC_T_RADIO2, IDC_T_RADIO3, IDC_T_RADIO1, IDC_T_RADIO1,
                                           IDC_T_RADIO2};
        EXPECT_EQ(dlg.commands, clicked);
    });
}

TEST(Dialog, CheckAndRadioOperationsByIdentifier) {
    RecordingDialog dlg;
    RunDialog(dlg, [&] {
        // CheckRadioButton checks the last argument and clears every other button between the
        // first two identifiers.
        dlg.CheckRadioButton(IDC_T_RADIO1, IDC_T_RADIO2, IDC_T_RADIO2);
        EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_T_RADIO1, IDC_T_RADIO2), IDC_T_RADIO2);
        dlg.CheckRadioButton(IDC_T_RADIO1, IDC_T_RADIO2, IDC_T_RADIO1);
        EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_T_RADIO1, IDC_T_RADIO2), IDC_T_RADIO1);
        EXPECT_FALSE(dlg.IsDlgButtonChecked(IDC_T_RADIO2));
        dlg.CheckDlgButton(IDC_T_CHECK, 1);
        EXPECT_NE(dlg.IsDlgButtonChecked(IDC_T_CHECK), 0u);
        // A click on a checked check box clears it again.
        testing::Click(&dlg, IDC_T_CHECK);
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_T_CHECK), 0u);
        dlg.CheckDlgButton(IDC_T_CHECK, 0);
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_T_CHECK), 0u);
    });
}

TEST(Dialog, OpensCentredOnTheWorkAreaAndOwnedDialogsCentreOverTheirOwner) {
    int areaX = 0, areaY = 0, areaW = 0, areaH = 0;
    Fl::screen_work_area(areaX, areaY, areaW, areaH);
    RecordingDialog outer;
    // With a main window set, a dialog created without a parent is owned by it. The pointer is
    // cleared at the end of the test because outer is a local object.
    AfxGetApp()->m_pMainWnd = &outer;
    RunDialog(outer, [&] {
        const CRect r = testing::WindowRect(&outer);
        // The tolerance of 1 allows for integer halving on both sides.
        EXPECT_NEAR((r.left + r.right) / 2, areaX + areaW / 2, 1);
        EXPECT_NEAR((r.top + r.bottom) / 2, areaY + areaH / 2, 1);

        // Move the owner to a corner: the owned dialog follows it, kept on the screen.
        outer.Impl()->window->position(areaX + 10, areaY + 10);
        RecordingDialog inner(IDD_SMALL); // no parent: the main window owns it
        RunDialog(inner, [&] {
            const CRect o = testing::WindowRect(&outer);
            const CRect i = testing::WindowRect(&inner);
            EXPECT_NEAR((i.left + i.right) / 2, (o.left + o.right) / 2, 1);
            EXPECT_NEAR((i.top + i.bottom) / 2, (o.top + o.bottom) / 2, 1);
            // While the owned dialog runs modally its owner is disabled, and it is enabled again
            // once that dialog ends.
            EXPECT_FALSE(outer.IsWindowEnabled());
            EXPECT_TRUE(inner.IsWindowEnabled());
            testing::Click(&outer, IDC_T_OTHER); // the owner takes no input meanwhile
        });
        EXPECT_TRUE(outer.IsWindowEnabled());
        // The click sent to the disabled owner produced no command.
        EXPECT_TRUE(outer.commands.empty());

        // Minimised, the owner no longer decides where the owned dialog goes.
        outer.ShowWindow(SW_MINIMIZE);
        RecordingDialog third(IDD_SMALL);
        RunDialog(third, [&] {
            const CRect i = testing::WindowRect(&third);
            EXPECT_NEAR((i.left + i.right) / 2, areaX + areaW / 2, 1);
        });
    });
    AfxGetApp()->m_pMainWnd = nullptr;
}

TEST(Dialog, MaximisingMovesNoControlAndRestoreBringsTheSizeBack) {
    RecordingDialog dlg;
    RunDialog(dlg, [&] {
        const auto before = testing::Controls(&dlg);
        const CRect normal = testing::WindowRect(&dlg);
        dlg.ShowWindow(SW_MAXIMIZE);
        // Pump lets the maximised size reach the window before it is read back.
        testing::Pump();
        const CRect max = testing::WindowRect(&dlg);
        EXPECT_GT(max.right - max.left, normal.right - normal.left);
        const auto after = testing::Controls(&dlg);
        // Maximising only enlarges the window, and every control keeps its place and size.
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(after[i].x, before[i].x);
            EXPECT_EQ(after[i].y, before[i].y);
            EXPECT_EQ(after[i].w, before[i].w);
            EXPECT_EQ(after[i].h, before[i].h);
        }
        dlg.ShowWindow(SW_RESTORE);
        const CRect restored = testing::WindowRect(&dlg);
        EXPECT_EQ(restored.right - restored.left, normal.right - normal.left);
        EXPECT_EQ(restored.bottom - restored.top, normal.bottom - normal.top);
    });
}

TEST(Dialog, MinimisedPaintingGoesThroughOnPaintWithTheIconCentred) {
    RecordingDialog dlg;
    // This flag makes RecordingDialog draw its icon in OnPaint while iconic. iconX stays at -1000
    // until that drawing happens.
    dlg.paintIconWhenIconic = true;
    RunDialog(dlg, [&] {
        ASSERT_TRUE(PumpUntil([&] { return dlg.paints > 0; })) << "OnPaint draws the dialog";
        EXPECT_FALSE(dlg.IsIconic());
        dlg.ShowWindow(SW_MINIMIZE);
        EXPECT_TRUE(dlg.IsIconic());
        // Without a window manager the window stays mapped and is painted minimised.
        ASSERT_TRUE(PumpUntil([&] { return dlg.iconX != -1000; }));
        CRect client;
        dlg.GetClientRect(&client);
        EXPECT_EQ(client.left, 0);
        EXPECT_EQ(client.right, dlg.Impl()->window->w());
        // The leftover width is halved, rounding up. A client 201 pixels wide gives (201 - 32 + 1)
        // / 2 = 85.
        EXPECT_EQ(dlg.iconX, (client.right - 32 + 1) / 2);
        EXPECT_EQ(dlg.iconY, (client.bottom - 32 + 1) / 2);
        dlg.ShowWindow(SW_RESTORE);
        EXPECT_FALSE(dlg.IsIconic());
    });
}

TEST(Dialog, IconsLoadOnceAndSetIconReturnsThePreviousOne) {
    // A second load of the same identifier returns the same handle, and an unknown identifier
    // returns null.
    EXPECT_EQ(LoadIcon(kTestIconId), LoadIcon(kTestIconId));
    EXPECT_EQ(LoadIcon(12345), nullptr);
    EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
    EXPECT_EQ(GetSystemMetrics(SM_CYICON), 32);
    RecordingDialog dlg;
    RunDialog(dlg, [&] {
        const HICON icon = LoadIcon(kTestIconId);
        // WM_SETICON returns the previous large icon, and there is none yet. SetIcon then hands
        // back the icon just set, while the small slot is separate and still empty.
        EXPECT_EQ(dlg.SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon)), 0);
        EXPECT_EQ(dlg.SetIcon(nullptr, TRUE), icon);
        EXPECT_EQ(dlg.SetIcon(icon, FALSE), nullptr);
        EXPECT_EQ(dlg.OnQueryDragIcon(), nullptr); // the base has no drag icon of its own
    });
}

TEST(Dialog, MissingTemplateFailsAndEndingInInitialisationNeverShows) {
    RecordingDialog missing(4711);
    // No template has identifier 4711, so DoModal fails with -1 without running.
    EXPECT_EQ(missing.DoModal(), -1);

    // This dialog ends inside OnInitDialog, before it is shown. shownDuringInit starts true, so
    // the test also fails if the override never runs.
    class EndsAtOnce : public RecordingDialog {
    public:
        BOOL OnInitDialog() override {
            RecordingDialog::OnInitDialog();
            shownDuringInit = Impl()->window->shown();
            EndDialog(5);
            return TRUE;
        }
        bool shownDuringInit = true;
    } early;
    // DoModal returns the value passed to EndDialog.
    EXPECT_EQ(early.DoModal(), 5);
    EXPECT_FALSE(early.shownDuringInit);
    EXPECT_FALSE(early.IsWindowVisible());
}

} // namespace
} // namespace fwtest
