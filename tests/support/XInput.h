// Real input and window properties through the X server, for tests that drive the program
// the way a user and a window manager meet it. Needs a display with the XTest extension.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>
#include <vector>

namespace testsupport {

bool HasXTest(Display* display);

// A click of `button` (1 left, 3 right) at a point of the screen.
void XClickAt(Display* display, int rootX, int rootY, unsigned button = 1);
// Half a click: the button goes down (or up) at the pointer's place.
void XMovePointer(Display* display, int rootX, int rootY);
void XButton(Display* display, unsigned button, bool down);
// A press and release of the key that carries `keysym`.
void XPressKey(Display* display, KeySym keysym);
// The same while the key that carries `modifier` (XK_Shift_L, ...) is held down.
void XPressChord(Display* display, KeySym modifier, KeySym keysym);

// Window properties as a window manager reads them.
struct ClassHint {
    std::string resName;
    std::string resClass;
};
bool ReadClassHint(Display* display, Window window, ClassHint* hint);
// 32-bit items of a property (CARDINAL, ATOM, WINDOW); empty when absent.
std::vector<unsigned long> ReadLongProperty(Display* display, Window window, const char* name);
std::vector<std::string> ReadAtomNames(Display* display, Window window, const char* name);
Window ReadTransientFor(Display* display, Window window); // 0 when not transient
bool ReadSizeHints(Display* display, Window window, XSizeHints* hints);

// A mapped top-level window whose name (WM_NAME) is `title`; 0 when there is none. Without a
// window manager these are the root window's children.
Window FindTopLevel(Display* display, const std::string& title);

// While one lives, a window that another client destroys between being listed and being read
// gives nothing instead of ending the process (Xlib's default for any error). Other errors
// still go to the handler that was set before.
class VanishedWindowsIgnored {
public:
    VanishedWindowsIgnored();
    ~VanishedWindowsIgnored();
    VanishedWindowsIgnored(const VanishedWindowsIgnored&) = delete;
    VanishedWindowsIgnored& operator=(const VanishedWindowsIgnored&) = delete;
};
std::string ReadName(Display* display, Window window); // WM_NAME, empty when absent

// Everything a window manager takes from one top-level window.
struct Presentation {
    ClassHint wmClass;
    std::vector<unsigned long> icon; // _NET_WM_ICON: width, height, ARGB pixels, ...
    std::vector<std::string> types;  // _NET_WM_WINDOW_TYPE
    Window transientFor = 0;
    XSizeHints sizeHints{};
    int width = 0;
    int height = 0;

    bool FixedSize() const; // minimum and maximum size both the window's size
    bool TypedDialog() const;
};
Presentation ReadPresentation(Display* display, Window window);

} // namespace testsupport
