// How the program's top-level windows present themselves to the desktop: the program's name
// as window class and its icon on every window; boxes and owned dialogs belong to their
// owner, are typed as dialogs and keep their size. Private to the framework.
#pragma once

#include <FL/Fl_Window.H>

namespace fw {

struct TopLevelRole {
    Fl_Window* owner = nullptr; // the window it belongs to; nullptr for a main window
    bool secondary = false;     // a message box or an owned dialog
    bool ownIcons = false;      // the window has been given icons of its own
};

// Shows the window for the first time in its role.
void ShowTopLevel(Fl_Window* window, const TopLevelRole& role);

// The desktop's own record of the window's state (_NET_WM_STATE): a window manager may
// maximise a window from its title bar without the program's knowing.
bool DesktopMaximized(Fl_Window* window);
// Asks the window manager to take its maximised state back.
void AskDesktopToRestore(Fl_Window* window);

} // namespace fw
