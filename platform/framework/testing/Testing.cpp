/*
 * Lets tests drive framework windows as a user would, by filling in the toolkit's current-event
 * globals and calling Fl::handle directly, and by reading the modal stack, timer slots and control
 * list. Every message-box query goes through the innermost box whose done flag is not yet set. Key
 * events go to the innermost modal window, or to the window's own when no modal loop is open.
 * Actions queued by WhenModal wait in a deque and run from a toolkit timeout, but only inside a
 * live modal loop deeper than any action already running. While actions remain, that timeout
 * re-arms itself every millisecond.
 */
#include "platform/framework/testing/Testing.h"

#include <FL/Fl.H>
#include <FL/Fl_Input.H>
#include <FL/x.H>

#include <chrono>
#include <cstring>
#include <deque>

#include "platform/framework/Controls.h"
#include "platform/framework/Modal.h"
#include "platform/framework/WindowImpl.h"

namespace fw::testing {
namespace {

// Walks the modal stack from the top down and skips entries without a box and boxes already marked
// done, so a box that has ended but is still on the stack is never reported.
MessageBoxState* InnermostBox() {
    const auto& stack = ModalStack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if ((*it)->box != nullptr && !(*it)->box->done) {
            return (*it)->box;
        }
    }
    return nullptr;
}

// Real keys go to the window holding the keyboard: the innermost modal one.
Fl_Window* KeyboardWindow(CWnd* wnd) {
    const auto& stack = ModalStack();
    if (!stack.empty()) {
        return stack.back()->window;
    }
    return wnd->Impl()->window;
}

// The text is copied into a static 8-byte buffer so that Fl::e_text points at storage that
// outlives the call; at most 7 characters are copied and the final zero byte is never overwritten.
// Resetting e_state afterwards keeps the modifiers from leaking into later synthesized events.
void SendKey(Fl_Window* window, int keysym, int state, const char* text) {
    static char buffer[8];
    std::strncpy(buffer, text, sizeof buffer - 1);
    Fl::e_keysym = keysym;
    Fl::e_state = state;
    Fl::e_text = buffer;
    Fl::e_length = static_cast<int>(std::strlen(buffer));
    Fl::handle(FL_KEYBOARD, window);
    Fl::e_state = 0;
}

// Actions waiting for a modal loop. The loop itself knows nothing of them: a toolkit timeout
// runs them from within its wait. Like the loop's own work, an action runs only inside a
// loop that is not ending and is deeper than the action that is running now, so a test that
// pumps events from inside an action does not run the next one early.
std::deque<std::function<void()>> g_actions;
std::vector<size_t> g_runningDepths; // the modal depth each running action started at

// Later than "now", so the toolkit leaves its timeout pass (and the loop can look at its end
// flag) before the next action runs.
constexpr double kRetrySeconds = 0.001;

void RunModalAction(void*);

// The has_timeout check keeps repeated calls from WhenModal and RunModalAction from stacking
// several timeouts for the same queue.
void ArmModalActions(double seconds) {
    if (!g_actions.empty() && Fl::has_timeout(RunModalAction) == 0) {
        Fl::add_timeout(seconds, RunModalAction);
    }
}

// Example: an action started at depth 1 that opens a dialog makes the stack size 2, which is
// greater than 1, so the next action may run inside that dialog; if the action only pumps events
// at depth 1, nothing further runs.
bool InsideLiveModalLoop() {
    const auto& stack = ModalStack();
    if (stack.empty() || *stack.back()->done) {
        return false;
    }
    return g_runningDepths.empty() || stack.size() > g_runningDepths.back();
}

// The action leaves the deque before it runs, so any queueing or pumping it does never sees it
// again. Its starting depth is pushed for exactly the length of the call. A refused attempt is
// simply retried a millisecond later until a suitable loop appears.
void RunModalAction(void*) {
    if (g_actions.empty()) {
        return;
    }
    if (InsideLiveModalLoop()) {
        std::function<void()> action = std::move(g_actions.front());
        g_actions.pop_front();
        g_runningDepths.push_back(ModalStack().size());
        action();
        g_runningDepths.pop_back();
        WakeModalLoop(); // the loop looks at its end flag before it sleeps again
    }
    ArmModalActions(kRetrySeconds);
}

// Printable ASCII keysyms equal their character, so 'a' (0x61) gives "a"; other keys, such as
// arrows, get empty text. The static buffer is overwritten on every call.
const char* KeyText(int keysym) {
    static char text[2];
    switch (keysym) {
    case FL_Enter:
    case FL_KP_Enter:
        return "\r";
    case FL_Escape:
        return "\033";
    case FL_Tab:
        return "\t";
    case FL_BackSpace:
        return "\b";
    default:
        if (keysym >= ' ' && keysym < 0x7F) {
            text[0] = static_cast<char>(keysym);
            text[1] = '\0';
            return text;
        }
        return "";
    }
}

} // namespace

// A null info only asks whether a box is open.
bool FindOpenMessageBox(MessageBoxInfo* info) {
    const MessageBoxState* box = InnermostBox();
    if (box != nullptr && info != nullptr) {
        *info = {box->caption, box->text, box->type, box->owner};
    }
    return box != nullptr;
}

bool PressMessageBoxOk() {
    MessageBoxState* box = InnermostBox();
    if (box == nullptr) {
        return false;
    }
    box->okButton->do_callback();
    return true;
}

// Adds the window's origin to the button's window-relative position: a window at (100,50) with a
// button at (10,20), 80x25, gives {110,70,190,95}.
CRect MessageBoxOkRect() {
    const MessageBoxState* box = InnermostBox();
    if (box == nullptr || box->okButton == nullptr || box->okButton->window() == nullptr) {
        return {};
    }
    const Fl_Widget* ok = box->okButton;
    const Fl_Window* window = ok->window();
    const int left = window->x() + ok->x();
    const int top = window->y() + ok->y();
    return {left, top, left + ok->w(), top + ok->h()};
}

// Returns 0 until the box's window is shown, because fl_xid has no X window before then.
unsigned long MessageBoxXid() {
    const MessageBoxState* box = InnermostBox();
    Fl_Window* window =
        box != nullptr && box->okButton != nullptr ? box->okButton->window() : nullptr;
    return window != nullptr && window->shown() ? fl_xid(window) : 0;
}

unsigned long WindowXid(CWnd* wnd) {
    Fl_Window* window = wnd->Impl()->window;
    return window != nullptr && window->shown() ? fl_xid(window) : 0;
}

CDialog* ActiveDialog() {
    return InnermostDialog();
}

// The action is not guaranteed to run now; it still waits until InsideLiveModalLoop allows it.
void WhenModal(std::function<void()> action) {
    g_actions.push_back(std::move(action));
    ArmModalActions(0.0);
    WakeModalLoop();
}

// A linear search by id; periodMs is written only on a match.
bool IsTimerArmed(CWnd* wnd, UINT_PTR id, UINT* periodMs) {
    for (const auto& slot : wnd->Impl()->timers) {
        if (slot->id == id) {
            if (periodMs != nullptr) {
                *periodMs = slot->periodMs;
            }
            return true;
        }
    }
    return false;
}

// Re-arming before OnTimer means a handler that kills or re-sets the timer has the last word.
bool ExpireTimer(CWnd* wnd, UINT_PTR id) {
    UINT periodMs = 0;
    if (!IsTimerArmed(wnd, id, &periodMs)) {
        return false;
    }
    // As if the period had just run out: the next expiry is one full period away.
    wnd->SetTimer(id, periodMs, nullptr);
    wnd->OnTimer(id);
    return true;
}

// Presses and releases at the widget's centre. e_x and e_y are relative to the window, and the
// root coordinates add the window's origin. A widget at (20,40), 60x20, gives e_x=50 and e_y=50.
// e_is_click=1 with e_clicks=0 makes the release count as a single click, and the button state is
// cleared before the release.
void Click(CWnd* wnd, int controlId) {
    WindowImpl& impl = *wnd->Impl();
    const Control* c = impl.Find(controlId);
    if (c == nullptr || impl.window == nullptr) {
        return;
    }
    if (c->kind == ControlKind::DropDownList) {
        FocusControl(impl, c->widget);
        return;
    }
    Fl_Window* window = impl.window;
    Fl::e_x = c->widget->x() + c->widget->w() / 2;
    Fl::e_y = c->widget->y() + c->widget->h() / 2;
    Fl::e_x_root = window->x() + Fl::e_x;
    Fl::e_y_root = window->y() + Fl::e_y;
    Fl::e_keysym = FL_Button + FL_LEFT_MOUSE;
    Fl::e_clicks = 0;
    Fl::e_is_click = 1;
    Fl::e_state = FL_BUTTON1;
    Fl::handle(FL_PUSH, window);
    Fl::e_state = 0;
    Fl::handle(FL_RELEASE, window);
}

// Moving the cursor to the end with the mark at 0 selects the whole text, so the first key
// replaces it. The keyboard window is looked up again for each character, so keys follow a modal
// window that an earlier keystroke opens.
void TypeText(CWnd* wnd, int controlId, const std::string& text) {
    WindowImpl& impl = *wnd->Impl();
    const Control* c = impl.Find(controlId);
    if (c == nullptr || c->kind != ControlKind::Edit) {
        return;
    }
    auto* edit = static_cast<Fl_Input*>(c->widget);
    Fl::focus(edit);
    edit->position(edit->size(), 0);
    if (text.empty()) {
        SendKey(KeyboardWindow(wnd), FL_BackSpace, 0, "\b"); // deletes the selection
    }
    for (char ch : text) {
        // Control characters and 0x7F skip event dispatch and replace the current selection
        // directly.
        if (ch >= ' ' && ch != 0x7F) {
            const char one[2] = {ch, '\0'};
            SendKey(KeyboardWindow(wnd), static_cast<unsigned char>(ch), 0, one);
        } else {
            // Control characters (a tab) would move the focus: put them in directly.
            edit->replace(edit->position(), edit->mark(), &ch, 1);
        }
    }
}

void PressKey(CWnd* wnd, int keysym, int modifiers) {
    SendKey(KeyboardWindow(wnd), keysym, modifiers, KeyText(keysym));
}

// Returns -1 when the focus is null or lies outside this window's controls.
int FocusedControlId(CWnd* wnd) {
    const Control* c = wnd->Impl()->FindWidget(Fl::focus());
    return c != nullptr ? c->id : -1;
}

void SelectListItem(CWnd* wnd, int controlId, int index) {
    if (const Control* c = wnd->Impl()->Find(controlId);
        c != nullptr && c->kind == ControlKind::DropDownList) {
        ListSelect(c->widget, index);
    }
}

// Builds the WM_PROTOCOLS/WM_DELETE_WINDOW client message a window manager sends. XSync waits
// until the server has processed the send, and Fl::check then reads the message back and
// dispatches it.
bool PressCloseBox(CWnd* wnd) {
    Fl_Window* window = wnd->Impl()->window;
    if (window == nullptr || !window->shown()) {
        return false;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = fl_xid(window);
    event.xclient.message_type = XInternAtom(fl_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(fl_display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(fl_display, fl_xid(window), False, NoEventMask, &event);
    XSync(fl_display, False);
    Fl::check();
    return true;
}

std::vector<CMenu::Item> SystemMenuItems(CWnd* wnd) {
    return fw::SystemMenuItems(*wnd->Impl());
}

// Only an entry that is neither a separator nor greyed and whose id matches reaches OnSysCommand,
// with 0 as the second argument.
bool ChooseSystemMenuCommand(CWnd* wnd, UINT command) {
    for (const CMenu::Item& item : SystemMenuItems(wnd)) {
        if (!(item.flags & (MF_SEPARATOR | MF_GRAYED)) && item.id == command) {
            wnd->OnSysCommand(command, 0);
            return true;
        }
    }
    return false;
}

// tabStop needs both the kTabStop style and visible_focus, so a widget that refuses focus reports
// false even when it has the style.
std::vector<ControlInfo> Controls(CWnd* wnd) {
    std::vector<ControlInfo> infos;
    for (const Control& c : wnd->Impl()->controls) {
        Fl_Widget* w = c.widget;
        infos.push_back({c.id, c.kind, GetControlText(w, c.kind), w->x(), w->y(), w->w(), w->h(),
                         (c.styles & kTabStop) != 0 && w->visible_focus() != 0,
                         w->visible_focus() != 0});
    }
    return infos;
}

// Both outputs are written, as zero when there is no window, so neither pointer may be null.
void DialogBaseUnits(CWnd* wnd, double* avgCharWidth, int* charHeight) {
    const DialogWindow* window = wnd->Impl()->window;
    *avgCharWidth = window != nullptr ? window->units.avgCharWidth : 0.0;
    *charHeight = window != nullptr ? window->units.charHeight : 0;
}

CRect WindowRect(CWnd* wnd) {
    const Fl_Window* window = wnd->Impl()->window;
    if (window == nullptr) {
        return {};
    }
    return {window->x(), window->y(), window->x() + window->w(), window->y() + window->h()};
}

// Looks at the window's own damage and that of its direct children.
bool RedrawPending(CWnd* wnd) {
    const Fl_Window* window = wnd->Impl()->window;
    if (window == nullptr) {
        return false;
    }
    if (window->damage() != 0) {
        return true;
    }
    for (int i = 0; i < window->children(); ++i) {
        if (window->child(i)->damage() != 0) {
            return true;
        }
    }
    return false;
}

// Zero or negative seconds does one non-blocking check. Otherwise Fl::wait may return early on any
// event, so it waits again for what remains: Pump(0.05) that gets an event after 10 ms then waits
// about 40 ms more.
void Pump(double seconds) {
    if (seconds <= 0.0) {
        Fl::check();
        return;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (auto now = std::chrono::steady_clock::now(); now < end;
         now = std::chrono::steady_clock::now()) {
        Fl::wait(std::chrono::duration<double>(end - now).count());
    }
}

} // namespace fw::testing
