// A box that a timer raises while something else holds the input: a popup menu (the system
// menu, an open drop-down list) or another of our boxes. The box must take the user's answer
// and the timer must go on. Input comes through the X server, as a user's would.

// The test library first: the toolkit's drawing header brings in X11, whose macros
// (None among them) would break it.
#include <gtest/gtest.h>

#include "tests/framework/TestSupport.h"
#include <FL/Fl.H>
#include <FL/x.H>

#include <algorithm>

#include "tests/support/XInput.h"

namespace fwtest {
namespace {

constexpr UINT_PTR kPollTimer = 1999;
constexpr UINT kIdlePeriodMs = 60000; // no tick unless a test asks for one

enum class Answer { kReturn, kEscape, kClickOk };

struct AnswerCase {
    const char* name;
    Answer answer;
};

const AnswerCase kAnswers[] = {
    {"Return", Answer::kReturn}, {"Esc", Answer::kEscape}, {"click on OK", Answer::kClickOk}};

void PrintTo(const AnswerCase& c, std::ostream* out) {
    *out << c.name;
}

// Mapped, so the X server routes input to it.
bool Viewable(unsigned long xid) {
    XWindowAttributes attributes;
    return xid != 0 && XGetWindowAttributes(fl_display, xid, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

// Answers the innermost open box as a user would; true once it has closed.
bool AnswerInnermostBox(Answer answer) {
    const unsigned long box = testing::MessageBoxXid();
    if (!PumpUntil([&] { return Viewable(box); })) {
        return false;
    }
    testing::Pump(0.02); // drawn, and given the keyboard
    switch (answer) {
    case Answer::kReturn:
        testsupport::XPressKey(fl_display, XK_Return);
        break;
    case Answer::kEscape:
        testsupport::XPressKey(fl_display, XK_Escape);
        break;
    case Answer::kClickOk: {
        const CRect ok = testing::MessageBoxOkRect();
        testsupport::XClickAt(fl_display, (ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
        break;
    }
    }
    return PumpUntil([&] { return testing::MessageBoxXid() != box; });
}

// A dialog whose poll timer raises an alarm box, as the monitor's tick does: the timer is
// stopped for the tick and armed again at its end.
class AlarmingDialog : public RecordingDialog {
public:
    void OnTimer(UINT_PTR id) override {
        RecordingDialog::OnTimer(id);
        KillTimer(id);
        if (raiseBox) {
            raiseBox = false;
            testing::WhenModal([this] {
                answered = AnswerInnermostBox(answer);
                if (!answered) {
                    testing::PressMessageBoxOk(); // leave nothing open for the next test
                }
            });
            MessageBox("CPU temperture is higher than Over-Heat temperture",
                       "CPU Tempture Alarm !", MB_SETFOREGROUND | MB_ICONEXCLAMATION | MB_OK);
        }
        SetTimer(id, nextPeriodMs);
    }

    Answer answer = Answer::kReturn;
    bool raiseBox = true;
    bool answered = false;
    UINT nextPeriodMs = kIdlePeriodMs;
};

// Arms the poll timer to fire soon once a popup holds the input, so the tick comes inside
// the popup's own event loop.
AlarmingDialog* g_tickWhenGrabbed = nullptr;
void TickWhenGrabbed(void*) {
    if (Fl::grab() == nullptr) {
        Fl::repeat_timeout(0.01, TickWhenGrabbed);
        return;
    }
    g_tickWhenGrabbed->SetTimer(kPollTimer, 20);
}

// After the box: the popup has gone without choosing anything, and the timer ticks on.
void ExpectPollingGoesOn(AlarmingDialog& dlg) {
    EXPECT_TRUE(PumpUntil([] { return Fl::grab() == nullptr; })) << "the popup still holds input";
    EXPECT_TRUE(dlg.sysCommands.empty()) << "nothing was chosen from the popup";
    EXPECT_EQ(testing::ActiveDialog(), &dlg);
    const size_t ticks = dlg.timerIds.size();
    dlg.nextPeriodMs = 20;
    dlg.SetTimer(kPollTimer, 20);
    EXPECT_TRUE(PumpUntil([&] { return dlg.timerIds.size() >= ticks + 2; }));
    dlg.KillTimer(kPollTimer);
}

class BoxUnderPopup : public ::testing::TestWithParam<AnswerCase> {
protected:
    void SetUp() override {
        if (!testsupport::HasXTest(fl_display)) {
            GTEST_SKIP() << "no XTest on this display";
        }
    }

    // Runs the dialog, opens a popup with a real click at (x, y) of its client area and
    // answers the box that the tick raises inside the popup's loop.
    void Run(const std::function<void(AlarmingDialog&, int* x, int* y, unsigned* button)>& where) {
        AlarmingDialog dlg;
        dlg.answer = GetParam().answer;
        RunDialog(dlg, [&] {
            dlg.SetTimer(kPollTimer, kIdlePeriodMs);
            ASSERT_TRUE(PumpUntil([&] { return Viewable(testing::WindowXid(&dlg)); }));
            testing::Pump(0.02);
            int x = 0;
            int y = 0;
            unsigned button = 1;
            where(dlg, &x, &y, &button);
            g_tickWhenGrabbed = &dlg;
            Fl::add_timeout(0.01, TickWhenGrabbed);
            const CRect client = testing::WindowRect(&dlg);
            testsupport::XClickAt(fl_display, client.left + x, client.top + y, button);
            const bool ticked = PumpUntil([&] { return !dlg.timerIds.empty(); });
            Fl::remove_timeout(TickWhenGrabbed);
            ASSERT_TRUE(ticked) << "the popup never opened";
            EXPECT_TRUE(dlg.answered) << "the box did not take the answer";
            ExpectPollingGoesOn(dlg);
        });
    }
};

TEST_P(BoxUnderPopup, SystemMenu) {
    Run([](AlarmingDialog& dlg, int* x, int* y, unsigned* button) {
        const CRect client = testing::WindowRect(&dlg);
        *x = 2;
        *y = client.bottom - client.top - 2; // bottom-left corner: no control there
        *button = 3;
    });
}

TEST_P(BoxUnderPopup, DropDownList) {
    Run([](AlarmingDialog& dlg, int* x, int* y, unsigned* button) {
        for (const testing::ControlInfo& c : testing::Controls(&dlg)) {
            if (c.id == IDC_T_LIST) {
                *x = c.x + c.w / 2;
                *y = c.y + c.h / 2;
            }
        }
        *button = 1;
    });
}

INSTANTIATE_TEST_SUITE_P(Answers, BoxUnderPopup, ::testing::ValuesIn(kAnswers),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// A box over another box (a refused value, a failed save): the tick's box takes the answer,
// then the box below it does, and the timer goes on.
class BoxOverBox : public BoxUnderPopup {};

TEST_P(BoxOverBox, BothTakeTheirAnswers) {
    AlarmingDialog dlg;
    dlg.answer = GetParam().answer;
    RunDialog(dlg, [&] {
        dlg.SetTimer(kPollTimer, kIdlePeriodMs);
        ASSERT_TRUE(PumpUntil([&] { return Viewable(testing::WindowXid(&dlg)); }));
        bool lowerAnswered = false;
        testing::WhenModal([&] {
            dlg.SetTimer(kPollTimer, 20);
            EXPECT_TRUE(PumpUntil([&] { return !dlg.timerIds.empty(); }));
            lowerAnswered = AnswerInnermostBox(GetParam().answer);
            if (!lowerAnswered) {
                testing::PressMessageBoxOk();
            }
        });
        dlg.MessageBox("Please enter an integer.", nullptr, MB_ICONEXCLAMATION | MB_OK);
        EXPECT_TRUE(dlg.answered) << "the upper box did not take the answer";
        EXPECT_TRUE(lowerAnswered) << "the lower box did not take the answer";
        ExpectPollingGoesOn(dlg);
    });
}

INSTANTIATE_TEST_SUITE_P(Answers, BoxOverBox, ::testing::ValuesIn(kAnswers),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

} // namespace
} // namespace fwtest
