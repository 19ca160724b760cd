// Hooks for tests: find what is on screen and drive it the way a user would, without
// waiting for wall-clock time. Only tests, benchmarks and tools link them (the library
// hwmon_framework_testing); the programs never do.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/framework/Framework.h"

namespace fw::testing {

struct MessageBoxInfo {
    std::string caption;
    std::string text;
    UINT type; // the flags it was opened with
    CWnd* owner;
};

// The message box currently open (innermost), if any.
bool FindOpenMessageBox(MessageBoxInfo* info);
// Presses OK of the innermost open message box; false when none is open.
bool PressMessageBoxOk();
// Screen rectangle of the innermost open message box's OK button; empty when none is open.
CRect MessageBoxOkRect();
// X window of the innermost open message box, of a framework window; 0 when not shown.
unsigned long MessageBoxXid();
unsigned long WindowXid(CWnd* wnd);

// The dialog currently running modally (innermost, not yet ended), or nullptr.
CDialog* ActiveDialog();

// Runs `action` from inside the next nested modal loop iteration (message box or dialog),
// so a test can react to a box that a handler opens and waits on.
void WhenModal(std::function<void()> action);

// Timers: whether armed, with which period; Expire delivers the expiry now if armed.
bool IsTimerArmed(CWnd* wnd, UINT_PTR id, UINT* periodMs = nullptr);
bool ExpireTimer(CWnd* wnd, UINT_PTR id);

// Input through the toolkit's own event dispatch (keys go to the focused widget).
void Click(CWnd* wnd, int controlId); // a drop-down list is only focused: its menu would block
void TypeText(CWnd* wnd, int controlId, const std::string& text); // replaces the text
void PressKey(CWnd* wnd, int keysym, int modifiers = 0);          // toolkit key and state codes
int FocusedControlId(CWnd* wnd); // -1 for none or an unnamed control
void SelectListItem(CWnd* wnd, int controlId, int index);
// The window's close box, as the window manager reports it (a WM_DELETE_WINDOW message
// through the X server); returns once the toolkit has handled it.
bool PressCloseBox(CWnd* wnd);

// The system menu as it would open now: standard entries, then the appended ones
// (flags MF_GRAYED for an entry that cannot be chosen now, MF_SEPARATOR for separators).
std::vector<CMenu::Item> SystemMenuItems(CWnd* wnd);
// Chooses a system-menu entry as the user would; false when absent or greyed.
bool ChooseSystemMenuCommand(CWnd* wnd, UINT command);

// What the template built, in template order; geometry in pixels of the client area.
struct ControlInfo {
    int id;
    ControlKind kind;
    std::string text; // caption, edit text or list selection
    int x, y, w, h;
    bool tabStop;   // reachable with Tab
    bool focusable; // takes the keyboard focus at all
};
std::vector<ControlInfo> Controls(CWnd* wnd);
// The dialog font's units: average character width (unrounded) and height in pixels.
void DialogBaseUnits(CWnd* wnd, double* avgCharWidth, int* charHeight);
// Screen position and size of the window's client area.
CRect WindowRect(CWnd* wnd);

// Whether any part of the window waits to be drawn again (what the next flush would draw).
bool RedrawPending(CWnd* wnd);

// Runs the event loop briefly so pending redraws and timers are processed.
void Pump(double seconds = 0.0);

} // namespace fw::testing
