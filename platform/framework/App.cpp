// The application object and the process entry.
#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/Xlib.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <iterator>

#include "platform/framework/Framework.h"
#include "platform/framework/Modal.h"

namespace fw {
namespace {

CWinApp* g_app = nullptr;

std::string ExecutablePath(const char* argv0) {
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length > 0) {
        return std::string(buffer, static_cast<size_t>(length));
    }
    if (argv0 != nullptr && realpath(argv0, buffer) != nullptr) {
        return buffer;
    }
    return argv0 != nullptr ? argv0 : "";
}

// Position of the file name's extension dot, or npos when the name has none.
size_t ExtensionDot(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    return dot != std::string::npos && dot > nameStart ? dot : std::string::npos;
}

std::string BaseNameWithoutExtension(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = ExtensionDot(path);
    return path.substr(nameStart, (dot == std::string::npos ? path.size() : dot) - nameStart);
}

// The path from the kernel when it tells; the command line's word for it otherwise.
void RecordExecutable(CWinApp& app, const char* argv0) {
    if (app.m_exePath.empty()) {
        app.m_exePath = ExecutablePath(argv0);
    }
    if (app.m_appName.empty()) {
        app.m_appName = BaseNameWithoutExtension(app.m_exePath);
    }
}

void IgnoreWarning(const char*, ...) {}

// The atoms the toolkit (1.3) and the framework look up one by one while the display opens
// and the first window is shown: each lookup is a round trip to the X server, about 40 of
// them before the window appears. Asked for together they take one, and the library's
// atom cache answers the single lookups after it. A name missing here only costs its trip.
constexpr const char* kAtomsUsedAtStart[] = {
    "WM_DELETE_WINDOW",
    "WM_PROTOCOLS",
    "_MOTIF_WM_HINTS",
    "TARGETS",
    "CLIPBOARD",
    "TIMESTAMP",
    "PRIMARY_TIMESTAMP",
    "CLIPBOARD_TIMESTAMP",
    "XdndAware",
    "XdndSelection",
    "XdndEnter",
    "XdndTypeList",
    "XdndPosition",
    "XdndLeave",
    "XdndDrop",
    "XdndStatus",
    "XdndActionCopy",
    "XdndFinished",
    "text/uri-list",
    "text/plain;charset=UTF-8",
    "text/plain;charset=utf-8",
    "text/plain",
    "TEXT",
    "COMPOUND_TEXT",
    "UTF8_STRING",
    "image/bmp",
    "image/png",
    "INCR",
    "_NET_WM_PID",
    "_NET_WM_NAME",
    "_NET_WM_ICON_NAME",
    "_NET_SUPPORTING_WM_CHECK",
    "_NET_WM_STATE",
    "_NET_WM_STATE_FULLSCREEN",
    "_NET_WM_FULLSCREEN_MONITORS",
    "_NET_WORKAREA",
    "_NET_WM_ICON",
    "_NET_ACTIVE_WINDOW",
    "_NET_WM_STATE_MODAL",
    "_NET_WM_STATE_SKIP_TASKBAR",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_WINDOW_TYPE_MENU",
    "WM_LOCALE_NAME",
};

void InternAtomsUsedAtStart(Display* display) {
    constexpr int kCount = static_cast<int>(std::size(kAtomsUsedAtStart));
    char* names[kCount];
    for (int i = 0; i < kCount; ++i) {
        names[i] = const_cast<char*>(kAtomsUsedAtStart[i]); // Xlib only reads them
    }
    Atom atoms[kCount];
    XInternAtoms(display, names, kCount, False, atoms);
}

// The toolkit's own handlers, which it installs only when it opens the display itself: an
// error in one request is reported and the program goes on; a lost connection ends it.
int ReportRequestError(Display* display, XErrorEvent* error) {
    char request[32];
    char requestName[128];
    char errorText[128];
    std::snprintf(request, sizeof request, "XRequest.%d", error->request_code);
    XGetErrorDatabaseText(display, "", request, request, requestName, sizeof requestName);
    XGetErrorText(display, error->error_code, errorText, sizeof errorText);
    Fl::warning("%s: %s 0x%lx", requestName, errorText, error->resourceid);
    return 0;
}

int ReportLostConnection(Display*) {
    Fl::fatal("X I/O error");
    return 0;
}

} // namespace

void AfxOpenDisplay() {
    if (fl_display != nullptr) {
        return;
    }
    // The toolkit would set the character type from the environment and open an input
    // method. The edit boxes take digits only, which need neither; in a UTF-8 locale the two
    // cost half the start-up (locale files, the whole Compose table parsed) and the input
    // method is opened again for every box that closes. So the character type stays "C",
    // and the input method asked for is one no server offers: opening it fails at once.
    XSetLocaleModifiers("@im=none-wanted");
    XSetErrorHandler(ReportRequestError);
    XSetIOErrorHandler(ReportLostConnection);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        fl_open_display(); // says which display it could not open, and ends the process
        return;
    }
    InternAtomsUsedAtStart(display);
    // The toolkit reports the input method it could not open; that is the point here.
    void (*const warning)(const char*, ...) = Fl::warning;
    Fl::warning = IgnoreWarning;
    fl_open_display(display);
    Fl::warning = warning;
}

CWinApp::CWinApp(const char* appName) : m_previousApp(g_app) {
    g_app = this;
    if (appName != nullptr) {
        m_appName = appName;
    }
    RecordExecutable(*this, nullptr);
}

CWinApp::~CWinApp() {
    if (g_app == this) {
        g_app = m_previousApp;
    }
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::ExitInstance() {
    return 0;
}

void CWinApp::OnHelp() {
    // The help file is named after the executable; none ships, and this platform has no
    // viewer for it, so the user learns which file was looked for.
    const size_t dot = ExtensionDot(m_exePath);
    const std::string helpFile =
        (dot == std::string::npos ? m_exePath : m_exePath.substr(0, dot)) + ".HLP";
    const std::string text = "Cannot find the help file\n" + helpFile;
    AfxMessageBox(InnermostDialog(), text.c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
}

CWinApp* AfxGetApp() {
    return g_app;
}

int AfxWinMain(int argc, char** argv) {
    CWinApp* app = AfxGetApp();
    if (app == nullptr) {
        return -1;
    }
    RecordExecutable(*app, argc > 0 ? argv[0] : nullptr);
    AfxOpenDisplay();
    if (app->InitInstance()) {
        Fl::run(); // only a program that keeps a window of its own open gets here
    }
    return app->ExitInstance();
}

} // namespace fw
