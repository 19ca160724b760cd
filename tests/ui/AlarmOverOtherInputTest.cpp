// An alarm that a tick raises while something else holds the input: the system menu, the
// open interval list, the About box, or a box of the dialog's own (a refused close, a failed
// save). Whatever was up, the alarm box takes Return, Esc or a click on OK, and polling goes
// on. Clicks and keys come through the X server, as a user's would.
#include "tests/ui/MonitorTestSupport.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <filesystem>

#include "tests/support/RealInput.h"
#include "tests/support/XInput.h"

namespace uitest {
namespace {

using testsupport::BoxAnswerCase;

constexpr char kCpuHotCaption[] = "CPU Tempture Alarm !";

// What the boxes answered from inside the modal loops saw.
struct Answers {
    std::vector<std::string> captions;
    int refused = 0; // boxes that did not close on the user's answer
};

// The next box that opens is answered as a user would.
void AnswerNextBox(testsupport::BoxAnswer answer, Answers& log) {
    fw::testing::WhenModal([answer, &log] {
        MessageBoxInfo box;
        if (!fw::testing::FindOpenMessageBox(&box)) {
            ADD_FAILURE() << "no box open";
            return;
        }
        log.captions.push_back(box.caption);
        if (!testsupport::AnswerInnermostBox(answer)) {
            ++log.refused;
        }
    });
}

// Runs `action` inside a popup's own event loop once the popup holds the input.
std::function<void()> g_whenGrabbed;
void RunWhenGrabbed(void*) {
    if (Fl::grab() == nullptr) {
        Fl::repeat_timeout(0.01, RunWhenGrabbed);
        return;
    }
    g_whenGrabbed();
}
void WhenGrabbed(std::function<void()> action) {
    g_whenGrabbed = std::move(action);
    Fl::add_timeout(0.01, RunWhenGrabbed);
}

bool WaitFor(const std::function<bool()>& condition) {
    for (int i = 0; i < 200 && !condition(); ++i) {
        Fl::wait(0.01);
    }
    return condition();
}

// CPU over-heat alarm armed at 0 degrees on a board that reads well above it: every tick
// raises the alarm. Polling every 2 seconds.
class AlarmOverOtherInput : public MonitorTest,
                            public ::testing::WithParamInterface<BoxAnswerCase> {
protected:
    void SetUp() override {
        MonitorTest::SetUp();
        fw::AfxOpenDisplay(); // as the program opens it
        if (!testsupport::HasXTest(fl_display)) {
            GTEST_SKIP() << "no XTest on this display";
        }
        WriteUserSettings({{"CpuOverTemp", "0"}, {"CpuOverAlarm", "1"}, {"PollingInterval", "0"}});
    }

    testsupport::BoxAnswer Answer() const { return GetParam().answer; }

    // Another tick now raises the alarm again, and the box takes the answer again.
    void ExpectPollingGoesOn(CMonitorDlg& dlg, fw::UINT period = 2000) {
        EXPECT_EQ(Fl::grab(), nullptr) << "a popup still holds the input";
        EXPECT_EQ(ArmedPeriod(dlg), period);
        Answers next;
        AnswerNextBox(Answer(), next);
        fw::testing::ExpireTimer(&dlg, ID_POLL_TIMER);
        EXPECT_EQ(next.captions, std::vector<std::string>{kCpuHotCaption});
        EXPECT_EQ(next.refused, 0);
        EXPECT_EQ(ArmedPeriod(dlg), period);
    }

    // Opens a popup with a real click and lets a tick come while it is up.
    void TickUnderPopup(CMonitorDlg& dlg, int x, int y, unsigned button) {
        ASSERT_TRUE(testsupport::WaitUntilViewable(fw::testing::WindowXid(&dlg)));
        Answers answers;
        AnswerNextBox(Answer(), answers);
        WhenGrabbed([&dlg] { fw::testing::ExpireTimer(&dlg, ID_POLL_TIMER); });
        testsupport::ClickClient(&dlg, x, y, button);
        const bool ticked = WaitFor([&] { return !answers.captions.empty(); });
        Fl::remove_timeout(RunWhenGrabbed);
        ASSERT_TRUE(ticked) << "no alarm came while the popup was up";
        EXPECT_EQ(answers.captions, std::vector<std::string>{kCpuHotCaption});
        EXPECT_EQ(answers.refused, 0) << "the alarm box did not take the answer";
        EXPECT_TRUE(WaitFor([] { return Fl::grab() == nullptr; }));
        EXPECT_EQ(fw::testing::ActiveDialog(), &dlg);
    }
};

TEST_P(AlarmOverOtherInput, SystemMenu) {
    RunDialog([&](CMonitorDlg& dlg) {
        const fw::CRect client = fw::testing::WindowRect(&dlg);
        TickUnderPopup(dlg, 2, client.bottom - client.top - 2, 3); // a corner without control
        ExpectPollingGoesOn(dlg);
    });
}

TEST_P(AlarmOverOtherInput, IntervalList) {
    RunDialog([&](CMonitorDlg& dlg) {
        for (const fw::testing::ControlInfo& c : fw::testing::Controls(&dlg)) {
            if (c.id == IDC_POLL_INTERVAL) {
                TickUnderPopup(dlg, c.x + c.w / 2, c.y + c.h / 2, 1);
            }
        }
        EXPECT_EQ(Text(dlg, IDC_POLL_INTERVAL), "2 Seconds") << "nothing chosen from the list";
        ExpectPollingGoesOn(dlg);
    });
}

TEST_P(AlarmOverOtherInput, AboutBox) {
    RunDialog([&](CMonitorDlg& dlg) {
        ASSERT_TRUE(testsupport::WaitUntilViewable(fw::testing::WindowXid(&dlg)));
        bool aboutStayed = false;
        Answers answers;
        fw::testing::WhenModal([&] {
            fw::CDialog* about = fw::testing::ActiveDialog();
            ASSERT_NE(about, nullptr);
            ASSERT_EQ(about->TemplateId(), IDD_ABOUTBOX);
            ASSERT_TRUE(testsupport::WaitUntilViewable(fw::testing::WindowXid(about)));
            AnswerNextBox(Answer(), answers);
            fw::testing::ExpireTimer(&dlg, ID_POLL_TIMER);
            aboutStayed = fw::testing::ActiveDialog() == about;
            testsupport::XPressKey(fl_display, XK_Escape);
            WaitFor([&] { return fw::testing::ActiveDialog() != about; });
        });
        // The About entry, last in the system menu, chosen with real keys.
        WhenGrabbed([] {
            testsupport::XPressKey(fl_display, XK_Up);
            testsupport::XPressKey(fl_display, XK_Return);
        });
        const fw::CRect client = fw::testing::WindowRect(&dlg);
        testsupport::ClickClient(&dlg, 2, client.bottom - client.top - 2, 3);
        const bool ticked = WaitFor([&] { return !answers.captions.empty(); });
        Fl::remove_timeout(RunWhenGrabbed);
        ASSERT_TRUE(ticked);
        EXPECT_EQ(answers.captions, std::vector<std::string>{kCpuHotCaption});
        EXPECT_EQ(answers.refused, 0);
        EXPECT_TRUE(aboutStayed) << "the alarm closed the About box";
        EXPECT_TRUE(WaitFor([&] { return fw::testing::ActiveDialog() == &dlg; }))
            << "the About box did not take Esc after the alarm";
        ExpectPollingGoesOn(dlg);
    });
}

TEST_P(AlarmOverOtherInput, RefusedClose) {
    RunDialog([&](CMonitorDlg& dlg) {
        ASSERT_TRUE(testsupport::WaitUntilViewable(fw::testing::WindowXid(&dlg)));
        fw::testing::TypeText(&dlg, IDC_CPU_OVER_TEMP, "abc");
        Answers answers;
        AnswerNextBox(Answer(), answers);
        testsupport::ClickControl(&dlg, IDC_CLOSE);
        ASSERT_TRUE(WaitFor([&] { return !answers.captions.empty(); }));
        EXPECT_EQ(answers.refused, 0) << "the refusal box did not take the answer";
        EXPECT_EQ(fw::testing::ActiveDialog(), &dlg);
        ExpectPollingGoesOn(dlg);
    });
}

TEST_P(AlarmOverOtherInput, FailedSave) {
    std::filesystem::remove(Scratch() / "user.dat");
    std::filesystem::create_directory(Scratch() / "user.dat"); // cannot be written, even by root
    RunDialog([&](CMonitorDlg& dlg) {
        ASSERT_TRUE(testsupport::WaitUntilViewable(fw::testing::WindowXid(&dlg)));
        fw::testing::TypeText(&dlg, IDC_CPU_OVER_TEMP, "0");
        testsupport::ClickControl(&dlg, IDC_CPU_OVER_ALARM);
        ASSERT_TRUE(WaitFor([&] { return dlg.IsDlgButtonChecked(IDC_CPU_OVER_ALARM) != 0; }));
        Answers answers;
        AnswerNextBox(Answer(), answers);
        testsupport::ClickControl(&dlg, IDC_UPDATE_SAVE);
        ASSERT_TRUE(WaitFor([&] { return !answers.captions.empty(); }));
        EXPECT_EQ(answers.captions, std::vector<std::string>{"File Access Warning !"});
        EXPECT_EQ(answers.refused, 0) << "the save failure box did not take the answer";
        ExpectPollingGoesOn(dlg, 5000);
    });
}

INSTANTIATE_TEST_SUITE_P(Answers, AlarmOverOtherInput,
                         ::testing::ValuesIn(testsupport::kBoxAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace uitest
