// The toolkit side of a framework window: the dialog's toolkit window, its controls in
// template order, timers, system menu and window state. Private to the framework.
#pragma once

#include <FL/Fl_Double_Window.H>

#include <memory>
#include <utility>
#include <vector>

#include "platform/framework/DialogUnits.h"
#include "platform/framework/Framework.h"

namespace fw {

struct Control {
    int id;
    ControlKind kind;
    unsigned styles;
    Fl_Widget* widget; // owned by the dialog window
};

struct TimerSlot {
    CWnd* wnd;
    UINT_PTR id;
    UINT periodMs;
};

class DialogWindow;

struct WindowImpl {
    explicit WindowImpl(CWnd* owner) : wnd(owner) {}
    ~WindowImpl();
    WindowImpl(const WindowImpl&) = delete;
    WindowImpl& operator=(const WindowImpl&) = delete;

    CWnd* wnd;
    DialogWindow* window = nullptr; // owned; see CreateDialogWindow / DestroyDialogWindow
    std::vector<Control> controls;  // template order
    std::vector<std::unique_ptr<TimerSlot>> timers;
    CMenu systemMenu;
    HICON icons[2] = {nullptr, nullptr}; // indexed by ICON_SMALL / ICON_BIG
    bool iconic = false;
    bool maximized = false;
    int normalRect[4] = {0, 0, 0, 0}; // x, y, w, h before maximising
    bool painting = false;
    Fl_Widget* pendingFocus = nullptr; // focus asked for before the window was shown

    Control* Find(int id);
    const Control* Find(int id) const;
    Control* FindWidget(const Fl_Widget* widget);
    size_t IndexOf(const Control& control) const;
};

class DialogWindow : public Fl_Double_Window {
public:
    DialogWindow(WindowImpl& impl, int w, int h, const char* caption);
    int handle(int event) override;
    void draw() override;
    void DrawDefault() { Fl_Double_Window::draw(); }

    DialogFont font;
    DialogUnits units;

private:
    bool HandleDialogKey();
    bool HandleStaticMnemonic();
    WindowImpl& m_impl;
    bool m_activated = false;
};

// Builds the toolkit window and its controls from the template (not shown yet).
void CreateDialogWindow(WindowImpl& impl, const DialogTemplate& dialog);
// Kills the window's timers and destroys the toolkit window with its controls.
void DestroyDialogWindow(WindowImpl& impl);

// Focuses a control now, or once the window is shown (focusing a hidden window would map it).
void FocusControl(WindowImpl& impl, Fl_Widget* widget);
// The first visible, enabled tab stop in template order, or nullptr.
Fl_Widget* FirstTabStop(const WindowImpl& impl);
// The control group holding controls[index]: [first, end) in template order, from the group
// start at or before it to the next group start.
std::pair<size_t, size_t> GroupOf(const WindowImpl& impl, size_t index);
// What a click, Enter or a mnemonic on a button does: radio exclusivity, then the command.
void ActivateControl(WindowImpl& impl, Control& control);

// Timers and the system menu.
void KillAllTimers(WindowImpl& impl);
void ShowSystemMenu(WindowImpl& impl, int x, int y);
std::vector<CMenu::Item> SystemMenuItems(const WindowImpl& impl);

// Placement: centred over a visible, non-minimised owner, else on the work area; kept
// inside the work area.
void CentreWindow(Fl_Window* window, const CWnd* owner);

} // namespace fw
