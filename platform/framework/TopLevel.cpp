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
    if (app != nullptr && !app->m_strAppName.empty()) {
        window->xclass(app->m_strAppName.c_str());
    }
}

void GiveProgramIcon(Fl_Window* window) {
    HICON icon = ApplicationIcon();
    if (icon != nullptr && icon->image) {
        const Fl_RGB_Image* images[] = {icon->image.get()};
        window->icons(images, 1);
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

} // namespace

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
