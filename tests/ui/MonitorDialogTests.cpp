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

#include "platform/framework/WindowImpl.h"
#include "platform/framework/testing/Testing.h"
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

int Px(int du, double unit, int divisor) {
    return static_cast<int>(std::lround(du * unit / divisor));
}

// The tab stops of a template, in template order.
std::vector<int> TabStops(int templateId) {
    std::vector<int> stops;
    for (const ControlTemplate& row : FindDialogTemplate(templateId)->controls) {
        if (row.styles & kTabStop) {
            stops.push_back(row.id);
        }
    }
    return stops;
}

// The template's rows are the layout's one table: every control is built at its row's
// position and size in dialog units, with its text; pictures take their image's own size.
TEST_F(MonitorDialog, EveryControlOfBothTemplatesIsBuiltWhereItsRowSays) {
    for (int templateId : {IDD_MONITOR_DIALOG, IDD_ABOUTBOX}) {
        SCOPED_TRACE("dialog " + std::to_string(templateId));
        const DialogTemplate* t = FindDialogTemplate(templateId);
        ASSERT_NE(t, nullptr);
        TemplateDialog dlg(templateId);
        RunDialog(dlg, [&] {
            double avg = 0;
            int height = 0;
            testing::DialogBaseUnits(&dlg, &avg, &height);
            const auto controls = testing::Controls(&dlg);
            ASSERT_EQ(controls.size(), t->controls.size());
            for (size_t i = 0; i < controls.size(); ++i) {
                const ControlTemplate& row = t->controls[i];
                const auto& c = controls[i];
                SCOPED_TRACE("row " + std::to_string(i + 1));
                EXPECT_EQ(c.id, row.id);
                EXPECT_EQ(c.kind, row.kind);
                EXPECT_EQ(c.x, Px(row.x, avg, 4));
                EXPECT_EQ(c.y, Px(row.y, height, 8));
                const bool picture =
                    row.kind == ControlKind::Bitmap || row.kind == ControlKind::Icon;
                const bool captioned = !picture && row.kind != ControlKind::Edit &&
                                       row.kind != ControlKind::DropDownList;
                EXPECT_EQ(c.text, captioned ? row.text : "");
                if (row.kind == ControlKind::Bitmap) {
                    EXPECT_EQ(c.w, 164); // the logo's own size
                    EXPECT_EQ(c.h, 31);
                } else if (row.kind == ControlKind::Icon) {
                    EXPECT_EQ(c.w, 32); // the icon's own size
                    EXPECT_EQ(c.h, 32);
                } else if (row.kind != ControlKind::DropDownList) {
                    EXPECT_EQ(c.w, Px(row.x + row.w, avg, 4) - c.x);
                    EXPECT_EQ(c.h, Px(row.y + row.h, height, 8) - c.y);
                }
            }
        });
    }
}

// Nothing cut off: every caption fits its control at the font the dialog got.
TEST_F(MonitorDialog, CaptionsOfBothTemplatesFitTheirControls) {
    for (int templateId : {IDD_MONITOR_DIALOG, IDD_ABOUTBOX}) {
        SCOPED_TRACE("dialog " + std::to_string(templateId));
        TemplateDialog dlg(templateId);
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
}

TEST_F(MonitorDialog, FocusStartsOnUpdateAndTabWalksTheTwentyStops) {
    TemplateDialog dlg(IDD_MONITOR_DIALOG);
    RunDialog(dlg, [&] {
        EXPECT_EQ(testing::FocusedControlId(&dlg), IDC_UPDATE);
        std::vector<int> walked = {testing::FocusedControlId(&dlg)};
        const std::vector<int> stops = TabStops(IDD_MONITOR_DIALOG);
        ASSERT_EQ(stops.size(), 20u);
        for (size_t i = 0; i < stops.size(); ++i) {
            testing::PressKey(&dlg, FL_Tab);
            walked.push_back(testing::FocusedControlId(&dlg));
        }
        std::vector<int> expected = stops;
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
