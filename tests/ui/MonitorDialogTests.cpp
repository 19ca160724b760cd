// The program's real templates built by the framework: the monitor dialog with its 51
// controls and the About box over it, as plain dialogs without the program's handlers.

// The test library first: the toolkit's drawing header brings in X11, whose macros
// (None among them) would break it.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "platform/framework/Testing.h"
#include "platform/framework/WindowImpl.h"
#include "ui/res/ResourceIds.h"
#include "ui/res/Resources.h"

namespace {

using namespace fw;
namespace testing = fw::testing;

// The template alone: records the commands that reach it.
class TemplateDialog : public CDialog {
public:
    explicit TemplateDialog(int templateId) : CDialog(templateId) {}
    BOOL OnCommand(UINT id) override {
        commands.push_back(id);
        return CDialog::OnCommand(id);
    }
    std::vector<UINT> commands;
};

class MonitorDialog : public ::testing::Test {
protected:
    void SetUp() override { RegisterResources(MonitorResources()); }
};

// Runs the dialog modally with `body` inside its loop, then cancels it unless the body ended it.
void RunDialog(CDialog& dlg, const std::function<void()>& body) {
    AfxOpenDisplay(); // as the program opens it
    auto running = std::make_shared<bool>(true);
    testing::WhenModal([&dlg, &body, running] {
        body();
        testing::WhenModal([&dlg, running] {
            if (*running) {
                dlg.EndDialog(IDCANCEL);
            }
        });
    });
    dlg.DoModal();
    *running = false;
}

const std::vector<int> kMonitorTabOrder = {
    IDC_UPDATE,          IDC_UPDATE_SAVE,    IDC_DEFAULT_SETTING, IDC_USER_SETTING,
    IDC_CLOSE,           IDC_MINIMIZE,       IDC_CPU_OVER_TEMP,   IDC_CPU_HYS_TEMP,
    IDC_SYS_OVER_TEMP,   IDC_SYS_HYS_TEMP,   IDC_CELSIUS,         IDC_FAHRENHEIT,
    IDC_VOLT_HIGH_LIMIT, IDC_VOLT_LOW_LIMIT, IDC_POLL_INTERVAL,   IDC_CPU_OVER_ALARM,
    IDC_SYS_OVER_ALARM,  IDC_VOLT_ALARM,     IDC_CPU_FAN_ALARM,   IDC_SYS_FAN_ALARM};

int Px(int du, double unit, int divisor) {
    return static_cast<int>(std::lround(du * unit / divisor));
}

TEST_F(MonitorDialog, EveryControlOfTheTemplateIsBuiltWhereItBelongs) {
    const DialogTemplate* t = FindDialogTemplate(IDD_MONITOR_DIALOG);
    ASSERT_NE(t, nullptr);
    TemplateDialog dlg(IDD_MONITOR_DIALOG);
    RunDialog(dlg, [&] {
        double avg = 0;
        int height = 0;
        testing::DialogBaseUnits(&dlg, &avg, &height);
        const auto controls = testing::Controls(&dlg);
        ASSERT_EQ(controls.size(), 51u);
        for (size_t i = 0; i < controls.size(); ++i) {
            const ControlTemplate& row = t->controls[i];
            const auto& c = controls[i];
            SCOPED_TRACE("row " + std::to_string(i + 1));
            EXPECT_EQ(c.id, row.id);
            EXPECT_EQ(c.kind, row.kind);
            EXPECT_EQ(c.x, Px(row.x, avg, 4));
            EXPECT_EQ(c.y, Px(row.y, height, 8));
            const bool captioned = row.kind != ControlKind::Edit &&
                                   row.kind != ControlKind::DropDownList &&
                                   row.kind != ControlKind::Bitmap;
            EXPECT_EQ(c.text, captioned ? row.text : "");
            if (row.kind == ControlKind::Bitmap) {
                EXPECT_EQ(c.w, 164); // the logo's own size
                EXPECT_EQ(c.h, 31);
            } else if (row.kind != ControlKind::DropDownList) {
                EXPECT_EQ(c.w, Px(row.x + row.w, avg, 4) - c.x);
                EXPECT_EQ(c.h, Px(row.y + row.h, height, 8) - c.y);
            }
        }
    });
}

// Nothing cut off: every caption fits its control at the font the dialog got.
TEST_F(MonitorDialog, CaptionsFitTheirControls) {
    TemplateDialog dlg(IDD_MONITOR_DIALOG);
    RunDialog(dlg, [&] {
        const DialogWindow* window = dlg.Impl()->window;
        fl_font(window->font.face, window->font.size);
        for (const auto& c : testing::Controls(&dlg)) {
            if (c.kind != ControlKind::TextLeft && c.kind != ControlKind::TextRight &&
                c.kind != ControlKind::PushButton && c.kind != ControlKind::DefPushButton) {
                continue;
            }
            std::string shown; // as drawn: no mnemonic marks, trailing blanks invisible
            for (char ch : c.text) {
                if (ch != '&') {
                    shown += ch;
                }
            }
            shown.erase(shown.find_last_not_of(' ') + 1);
            EXPECT_LE(fl_width(shown.c_str()), c.w) << '"' << c.text << '"';
        }
    });
}

TEST_F(MonitorDialog, FocusStartsOnUpdateAndTabWalksTheTwentyStops) {
    TemplateDialog dlg(IDD_MONITOR_DIALOG);
    RunDialog(dlg, [&] {
        EXPECT_EQ(testing::FocusedControlId(&dlg), IDC_UPDATE);
        std::vector<int> walked = {testing::FocusedControlId(&dlg)};
        for (size_t i = 0; i < kMonitorTabOrder.size(); ++i) {
            testing::PressKey(&dlg, FL_Tab);
            walked.push_back(testing::FocusedControlId(&dlg));
        }
        std::vector<int> expected = kMonitorTabOrder;
        expected.push_back(IDC_UPDATE);
        EXPECT_EQ(walked, expected);
    });
}

TEST_F(MonitorDialog, EnterInAnEditBoxActivatesUpdate) {
    TemplateDialog dlg(IDD_MONITOR_DIALOG);
    RunDialog(dlg, [&] {
        testing::TypeText(&dlg, IDC_CPU_OVER_TEMP, "55");
        testing::PressKey(&dlg, FL_Enter);
        EXPECT_EQ(dlg.commands, std::vector<UINT>{IDC_UPDATE});
    });
}

TEST_F(MonitorDialog, TheIntervalListHoldsSevenStringsInOrder) {
    TemplateDialog dlg(IDD_MONITOR_DIALOG);
    RunDialog(dlg, [&] {
        const char* expected[] = {"2 Seconds", "5 Seconds",  "10 Seconds", "30 Seconds",
                                  "1 Minute",  "10 Minutes", "30 Minutes"};
        ASSERT_EQ(dlg.SendDlgItemMessage(IDC_POLL_INTERVAL, CB_GETCOUNT), 7);
        for (int i = 0; i < 7; ++i) {
            dlg.SendDlgItemMessage(IDC_POLL_INTERVAL, CB_SETCURSEL, static_cast<WPARAM>(i));
            EXPECT_EQ(dlg.GetDlgItemText(IDC_POLL_INTERVAL), expected[i]);
        }
    });
}

TEST_F(MonitorDialog, TheUnitButtonsExcludeEachOtherAndNothingElse) {
    TemplateDialog dlg(IDD_MONITOR_DIALOG);
    RunDialog(dlg, [&] {
        dlg.CheckDlgButton(IDC_CPU_OVER_ALARM, 1);
        testing::Click(&dlg, IDC_CELSIUS);
        testing::Click(&dlg, IDC_FAHRENHEIT);
        EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_CELSIUS, IDC_FAHRENHEIT), IDC_FAHRENHEIT);
        EXPECT_FALSE(dlg.IsDlgButtonChecked(IDC_CELSIUS));
        testing::Click(&dlg, IDC_CELSIUS);
        EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_CELSIUS, IDC_FAHRENHEIT), IDC_CELSIUS);
        EXPECT_NE(dlg.IsDlgButtonChecked(IDC_CPU_OVER_ALARM), 0u);
    });
}

TEST_F(MonitorDialog, TheAboutBoxOpensOverTheMonitorDialogAndAnyWayOutReturns) {
    TemplateDialog monitor(IDD_MONITOR_DIALOG);
    AfxGetApp()->m_pMainWnd = &monitor;
    RunDialog(monitor, [&] {
        struct Way {
            const char* name;
            std::function<void(CWnd*)> press;
            intptr_t result;
        };
        const Way ways[] = {
            {"OK", [](CWnd* about) { testing::Click(about, IDOK); }, IDOK},
            {"Enter", [](CWnd* about) { testing::PressKey(about, FL_Enter); }, IDOK},
            {"Esc", [](CWnd* about) { testing::PressKey(about, FL_Escape); }, IDCANCEL},
        };
        for (const Way& way : ways) {
            SCOPED_TRACE(way.name);
            CDialog about(IDD_ABOUTBOX);
            testing::WhenModal([&] {
                const CRect m = testing::WindowRect(&monitor);
                const CRect a = testing::WindowRect(&about);
                EXPECT_NEAR((a.left + a.right) / 2, (m.left + m.right) / 2, 1);
                EXPECT_NEAR((a.top + a.bottom) / 2, (m.top + m.bottom) / 2, 1);
                EXPECT_FALSE(monitor.IsWindowEnabled());
                const auto controls = testing::Controls(&about);
                ASSERT_EQ(controls.size(), 5u);
                EXPECT_EQ(controls[0].kind, ControlKind::Icon);
                EXPECT_EQ(controls[0].w, 32);
                EXPECT_EQ(controls[1].text, "Hardware Monitor Program");
                EXPECT_EQ(testing::FocusedControlId(&about), IDOK);
                way.press(&about);
            });
            EXPECT_EQ(about.DoModal(), way.result);
            EXPECT_TRUE(monitor.IsWindowEnabled());
        }
    });
    AfxGetApp()->m_pMainWnd = nullptr;
}

} // namespace
