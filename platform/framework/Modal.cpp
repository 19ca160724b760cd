#include "platform/framework/Modal.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include "platform/framework/TopLevel.h"
#include "platform/framework/WindowImpl.h"

namespace fw {
namespace {

std::vector<ModalFrame*> g_stack;

// A window manager redirects the root window's structure requests; it then decides who gets
// the keyboard, and the toolkit has already asked it to activate our window.
bool WindowManagerRunning() {
    XWindowAttributes root;
    return XGetWindowAttributes(fl_display, RootWindow(fl_display, fl_screen), &root) != 0 &&
           (root.all_event_masks & SubstructureRedirectMask) != 0;
}

int g_wakeCalls = 0;

// The toolkit sleeps anyway when an idle callback removes itself on its first call, so it
// stays for one more wait and leaves on its second.
void WakeOnce(void*) {
    if (++g_wakeCalls >= 2) {
        Fl::remove_idle(WakeOnce);
    }
}

// Popup menus (the system menu, an open drop-down list) run an event loop of their own and
// hold the pointer and keyboard while they are up. A box raised inside that loop, by a
// timer, would get no input at all and the popup would stay over it. So the popup is told
// to close (Escape, which every popup takes as "cancel": a menu hides at once and its loop
// ends when control comes back to it), and the grab is released before the box is shown.
void EndPopups() {
    Fl_Window* grab = Fl::grab();
    if (grab == nullptr) {
        return;
    }
    const int keysym = Fl::e_keysym;
    const int state = Fl::e_state;
    char* text = Fl::e_text;
    const int length = Fl::e_length;
    static char escape[] = "\033";
    Fl::e_keysym = FL_Escape;
    Fl::e_state = 0;
    Fl::e_text = escape;
    Fl::e_length = 1;
    Fl::handle(FL_KEYBOARD, grab);
    Fl::e_keysym = keysym;
    Fl::e_state = state;
    Fl::e_text = text;
    Fl::e_length = length;
    Fl::grab(nullptr);
}

TopLevelRole RoleOf(const ModalFrame& frame) {
    TopLevelRole role;
    role.owner = frame.owner != nullptr ? frame.owner->Impl()->window : nullptr;
    role.secondary = frame.box != nullptr || role.owner != nullptr;
    if (frame.dialog != nullptr) {
        const HICON* icons = frame.dialog->Impl()->icons;
        role.ownIcons = icons[0] != nullptr || icons[1] != nullptr;
    }
    return role;
}

} // namespace

void WakeModalLoop() {
    // Timer callbacks run inside the toolkit's wait before it sleeps; a pending idle
    // callback keeps that wait from sleeping, so the loop sees its end at once.
    g_wakeCalls = 0;
    if (!Fl::has_idle(WakeOnce)) {
        Fl::add_idle(WakeOnce);
    }
}

const std::vector<ModalFrame*>& ModalStack() {
    return g_stack;
}

bool OwnsOpenModal(const CWnd* wnd) {
    for (const ModalFrame* frame : g_stack) {
        if (frame->owner == wnd) {
            return true;
        }
    }
    return false;
}

CDialog* InnermostDialog() {
    for (auto it = g_stack.rbegin(); it != g_stack.rend(); ++it) {
        if ((*it)->dialog != nullptr && !*(*it)->done) {
            return (*it)->dialog;
        }
    }
    return nullptr;
}

void ActivateWindow(Fl_Window* window) {
    if (window == nullptr || !window->shown() || WindowManagerRunning()) {
        return;
    }
    XWindowAttributes attributes;
    if (XGetWindowAttributes(fl_display, fl_xid(window), &attributes) == 0 ||
        attributes.map_state != IsViewable) {
        return; // minimised or not mapped yet: the focus request would be refused
    }
    XSetInputFocus(fl_display, fl_xid(window), RevertToPointerRoot, CurrentTime);
}

void RunModal(ModalFrame& frame, const bool& done, Fl_Widget* initialFocus) {
    Fl_Widget_Tracker previousFocus(Fl::focus());
    frame.done = &done;
    g_stack.push_back(&frame);
    EndPopups();
    frame.window->set_modal();
    ShowTopLevel(frame.window, RoleOf(frame));
    if (initialFocus != nullptr) {
        Fl::focus(initialFocus);
    }
    while (!done) {
        Fl::wait();
    }
    g_stack.pop_back();
    frame.window->hide();

    // The toolkit picks "some" remaining modal window; the one below us is the right one.
    Fl_Window* below = g_stack.empty() ? nullptr : g_stack.back()->window;
    Fl::modal_ = below != nullptr && below->shown() ? below : nullptr;
    if (below != nullptr) {
        if (previousFocus.widget() != nullptr && below->contains(previousFocus.widget())) {
            Fl::focus(previousFocus.widget());
        }
        ActivateWindow(below);
    }
}

} // namespace fw
