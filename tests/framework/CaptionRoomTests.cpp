// Message boxes under a real window manager: openbox, with its usual title font and title
// bar (window icon, title, iconify, maximize and close), must show each box's whole caption.
// Openbox shortens a title that does not fit its label with an ellipsis, so the label it
// gives the box must hold the caption as measured in the title font.

// The test library first: X11's macros (None among them) would break it.
#include <gtest/gtest.h>

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/framework/Framework.h"
#include "platform/framework/testing/Testing.h"
#include "tests/support/RealInput.h"
#include "tests/support/XInput.h"

extern char** environ;

namespace {

using namespace fw;
namespace fwt = fw::testing;
namespace fs = std::filesystem;

constexpr const char* kTitleFamily = "sans";
constexpr int kTitlePoints = 8;

// Openbox's own defaults for a fresh user, written out so that the test does not depend on
// the machine's configuration.
std::string OpenboxConfig() {
    std::string font;
    for (const char* place : {"ActiveWindow", "InactiveWindow"}) {
        font += std::string("<font place=\"") + place + "\"><name>" + kTitleFamily +
                "</name><size>" + std::to_string(kTitlePoints) +
                "</size><weight>bold</weight><slant>normal</slant></font>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
           "<theme><name>Clearlooks</name><titleLayout>NLIMC</titleLayout>\n"
           "<keepBorder>yes</keepBorder><animateIconify>no</animateIconify>\n" +
           font + "</theme>\n<desktops><number>1</number></desktops>\n</openbox_config>\n";
}

bool WaitFor(const std::function<bool()>& condition, double seconds = 10.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        fwt::Pump(0.01);
    }
    return true;
}

std::vector<Window> Children(Display* dpy, Window w, Window* parent = nullptr) {
    Window root = 0;
    Window up = 0;
    Window* kids = nullptr;
    unsigned n = 0;
    std::vector<Window> out;
    if (XQueryTree(dpy, w, &root, &up, &kids, &n) != 0) {
        out.assign(kids, kids + n);
        if (kids != nullptr) {
            XFree(kids);
        }
    }
    if (parent != nullptr) {
        *parent = up;
    }
    return out;
}

struct Geometry {
    int x = 0, y = 0, w = 0, h = 0;
    bool mapped = false;
};

Geometry GeometryOf(Display* dpy, Window w) {
    XWindowAttributes a{};
    Geometry g;
    if (XGetWindowAttributes(dpy, w, &a) != 0) {
        g = {a.x, a.y, a.width, a.height, a.map_state == IsViewable};
    }
    return g;
}

// A window manager that follows the desktop conventions announces itself on the root.
bool ManagerRunning(Display* dpy) {
    const auto check =
        testsupport::ReadLongProperty(dpy, DefaultRootWindow(dpy), "_NET_SUPPORTING_WM_CHECK");
    return !check.empty() && check[0] != 0;
}

class Openbox {
public:
    explicit Openbox(Display* dpy) : m_dpy(dpy) {
        char pattern[] = "/tmp/hwmon-openbox-XXXXXX";
        m_home = mkdtemp(pattern);
        fs::create_directories(m_home / "openbox");
        std::ofstream(m_home / "openbox" / "rc.xml") << OpenboxConfig();
        const std::string rc = (m_home / "openbox" / "rc.xml").string();
        std::vector<std::string> env = {"HOME=" + m_home.string(),
                                        "XDG_CONFIG_HOME=" + m_home.string()};
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (entry.rfind("HOME=", 0) != 0 && entry.rfind("XDG_CONFIG_HOME=", 0) != 0) {
                env.push_back(entry);
            }
        }
        std::vector<char*> envp;
        for (auto& s : env) {
            envp.push_back(s.data());
        }
        envp.push_back(nullptr);
        // Openbox runs the start-up command once it manages windows: before that a window
        // mapped on the display may be left to itself.
        m_ready = m_home / "ready";
        const std::string startup = "touch " + m_ready.string();
        const char* argv[] = {"openbox",   "--sm-disable",  "--config-file", rc.c_str(),
                              "--startup", startup.c_str(), nullptr};
        if (posix_spawnp(&m_pid, "openbox", nullptr, nullptr, const_cast<char**>(argv),
                         envp.data()) != 0) {
            m_pid = -1;
        }
    }

    ~Openbox() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
            fwt::Pump(0.05); // the toolkit sees its windows back on the root
        }
        std::error_code ignored;
        fs::remove_all(m_home, ignored);
    }

    bool Started() const {
        return m_pid > 0 && WaitFor([&] { return ManagerRunning(m_dpy) && fs::exists(m_ready); });
    }

private:
    Display* m_dpy;
    fs::path m_home;
    fs::path m_ready;
    pid_t m_pid = -1;
};

// The caption's width in the title font, as the window manager's text library lays it out
// on this screen.
int TitleTextWidth(Display* dpy, const std::string& caption) {
    XftFont* font = XftFontOpen(dpy, DefaultScreen(dpy), XFT_FAMILY, XftTypeString, kTitleFamily,
                                XFT_WEIGHT, XftTypeInteger, XFT_WEIGHT_BOLD, XFT_SIZE,
                                XftTypeDouble, static_cast<double>(kTitlePoints), nullptr);
    if (font == nullptr) {
        return -1;
    }
    XGlyphInfo extents{};
    XftTextExtentsUtf8(dpy, font, reinterpret_cast<const FcChar8*>(caption.data()),
                       static_cast<int>(caption.size()), &extents);
    XftFontClose(dpy, font);
    return extents.xOff;
}

// Openbox frames a client in a window of its own whose title bar is a child holding the
// icon, label and button windows; the label is the widest of them.
struct TitleBar {
    int frameWidth = 0;
    int labelWidth = 0;
    int buttons = 0; // mapped windows beside the label
};

bool ReadTitleBar(Display* dpy, Window client, TitleBar* bar) {
    Window frame = client;
    for (;;) {
        Window parent = 0;
        Children(dpy, frame, &parent);
        if (parent == 0) {
            return false;
        }
        if (parent == DefaultRootWindow(dpy)) {
            break;
        }
        frame = parent;
    }
    if (frame == client) {
        return false; // not reparented yet
    }
    const Geometry f = GeometryOf(dpy, frame);
    *bar = TitleBar{};
    bar->frameWidth = f.w;
    for (Window child : Children(dpy, frame)) {
        const Geometry title = GeometryOf(dpy, child);
        if (!title.mapped || title.w < f.w / 2) {
            continue;
        }
        int widest = 0;
        int mapped = 0;
        for (Window part : Children(dpy, child)) {
            const Geometry g = GeometryOf(dpy, part);
            if (g.mapped) {
                ++mapped;
                widest = std::max(widest, g.w);
            }
        }
        if (mapped > 2 && widest > bar->labelWidth) {
            bar->labelWidth = widest;
            bar->buttons = mapped - 1;
        }
    }
    return bar->labelWidth > 0;
}

// Checked while the box is open.
void CheckCaptionShown(Display* dpy, const std::string& caption) {
    const Window box = fwt::MessageBoxXid();
    ASSERT_NE(box, 0u);
    ASSERT_TRUE(WaitFor([&] { return testsupport::Viewable(box); }))
        << "the box was not shown; map state " << [&] {
               XWindowAttributes a{};
               XGetWindowAttributes(dpy, box, &a);
               return a.map_state;
           }();
    TitleBar bar;
    // Framed, and the frame as wide as the box with its borders.
    ASSERT_TRUE(WaitFor([&] {
        const auto ext = testsupport::ReadLongProperty(dpy, box, "_NET_FRAME_EXTENTS");
        return ext.size() == 4 && ReadTitleBar(dpy, box, &bar) &&
               bar.frameWidth == GeometryOf(dpy, box).w + static_cast<int>(ext[0] + ext[1]);
    })) << "openbox did not frame the box";
    EXPECT_EQ(bar.buttons, 4) << "window icon, iconify, maximize and close";
    const int text = TitleTextWidth(dpy, caption);
    ASSERT_GT(text, 0);
    // Openbox leaves two pixels blank at each end of the label's text.
    EXPECT_GE(bar.labelWidth, text + 4)
        << "title label " << bar.labelWidth << " px for a caption of " << text << " px in a box "
        << GeometryOf(dpy, box).w << " px wide";
}

// Every caption the programs give their boxes, the longest among them.
const char* const kCaptions[] = {"File Access Warning !", "System Temperture Alarm !",
                                 "CPU Tempture Alarm !", "Voltage Alarm !", "Hardware Monitor"};

TEST(CaptionRoom, OpenboxShowsEveryBoxCaptionWhole) {
    Display* dpy = XOpenDisplay(nullptr);
    ASSERT_NE(dpy, nullptr);
    {
        Openbox openbox(dpy);
        ASSERT_TRUE(openbox.Started()) << "openbox did not take the display";
        for (const char* caption : kCaptions) {
            SCOPED_TRACE(caption);
            bool checked = false;
            fwt::WhenModal([&] {
                CheckCaptionShown(dpy, caption);
                checked = true;
                fwt::PressMessageBoxOk(); // also after a failed check: nothing may hang
            });
            AfxMessageBox(nullptr, "File erroe! Can't save to file.", caption,
                          MB_ICONEXCLAMATION | MB_OK);
            EXPECT_TRUE(checked);
        }
    }
    XCloseDisplay(dpy);
}

} // namespace
