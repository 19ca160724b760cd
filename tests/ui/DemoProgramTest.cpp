// The demo program itself, started as a user starts it (in a folder with the board and factory
// files) and looked at from outside, as a window manager and the user see it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/BuiltProgram.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/XInput.h"

namespace {

namespace fs = std::filesystem;

// The windows looked at belong to another process and may be gone by the time they are read:
// such a request fails, which is no reason to end the test.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

constexpr char kDemoTitle[] = "Hardware Monitoring System - Demo on a simulated board";

class DemoProgram : public testsupport::ScratchDirectoryTest {
protected:
    void SetUp() override {
        ScratchDirectoryTest::SetUp();
        for (const char* name : {"hmhard.dat", "default.dat"}) {
            fs::copy_file(fs::path(HWMON_SOURCE_DIR) / "examples" / name, Scratch() / name);
        }
        m_suppressions = (Scratch() / "lsan.supp").string();
        std::ofstream(m_suppressions) << "leak:libfontconfig.so\n";
        m_display = XOpenDisplay(nullptr);
        ASSERT_NE(m_display, nullptr) << "no display";
        XSetErrorHandler(IgnoreXError);
        m_child = fork();
        if (m_child == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlives a test that ended abruptly
            // In a sanitizer build the program reports fontconfig's known leak at exit, as the
            // test binaries would without their built-in suppression: give it the same one.
            setenv("LSAN_OPTIONS", ("suppressions=" + m_suppressions).c_str(), 1);
            testsupport::ExecBuiltProgram(HWMON_DEMO_PROGRAM, "hwmonitor-demo");
            _exit(127);
        }
    }
    void TearDown() override {
        if (m_child > 0 && waitpid(m_child, nullptr, WNOHANG) == 0) {
            kill(m_child, SIGKILL);
            waitpid(m_child, nullptr, 0);
        }
        if (m_display != nullptr) {
            XCloseDisplay(m_display);
        }
        ScratchDirectoryTest::TearDown();
    }

    // Waits up to 10 s for a mapped top-level window with this title.
    Window WaitForWindow(const std::string& title) {
        for (int i = 0; i < 500; ++i) {
            if (const Window window = testsupport::FindTopLevel(m_display, title)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200)); // let it draw
                return window;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return 0;
    }

    // A popup menu is a mapped top-level window the window manager never sees.
    bool WaitForPopup() {
        for (int i = 0; i < 250; ++i) {
            Window root = 0;
            Window parent = 0;
            Window* children = nullptr;
            unsigned count = 0;
            bool found = false;
            if (XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children,
                           &count) != 0) {
                for (unsigned c = 0; c < count && !found; ++c) {
                    XWindowAttributes attributes{};
                    found = XGetWindowAttributes(m_display, children[c], &attributes) != 0 &&
                            attributes.override_redirect && attributes.map_state == IsViewable;
                }
                XFree(children);
            }
            if (found) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100)); // and grabs
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // The window manager's close button.
    void Close(Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] =
            static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, window, False, NoEventMask, &event);
        XSync(m_display, False);
    }

    int WaitForExit() {
        int status = 0;
        for (int i = 0; i < 500; ++i) {
            if (waitpid(m_child, &status, WNOHANG) == m_child) {
                m_child = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

    Display* m_display = nullptr;
    pid_t m_child = 0;
    std::string m_suppressions;
};

// The About box is reached from the keyboard as a user of a desktop whose window manager keeps
// Alt+Space reaches it: Shift+F10 opens the system menu, whose last entry is About.
TEST_F(DemoProgram, ItsWindowAndAboutBoxSayTheBoardIsSimulated) {
    const Window window = WaitForWindow(kDemoTitle);
    ASSERT_NE(window, 0u) << "no window titled " << kDemoTitle;
    EXPECT_EQ(testsupport::ReadName(m_display, window), kDemoTitle);

    XSetInputFocus(m_display, window, RevertToPointerRoot, CurrentTime);
    XSync(m_display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    testsupport::XPressChord(m_display, XK_Shift_L, XK_F10);
    ASSERT_TRUE(WaitForPopup()) << "Shift+F10 opened no menu";
    testsupport::XPressKey(m_display, XK_Up);
    testsupport::XPressKey(m_display, XK_Return);
    const Window about = WaitForWindow("About Hardware Monitor Demo");
    ASSERT_NE(about, 0u) << "Shift+F10, Up, Return opened no About box of the demo";
    XSetInputFocus(m_display, about, RevertToPointerRoot, CurrentTime);
    XSync(m_display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    testsupport::XPressKey(m_display, XK_Return); // its OK button
    for (int i = 0; i < 100 && testsupport::FindTopLevel(m_display, "About Hardware Monitor Demo");
         ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(testsupport::FindTopLevel(m_display, "About Hardware Monitor Demo"), 0u);

    Close(window);
    EXPECT_EQ(WaitForExit(), 0);
}

} // namespace
