// The program's real templates built by the framework: the monitor dialog with its 51
// controls and the About box over it, as plain dialogs without the program's handlers.

// The test library first: the toolkit's drawing header brings in X11, whose macros
// (None among them) would break it.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/Xutil.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "platform/framework/WindowImpl.h"
#include "platform/framework/testing/Testing.h"
#include "tests/support/RealInput.h"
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
                // An edge one unit right of another row's edge is in that row's column.
                const bool besideAColumn =
                    std::any_of(t->controls.begin(), t->controls.end(),
                                [&](const ControlTemplate& other) { return other.x == row.x - 1; });
                EXPECT_EQ(c.x, Px(besideAColumn ? row.x - 1 : row.x, avg, 4));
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

// The dialog as the X server shows it: which columns of a control's rectangle hold ink
// (text, darker than the dialog's grey).
class Shown {
public:
    explicit Shown(CWnd* wnd) {
        const unsigned long xid = testing::WindowXid(wnd);
        EXPECT_TRUE(testsupport::WaitUntilViewable(xid));
        const CRect r = testing::WindowRect(wnd);
        m_image = XGetImage(fl_display, xid, 0, 0, static_cast<unsigned>(r.right - r.left),
                            static_cast<unsigned>(r.bottom - r.top), AllPlanes, ZPixmap);
    }
    ~Shown() {
        if (m_image != nullptr) {
            XDestroyImage(m_image);
        }
    }
    Shown(const Shown&) = delete;
    Shown& operator=(const Shown&) = delete;

    bool Ink(int x, int y) const {
        const unsigned long p = XGetPixel(m_image, x, y);
        return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 96;
    }
    // The leftmost and rightmost columns with ink inside the control; -1 when blank.
    std::pair<int, int> InkColumns(const testing::ControlInfo& c) const {
        int first = -1;
        int last = -1;
        for (int x = c.x; x < c.x + c.w; ++x) {
            for (int y = c.y; y < c.y + c.h; ++y) {
                if (Ink(x, y)) {
                    first = first < 0 ? x : first;
                    last = x;
                    break;
                }
            }
        }
        return {first, last};
    }
    bool Valid() const { return m_image != nullptr; }

private:
    XImage* m_image = nullptr;
};

const testing::ControlInfo* Row(const std::vector<testing::ControlInfo>& controls, size_t row) {
    return row >= 1 && row <= controls.size() ? &controls[row - 1] : nullptr;
}

// The template was laid out for another font; shown in this one, no caption may run up to
// the control beside it, and what the template lines up (the current temperatures, the
// "=" of the voltage captions, the ":" of the fan captions) lines up to the pixel.
TEST_F(MonitorDialog, CaptionsKeepClearOfTheirNeighboursAndColumnsLineUp) {
    const DialogTemplate* t = FindDialogTemplate(IDD_MONITOR_DIALOG);
    TemplateDialog dlg(IDD_MONITOR_DIALOG);
    RunDialog(dlg, [&] {
        double avg = 0;
        int height = 0;
        testing::DialogBaseUnits(&dlg, &avg, &height);
        // Blank columns between a caption's last ink and its neighbour: more than two units.
        const int gap = static_cast<int>(std::lround(2 * avg / 4)) + 1;
        const auto controls = testing::Controls(&dlg);
        Shown shown(&dlg);
        ASSERT_TRUE(shown.Valid());
        for (size_t i = 0; i < controls.size(); ++i) {
            const auto& c = controls[i];
            if (c.kind != ControlKind::TextLeft) {
                continue;
            }
            SCOPED_TRACE(c.text);
            const int inkEnd = shown.InkColumns(c).second;
            ASSERT_GE(inkEnd, 0) << "nothing drawn";
            // The nearest control to the right on the caption's row, by the template.
            const ControlTemplate& row = t->controls[i];
            const testing::ControlInfo* next = nullptr;
            for (size_t j = 0; j < controls.size(); ++j) {
                const ControlTemplate& other = t->controls[j];
                if (other.y < row.y + row.h && row.y < other.y + other.h && other.x > row.x &&
                    (next == nullptr || controls[j].x < next->x)) {
                    next = &controls[j];
                }
            }
            if (next != nullptr) {
                EXPECT_GE(next->x - inkEnd - 1, gap) << "close to control " << next->id;
            }
        }

        const auto* cpuTemp = Row(controls, 13);
        const auto* sysTemp = Row(controls, 19);
        ASSERT_TRUE(cpuTemp && sysTemp);
        EXPECT_EQ(cpuTemp->x, sysTemp->x);
        EXPECT_EQ(shown.InkColumns(*cpuTemp).first, shown.InkColumns(*sysTemp).first)
            << "both show a 2 first";

        const struct {
            const char* what;
            std::vector<size_t> rows;
        } columns[] = {{"the = of the voltages", {23, 25, 27, 29, 31}},
                       {"the : of the fans", {39, 41}}};
        for (const auto& column : columns) {
            SCOPED_TRACE(column.what);
            const int end = shown.InkColumns(*Row(controls, column.rows[0])).second;
            for (size_t r : column.rows) {
                EXPECT_EQ(shown.InkColumns(*Row(controls, r)).second, end)
                    << Row(controls, r)->text;
            }
        }
    });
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
