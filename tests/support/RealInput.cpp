/*
 * Gives the framework's windows real X input. It waits for a window to be mapped, clicks at points
 * computed from a client rectangle or a control's bounds, and answers message boxes by key or by
 * click. Every wait runs the toolkit's event loop in short steps under a time limit, so the X
 * events are processed while it waits.
 */
#include "tests/support/RealInput.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <chrono>

#include "tests/support/XInput.h"

namespace testsupport {
namespace {

// Checks condition between 10 ms rounds of event handling. Returns false once the deadline passes,
// 2 seconds by default.
bool PumpUntil(bool (*condition)(unsigned long), unsigned long arg, double seconds = 2.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition(arg)) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        Fl::wait(0.01);
    }
    return true;
}

} // namespace

bool Viewable(unsigned long xid) {
    XWindowAttributes attributes;
    return xid != 0 && XGetWindowAttributes(fl_display, xid, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

bool WaitUntilViewable(unsigned long xid) {
    if (!PumpUntil(Viewable, xid)) {
        return false;
    }
    fw::testing::Pump(0.02); // drawn, and given the keyboard
    return true;
}

void ClickClient(fw::CWnd* wnd, int x, int y, unsigned button) {
    const fw::CRect client = fw::testing::WindowRect(wnd);
    XClickAt(fl_display, client.left + x, client.top + y, button);
}

void ClickControl(fw::CWnd* wnd, int controlId, unsigned button) {
    for (const fw::testing::ControlInfo& c : fw::testing::Controls(wnd)) {
        if (c.id == controlId) {
            // The click lands on the control's centre: a control at (40, 20) sized 40 by 10 is
            // clicked at (60, 25). An unknown id clicks nothing.
            ClickClient(wnd, c.x + c.w / 2, c.y + c.h / 2, button);
            return;
        }
    }
}

bool AnswerInnermostBox(BoxAnswer answer) {
    const unsigned long box = fw::testing::MessageBoxXid();
    if (WaitUntilViewable(box)) {
        switch (answer) {
        case BoxAnswer::kReturn:
            XPressKey(fl_display, XK_Return);
            break;
        case BoxAnswer::kEscape:
            XPressKey(fl_display, XK_Escape);
            break;
        case BoxAnswer::kClickOk: {
            const fw::CRect ok = fw::testing::MessageBoxOkRect();
            XClickAt(fl_display, (ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
            break;
        }
        }
        // The box counts as closed once the innermost message box has a different id from the one
        // answered.
        if (PumpUntil([](unsigned long xid) { return fw::testing::MessageBoxXid() != xid; }, box)) {
            return true;
        }
    }
    fw::testing::PressMessageBoxOk();
    return false;
}

} // namespace testsupport
