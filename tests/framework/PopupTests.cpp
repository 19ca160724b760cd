// A box that a timer raises while something else holds the input: a popup menu (the system
// menu, an open drop-down list) or another of our boxes. The box must take the user's answer
// and the timer must go on. Input comes through the X server, as a user's would.

// The test library first: the toolkit's drawing header brings in X11, whose macros
// (None among them) would break it.
#include <gtest/gtest.h>

#include "tests/framework/TestSupport.h"
#include <FL/Fl.H>
#include <FL/x.H>

#include "tests/support/RealInput.h"
#include "tests/support/XInput.h"

namespace fwtest {
namespace {

using testsupport::AnswerInnermostBox;
using testsupport::BoxAnswer;
using testsupport::BoxAnswerCase;

constexpr UINT_PTR kPollTimer = 1999;
constexpr UINT kIdlePeriodMs = 60000; // no tick unless a test asks for one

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
                for (Fl_Window* w = Fl::first_window(); w != nullptr; w = Fl::next_window(w)) {
                    windowsWhileBoxOpen += w->visible() ? 1 : 0;
                }
                answered = AnswerInnermostBox(answer);
            });
            MessageBox("CPU temperture is higher than Over-Heat temperture", "CPU Tempture Alarm !",
                       MB_SETFOREGROUND | MB_ICONEXCLAMATION | MB_OK);
        }
        SetTimer(id, nextPeriodMs);
    }

    BoxAnswer answer = BoxAnswer::kReturn;
    bool raiseBox = true;
    bool answered = false;
    int windowsWhileBoxOpen = 0;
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

class BoxUnderPopup : public ::testing::TestWithParam<BoxAnswerCase> {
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
            ASSERT_TRUE(testsupport::WaitUntilViewable(testing::WindowXid(&dlg)));
            int x = 0;
            int y = 0;
            unsigned button = 1;
            where(dlg, &x, &y, &button);
            g_tickWhenGrabbed = &dlg;
            Fl::add_timeout(0.01, TickWhenGrabbed);
            testsupport::ClickClient(&dlg, x, y, button);
            const bool ticked = PumpUntil([&] { return !dlg.timerIds.empty(); });
            Fl::remove_timeout(TickWhenGrabbed);
            ASSERT_TRUE(ticked) << "the popup never opened";
            EXPECT_TRUE(dlg.answered) << "the box did not take the answer";
            EXPECT_EQ(dlg.windowsWhileBoxOpen, 2) << "the popup stayed over the box";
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

INSTANTIATE_TEST_SUITE_P(Answers, BoxUnderPopup, ::testing::ValuesIn(testsupport::kBoxAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

// A box over another box (a refused value, a failed save): the tick's box takes the answer,
// then the box below it does, and the timer goes on.
class BoxOverBox : public BoxUnderPopup {};

TEST_P(BoxOverBox, BothTakeTheirAnswers) {
    AlarmingDialog dlg;
    dlg.answer = GetParam().answer;
    RunDialog(dlg, [&] {
        dlg.SetTimer(kPollTimer, kIdlePeriodMs);
        ASSERT_TRUE(testsupport::WaitUntilViewable(testing::WindowXid(&dlg)));
        bool lowerAnswered = false;
        testing::WhenModal([&] {
            dlg.SetTimer(kPollTimer, 20);
            EXPECT_TRUE(PumpUntil([&] { return !dlg.timerIds.empty(); }));
            lowerAnswered = AnswerInnermostBox(GetParam().answer);
        });
        dlg.MessageBox("Please enter an integer.", nullptr, MB_ICONEXCLAMATION | MB_OK);
        EXPECT_TRUE(dlg.answered) << "the upper box did not take the answer";
        EXPECT_TRUE(lowerAnswered) << "the lower box did not take the answer";
        ExpectPollingGoesOn(dlg);
    });
}

INSTANTIATE_TEST_SUITE_P(Answers, BoxOverBox, ::testing::ValuesIn(testsupport::kBoxAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace fwtest
