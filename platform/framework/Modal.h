// Modal runs: every dialog and message box is shown modally with a nested event loop. The
// innermost one takes all input; the windows below it, its owner among them, take none
// until it closes. Timers keep firing inside the loops.
#pragma once

#include <FL/Fl_Window.H>

#include <string>
#include <vector>

#include "platform/framework/Framework.h"

namespace fw {

struct MessageBoxState {
    std::string caption;
    std::string text;
    UINT type = MB_OK;
    CWnd* owner = nullptr;
    bool done = false;
    Fl_Widget* okButton = nullptr;
};

struct ModalFrame {
    Fl_Window* window = nullptr;
    CWnd* owner = nullptr;          // takes no input while the frame is open
    CDialog* dialog = nullptr;      // set for a dialog
    MessageBoxState* box = nullptr; // set for a message box
    const bool* done = nullptr;     // the loop's end flag, set by RunModal
};

// Shows the window modally, focuses `initialFocus` and handles events until `done` turns
// true; then hides the window and gives input and focus back to the window below.
void RunModal(ModalFrame& frame, const bool& done, Fl_Widget* initialFocus);

// Call after setting a loop's `done` flag (or anything else the loop should notice) from a
// callback that may run while the toolkit is about to sleep.
void WakeModalLoop();

const std::vector<ModalFrame*>& ModalStack();
bool OwnsOpenModal(const CWnd* wnd);
// The innermost dialog whose loop has not been told to end, or nullptr.
CDialog* InnermostDialog();

// Gives a freshly shown top-level window the keyboard where no window manager does (a
// bare X server, as under Xvfb); a window manager is asked through the toolkit instead.
void ActivateWindow(Fl_Window* window);

int RunMessageBox(CWnd* owner, const char* text, const char* caption, UINT type);

} // namespace fw
