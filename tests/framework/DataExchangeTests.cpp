// Data exchange: both directions for every kind of binding, and the validation of integer
// boxes with its message, focus and selection, stopping at the first refusal.

// The test library first: the toolkit's drawing header brings in X11, whose macros
// (None among them) would break it.
#include <gtest/gtest.h>

#include "tests/framework/TestSupport.h"
#include <FL/Fl.H>
#include <FL/Fl_Input.H>

namespace fwtest {
namespace {

// While alive, answers the message boxes that open: records each and presses its OK. A
// timeout runs only inside an event loop, so nothing happens unless a box's loop runs.
class BoxCatcher {
public:
    // The timeout is registered with this object's address, and the destructor removes that same
    // function and address pair, so no Fire can run on a catcher that no longer exists.
    BoxCatcher() { Fl::add_timeout(0.0, Fire, this); }
    ~BoxCatcher() { Fl::remove_timeout(Fire, this); }
    // Copies are forbidden because the pending timeout points at this one object.
    BoxCatcher(const BoxCatcher&) = delete;
    BoxCatcher& operator=(const BoxCatcher&) = delete;

    std::vector<testing::MessageBoxInfo> boxes;

private:
    // Each run records at most one open box and presses its OK. It then re-arms itself every 0.01
    // s, so a box that opens later in the same loop is caught too.
    static void Fire(void* data) {
        auto* self = static_cast<BoxCatcher*>(data);
        testing::MessageBoxInfo info;
        if (testing::FindOpenMessageBox(&info)) {
            self->boxes.push_back(info);
            testing::PressMessageBoxOk();
        }
        Fl::repeat_timeout(0.01, Fire, data);
    }
};

// A refused box must get the focus back with its whole text selected. Position and mark can be in
// either order, so min and max are compared with 0 and the text length: "12abc" selected from 5
// back to 0 passes.
void ExpectSelectedWhole(CWnd* wnd, int id) {
    const auto* edit = static_cast<const Fl_Input*>(Widget(wnd, id));
    EXPECT_EQ(testing::FocusedControlId(wnd), id);
    EXPECT_EQ(std::min(edit->position(), edit->mark()), 0);
    EXPECT_EQ(std::max(edit->position(), edit->mark()), edit->size());
}

// m_nRadio 1 checks the second button, and CB_GETCURSEL 1 is the list's second entry. Typing " 17
// " and "+8" shows that surrounding blanks and a plus sign are accepted on the way back.
TEST(DataExchange, TowardsTheControlsAndBack) {
    RecordingDialog dlg;
    dlg.exchange = true;
    dlg.m_nSigned = -42;
    dlg.m_strName = "Tom";
    dlg.m_nUnsigned = 4000000000u;
    dlg.m_nRadio = 1;
    dlg.m_bCheck = TRUE;
    dlg.m_strList = "a/b"; // selects the entry that starts with it
    RunDialog(dlg, [&] {
        EXPECT_EQ(dlg.GetDlgItemText(IDC_T_SIGNED), "-42");
        EXPECT_EQ(dlg.GetDlgItemText(IDC_T_NAME), "Tom");
        EXPECT_EQ(dlg.GetDlgItemText(IDC_T_UNSIGNED), "4000000000");
        EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_T_RADIO1, IDC_T_RADIO2), IDC_T_RADIO2);
        EXPECT_NE(dlg.IsDlgButtonChecked(IDC_T_CHECK), 0u);
        EXPECT_EQ(dlg.SendDlgItemMessage(IDC_T_LIST, CB_GETCURSEL), 1);

        testing::TypeText(&dlg, IDC_T_SIGNED, " 17 ");
        testing::TypeText(&dlg, IDC_T_NAME, "Jerry");
        testing::TypeText(&dlg, IDC_T_UNSIGNED, "+8");
        testing::Click(&dlg, IDC_T_RADIO1);
        testing::Click(&dlg, IDC_T_CHECK);
        testing::SelectListItem(&dlg, IDC_T_LIST, 0);
        EXPECT_TRUE(dlg.UpdateData(TRUE));
        EXPECT_EQ(dlg.m_nSigned, 17);
        EXPECT_EQ(dlg.m_strName, "Jerry");
        EXPECT_EQ(dlg.m_nUnsigned, 8u);
        EXPECT_EQ(dlg.m_nRadio, 0);
        EXPECT_EQ(dlg.m_bCheck, FALSE);
        EXPECT_EQ(dlg.m_strList, "First");

        // Nothing checked and nothing selected read as -1 and an empty text.
        dlg.CheckRadioButton(IDC_T_RADIO1, IDC_T_RADIO2, 0);
        // CB_SETCURSEL with -1 clears the selection; the cast is needed because WPARAM is
        // unsigned.
        dlg.SendDlgItemMessage(IDC_T_LIST, CB_SETCURSEL, static_cast<WPARAM>(-1));
        EXPECT_TRUE(dlg.UpdateData(TRUE));
        EXPECT_EQ(dlg.m_nRadio, -1);
        EXPECT_EQ(dlg.m_strList, "");
    });
}

TEST(DataExchange, IntegerBoxesAcceptOrRefuseWithTheirMessage) {
    struct Case {
        int box;
        const char* text;
        bool accepted;
    };
    // "+0" and "-0" are refused while "0" and "+7" are accepted. "2147483648" is one past the
    // largest int, and "4294967296" is one past the largest unsigned 32-bit value.
    const Case cases[] = {
        {IDC_T_SIGNED, "0", true},
        {IDC_T_SIGNED, "  -12\t", true},
        {IDC_T_SIGNED, "+7", true},
        {IDC_T_SIGNED, "12abc", false},
        {IDC_T_SIGNED, "+0", false},
        {IDC_T_SIGNED, "-0", false},
        {IDC_T_SIGNED, "", false},
        {IDC_T_SIGNED, "abc", false},
        {IDC_T_SIGNED, "2147483648", false},
        {IDC_T_UNSIGNED, "125", true},
        {IDC_T_UNSIGNED, " 0 ", true},
        {IDC_T_UNSIGNED, "-5", false},
        {IDC_T_UNSIGNED, "+0", false},
        {IDC_T_UNSIGNED, "", false},
        {IDC_T_UNSIGNED, "4294967296", false},
    };
    RecordingDialog dlg;
    dlg.exchange = true;
    RunDialog(dlg, [&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string("box ") + std::to_string(c.box) + " text \"" + c.text + "\"");
            // Both boxes are reset to a valid "1" first, so only the case's own box can refuse.
            // Otherwise a refused text left by the previous case would fail the exchange first.
            testing::TypeText(&dlg, IDC_T_SIGNED, "1");
            testing::TypeText(&dlg, IDC_T_UNSIGNED, "1");
            testing::TypeText(&dlg, c.box, c.text);
            // Focus is moved away, so ExpectSelectedWhole proves that the refusal itself put the
            // focus back on the box.
            dlg.GotoDlgCtrl(IDC_T_APPLY);
            // The catcher is created after the typing and just before the exchange, so it sees
            // only this case's box. It is destroyed at the end of each iteration.
            BoxCatcher catcher;
            const BOOL ok = dlg.UpdateData(TRUE);
            EXPECT_EQ(ok != FALSE, c.accepted);
            // ASSERT ends the case when the count is wrong, before boxes[0] could be read from an
            // empty vector.
            ASSERT_EQ(catcher.boxes.size(), c.accepted ? 0u : 1u);
            if (c.accepted) {
                continue;
            }
            const testing::MessageBoxInfo& box = catcher.boxes[0];
            EXPECT_EQ(box.text, c.box == IDC_T_SIGNED ? "Please enter an integer."
                                                      : "Please enter a positive integer.");
            EXPECT_EQ(box.caption, AfxGetApp()->m_appName);
            EXPECT_EQ(box.caption, "framework_tests");
            EXPECT_EQ(box.type, MB_OK | MB_ICONEXCLAMATION);
            EXPECT_EQ(box.owner, &dlg);
            ExpectSelectedWhole(&dlg, c.box);
            EXPECT_EQ(dlg.GetDlgItemText(c.box), c.text) << "the text stays for correcting";
        }
    });
}

// The signed binding is exchanged before name and unsigned. Its refusal leaves the other two
// members at their old values, even though the unsigned text "-1" would also be refused.
TEST(DataExchange, ExchangeStopsAtTheFirstRefusal) {
    RecordingDialog dlg;
    dlg.exchange = true;
    dlg.m_strName = "before";
    dlg.m_nUnsigned = 99;
    RunDialog(dlg, [&] {
        testing::TypeText(&dlg, IDC_T_SIGNED, "x1");
        testing::TypeText(&dlg, IDC_T_NAME, "after");
        testing::TypeText(&dlg, IDC_T_UNSIGNED, "-1");
        BoxCatcher catcher;
        EXPECT_FALSE(dlg.UpdateData(TRUE));
        ASSERT_EQ(catcher.boxes.size(), 1u) << "only the first refusal speaks";
        EXPECT_EQ(catcher.boxes[0].text, "Please enter an integer.");
        EXPECT_EQ(dlg.m_strName, "before") << "bindings after the refusal are not exchanged";
        EXPECT_EQ(dlg.m_nUnsigned, 99u);
        ExpectSelectedWhole(&dlg, IDC_T_SIGNED);
    });
}

TEST(DataExchange, OkEndsTheDialogOnlyWhenEverythingIsAccepted) {
    class OkDialog : public RecordingDialog {
    public:
        OkDialog() : RecordingDialog(IDD_TEST) { exchange = true; }
    } dlg;
    // RunDialog returns the code the dialog ended with. The first IDOK is refused and opens one
    // box; the second, with valid texts, ends the loop with IDOK after the values are stored.
    const intptr_t result = RunDialog(dlg, [&] {
        testing::TypeText(&dlg, IDC_T_SIGNED, "oops");
        BoxCatcher catcher;
        dlg.OnCommand(IDOK);
        EXPECT_EQ(catcher.boxes.size(), 1u);
        EXPECT_EQ(testing::ActiveDialog(), &dlg) << "refused: the dialog stays open";
        testing::TypeText(&dlg, IDC_T_SIGNED, "3");
        testing::TypeText(&dlg, IDC_T_UNSIGNED, "4");
        dlg.OnCommand(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.m_nSigned, 3);
    EXPECT_EQ(dlg.m_nUnsigned, 4u);
}

} // namespace
} // namespace fwtest
