#include "platform/framework/TopLevel.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include "platform/framework/Framework.h"
#include "platform/framework/Icons.h"

// The toolkit's switch for its guess at a modal window's owner; a window without an owner
// of its own must not be tied to whichever window happens to be open.
extern int fl_disable_transient_for;

namespace fw {
namespace {

// WM_CLASS: the instance is the program's name (the executable's base name), the class the
// same name with its first letter in capitals, the toolkit's rule. A desktop entry matches
// it with StartupWMClass: "hwmonitor" gives "hwmonitor" / "Hwmonitor".
void NameAfterProgram(Fl_Window* window) {
    const CWinApp* app = AfxGetApp();
    if (app != nullptr && !app->m_appName.empty()) {
        window->xclass(app->m_appName.c_str());
    }
}

void GiveProgramIcon(Fl_Window* window) {
    std::vector<const Fl_RGB_Image*> pictures = WindowIconPictures({ApplicationIcon()});
    if (!pictures.empty()) {
        window->icons(pictures.data(), static_cast<int>(pictures.size()));
    }
}

// An owner that is minimised or gone cannot hold a box above itself.
Fl_Window* ShownOwner(Fl_Window* owner) {
    return owner != nullptr && owner->shown() && owner->visible() ? owner : nullptr;
}

void DeclareOwnerAndType(Fl_Window* window, Fl_Window* owner, bool dialog) {
    const Window xid = fl_xid(window);
    if (owner != nullptr) {
        XSetTransientForHint(fl_display, xid, fl_xid(owner));
    }
    if (dialog) {
        Atom type = XInternAtom(fl_display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        XChangeProperty(fl_display, xid, XInternAtom(fl_display, "_NET_WM_WINDOW_TYPE", False),
                        XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&type), 1);
    }
}

Atom Intern(const char* name) {
    return XInternAtom(fl_display, name, False);
}

} // namespace

bool DesktopMaximized(Fl_Window* window) {
    if (window == nullptr || !window->shown()) {
        return false;
    }
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool maximized = false;
    if (XGetWindowProperty(fl_display, fl_xid(window), Intern("_NET_WM_STATE"), 0, 64, False,
                           XA_ATOM, &type, &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32) {
        const Atom vertical = Intern("_NET_WM_STATE_MAXIMIZED_VERT");
        const Atom horizontal = Intern("_NET_WM_STATE_MAXIMIZED_HORZ");
        const auto* atoms = reinterpret_cast<const unsigned long*>(data); // Xlib's 32-bit items
        for (unsigned long i = 0; i < count; ++i) {
            maximized |= atoms[i] == vertical || atoms[i] == horizontal;
        }
    }
    XFree(data);
    return maximized;
}

void AskDesktopToRestore(Fl_Window* window) {
    if (window == nullptr || !window->shown()) {
        return;
    }
    // The request every window manager of the desktop standard understands: remove both
    // maximised states, sent to the root window.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = fl_xid(window);
    event.xclient.message_type = Intern("_NET_WM_STATE");
    event.xclient.format = 32;
    event.xclient.data.l[0] = 0; // _NET_WM_STATE_REMOVE
    event.xclient.data.l[1] = static_cast<long>(Intern("_NET_WM_STATE_MAXIMIZED_VERT"));
    event.xclient.data.l[2] = static_cast<long>(Intern("_NET_WM_STATE_MAXIMIZED_HORZ"));
    event.xclient.data.l[3] = 1; // a normal application
    XSendEvent(fl_display, RootWindow(fl_display, fl_screen), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(fl_display);
}

void ShowTopLevel(Fl_Window* window, const TopLevelRole& role) {
    Fl_Window* owner = ShownOwner(role.owner);
    if (!window->shown()) {
        NameAfterProgram(window);
        if (!role.ownIcons) {
            GiveProgramIcon(window);
        }
        if (role.secondary) {
            // Without a maximum the toolkit offers a sizing border and a maximise button.
            window->size_range(window->w(), window->h(), window->w(), window->h());
        }
        // The toolkit makes a modal window transient for its most recent window before it
        // maps it; make that the owner, so a window manager never sees another one.
        if (owner != nullptr) {
            Fl::first_window(owner);
        }
    }
    fl_disable_transient_for = owner == nullptr ? 1 : 0;
    window->show();
    fl_disable_transient_for = 0;
    DeclareOwnerAndType(window, owner, role.secondary);
}

} // namespace fw
