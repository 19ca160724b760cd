// Hooks for tests: find what is on screen and drive it the way a user would, without
// waiting for wall-clock time. Only tests and tools include this.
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

// The dialog currently running modally (innermost), or nullptr.
CDialog* ActiveDialog();

// Runs `action` from inside the next nested modal loop iteration (message box or dialog),
// so a test can react to a box that a handler opens and waits on.
void WhenModal(std::function<void()> action);

// Timers: whether armed, with which period; Expire delivers the expiry now if armed.
bool IsTimerArmed(CWnd* wnd, UINT_PTR id, UINT* periodMs = nullptr);
bool ExpireTimer(CWnd* wnd, UINT_PTR id);

// Input through the toolkit's own event dispatch (keys go to the focused widget).
void Click(CWnd* wnd, int controlId);
void TypeText(CWnd* wnd, int controlId, const std::string& text); // replaces the text
void PressKey(CWnd* wnd, int keysym, int modifiers = 0);
int FocusedControlId(CWnd* wnd); // -1 for none or an unnamed control
void SelectListItem(CWnd* wnd, int controlId, int index);

// Runs the event loop briefly so pending redraws and timers are processed.
void Pump(double seconds = 0.0);

} // namespace fw::testing
