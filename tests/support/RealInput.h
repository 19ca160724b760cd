// A user's input to the framework's windows through the X server: clicks on controls and on
// a window's client area, and the answers to a message box.
#pragma once

#include "platform/framework/testing/Testing.h"

namespace testsupport {

enum class BoxAnswer { kReturn, kEscape, kClickOk };

struct BoxAnswerCase {
    const char* name; // usable as a test name
    BoxAnswer answer;
};
inline constexpr BoxAnswerCase kBoxAnswers[] = {{"Return", BoxAnswer::kReturn},
                                                {"Esc", BoxAnswer::kEscape},
                                                {"ClickOnOk", BoxAnswer::kClickOk}};
inline void PrintTo(const BoxAnswerCase& c, std::ostream* out) {
    *out << c.name;
}

// Mapped, so the X server routes input to it.
bool Viewable(unsigned long xid);
// Runs the toolkit until the window is mapped and has had a moment to draw and take the
// keyboard; false when it never maps.
bool WaitUntilViewable(unsigned long xid);

// Clicks at (x, y) of the window's client area; button 1 left, 3 right.
void ClickClient(fw::CWnd* wnd, int x, int y, unsigned button = 1);
// Clicks the middle of a control.
void ClickControl(fw::CWnd* wnd, int controlId, unsigned button = 1);

// Answers the innermost open message box as a user would; true once it has closed. When it
// does not close, it is closed through the framework so nothing stays open, and false is
// returned.
bool AnswerInnermostBox(BoxAnswer answer);

} // namespace testsupport
