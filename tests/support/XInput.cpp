/*
 * Wraps Xlib and XTest calls for tests: synthetic pointer and key events, each ending in XSync so
 * the server has handled them before the caller looks, and readers of window-manager properties
 * that hand back plain C++ values and free the Xlib buffers they got. ReadPresentation gathers the
 * readers' results for one window into a Presentation. FindTopLevel scans the root window's
 * children under a VanishedWindowsIgnored guard, whose constructor and destructor swap the
 * process-wide Xlib error handler through a file-scope pointer to the one that was set before.
 */
#include "tests/support/XInput.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>

namespace testsupport {

bool HasXTest(Display* display) {
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    return XTestQueryExtension(display, &event, &error, &major, &minor) != 0;
}

void XClickAt(Display* display, int rootX, int rootY, unsigned button) {
    // Screen -1 makes XTest take the coordinates as absolute on the current screen, so the press
    // and release below both happen at that point.
    XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XTestFakeButtonEvent(display, button, False, CurrentTime);
    // XSync flushes the fake events and waits until the server has processed them, so the click's
    // effects are in place when the caller goes on.
    XSync(display, False);
}

void XMovePointer(Display* display, int rootX, int rootY) {
    XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
    XSync(display, False);
}

void XButton(Display* display, unsigned button, bool down) {
    XTestFakeButtonEvent(display, button, down ? True : False, CurrentTime);
    XSync(display, False);
}

void XPressKey(Display* display, KeySym keysym) {
    const KeyCode code = XKeysymToKeycode(display, keysym);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
}

std::string ReadName(Display* display, Window window) {
    char* name = nullptr;
    std::string text;
    // A zero result or a null name both leave `text` empty, which is how a window without WM_NAME
    // reads.
    if (XFetchName(display, window, &name) != 0 && name != nullptr) {
        text = name;
    }
    XFree(name);
    return text;
}

namespace {

// Holds a single previous handler, so only one guard should be alive at a time: a second would
// record IgnoreBadWindow itself here.
XErrorHandler g_beforeIgnoring = nullptr;

int IgnoreBadWindow(Display* display, XErrorEvent* error) {
    // BadWindow is swallowed; any other error goes to the previous handler, and with none recorded
    // it is swallowed too.
    if (error->error_code == BadWindow || g_beforeIgnoring == nullptr) {
        return 0;
    }
    return g_beforeIgnoring(display, error);
}

} // namespace

VanishedWindowsIgnored::VanishedWindowsIgnored() {
    g_beforeIgnoring = XSetErrorHandler(&IgnoreBadWindow);
}

VanishedWindowsIgnored::~VanishedWindowsIgnored() {
    XSetErrorHandler(g_beforeIgnoring);
    g_beforeIgnoring = nullptr;
}

Window FindTopLevel(Display* display, const std::string& title) {
    // Declared first so the guard lives through every read below, including the closing XSync.
    const VanishedWindowsIgnored vanishing;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
        return 0;
    }
    Window found = 0;
    // Stops at the first match; the name is compared before the attributes are fetched, and an
    // unmapped window with the same title is passed over.
    for (unsigned i = 0; i < count && found == 0; ++i) {
        XWindowAttributes attributes{};
        if (ReadName(display, children[i]) == title &&
            XGetWindowAttributes(display, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable) {
            found = children[i];
        }
    }
    XFree(children);
    XSync(display, False); // any error of the reads arrives while vanishing windows are ignored
    return found;
}

void XPressChord(Display* display, KeySym modifier, KeySym keysym) {
    // The modifier goes down before the key's press and release and comes up after them, so the
    // key arrives with the modifier held.
    const KeyCode held = XKeysymToKeycode(display, modifier);
    XTestFakeKeyEvent(display, held, True, CurrentTime);
    XPressKey(display, keysym);
    XTestFakeKeyEvent(display, held, False, CurrentTime);
    XSync(display, False);
}

bool ReadClassHint(Display* display, Window window, ClassHint* hint) {
    XClassHint raw{};
    if (XGetClassHint(display, window, &raw) == 0) {
        return false;
    }
    // Absent strings become empty instead of constructing a std::string from null.
    hint->resName = raw.res_name != nullptr ? raw.res_name : "";
    hint->resClass = raw.res_class != nullptr ? raw.res_class : "";
    XFree(raw.res_name);
    XFree(raw.res_class);
    return true;
}

std::vector<unsigned long> ReadLongProperty(Display* display, Window window, const char* name) {
    std::vector<unsigned long> items;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display, name, False);
    // Offset and length count 4-byte units, so up to 1<<20 items are asked for, enough for large
    // icons; data of any format other than 32 leaves the vector empty.
    if (XGetWindowProperty(display, window, property, 0, 1L << 20, False, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32) {
        // Xlib hands 32-bit items over as longs.
        const auto* longs = reinterpret_cast<const unsigned long*>(data);
        // `count` is the item count, e.g. a 16x16 icon gives 2 + 256 = 258 items: width, height,
        // then the pixels.
        items.assign(longs, longs + count);
    }
    XFree(data);
    return items;
}

std::vector<std::string> ReadAtomNames(Display* display, Window window, const char* name) {
    std::vector<std::string> names;
    // Each item is taken as an atom; one whose name cannot be fetched stays as an empty string, so
    // positions match the property's.
    for (unsigned long atom : ReadLongProperty(display, window, name)) {
        char* text = XGetAtomName(display, static_cast<Atom>(atom));
        names.emplace_back(text != nullptr ? text : "");
        XFree(text);
    }
    return names;
}

Window ReadTransientFor(Display* display, Window window) {
    Window owner = 0;
    return XGetTransientForHint(display, window, &owner) != 0 ? owner : 0;
}

bool ReadSizeHints(Display* display, Window window, XSizeHints* hints) {
    long supplied = 0;
    // `supplied` is not used; FixedSize reads the flags inside `hints` instead.
    return XGetWMNormalHints(display, window, hints, &supplied) != 0;
}

bool Presentation::FixedSize() const {
    const XSizeHints& h = sizeHints;
    // Fixed only when both flags are set and all four bounds equal the current size: a 300x200
    // window with min and max 300x200 is fixed, with max 400x200 it is not.
    return (h.flags & PMinSize) && (h.flags & PMaxSize) && h.min_width == width &&
           h.max_width == width && h.min_height == height && h.max_height == height;
}

bool Presentation::TypedDialog() const {
    // Searches the names from ReadAtomNames, so the dialog type counts at any position in the
    // list.
    return std::find(types.begin(), types.end(), "_NET_WM_WINDOW_TYPE_DIALOG") != types.end();
}

Presentation ReadPresentation(Display* display, Window window) {
    Presentation p;
    // The reads are independent: a window without a class hint keeps an empty wmClass and the rest
    // are still read.
    ReadClassHint(display, window, &p.wmClass);
    p.icon = ReadLongProperty(display, window, "_NET_WM_ICON");
    p.types = ReadAtomNames(display, window, "_NET_WM_WINDOW_TYPE");
    p.transientFor = ReadTransientFor(display, window);
    ReadSizeHints(display, window, &p.sizeHints);
    XWindowAttributes attributes;
    // When the attributes cannot be read, width and height stay 0.
    if (XGetWindowAttributes(display, window, &attributes) != 0) {
        p.width = attributes.width;
        p.height = attributes.height;
    }
    return p;
}

} // namespace testsupport
