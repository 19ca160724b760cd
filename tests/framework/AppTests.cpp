// The application object: registration, the process entry, and the default Help handler
// that F1 reaches from any dialog.

// The test library first: the toolkit's drawing header brings in X11, whose macros
// (None among them) would break it.
#include <gtest/gtest.h>

#include "tests/framework/TestSupport.h"
#include <FL/Fl.H>
#include <FL/x.H>

#include <cstdarg>
#include <cstdio>

namespace fwtest {
namespace {

TEST(App, TheApplicationIsNamedAfterTheExecutable) {
    ASSERT_NE(AfxGetApp(), nullptr);
    EXPECT_EQ(AfxGetApp()->m_appName, "framework_tests");
    const std::string& path = AfxGetApp()->m_exePath;
    ASSERT_GE(path.size(), 16u);
    EXPECT_EQ(path.front(), '/');
    EXPECT_EQ(path.substr(path.size() - 16), "/framework_tests");
}

TEST(App, EntryRunsInitInstanceThenExitInstanceAndNothingElse) {
    class RecordingApp : public CWinApp {
    public:
        explicit RecordingApp(const char* name) : CWinApp(name) {}
        BOOL InitInstance() override {
            calls += "init;";
            nameDuringInit = m_appName;
            return FALSE;
        }
        int ExitInstance() override {
            calls += "exit;";
            return 42;
        }
        std::string calls;
        std::string nameDuringInit;
    };
    CWinApp* const processApp = AfxGetApp();
    {
        RecordingApp app(nullptr);
        EXPECT_EQ(AfxGetApp(), &app);
        char arg0[] = "/somewhere/else/monitor.bin";
        char* argv[] = {arg0, nullptr};
        EXPECT_EQ(AfxWinMain(1, argv), 42);
        EXPECT_EQ(app.calls, "init;exit;");
        EXPECT_EQ(app.nameDuringInit, "framework_tests"); // the real executable, not argv
    }
    {
        RecordingApp named("Given");
        char arg0[] = "x";
        char* argv[] = {arg0, nullptr};
        AfxWinMain(1, argv);
        EXPECT_EQ(named.nameDuringInit, "Given");
    }
    EXPECT_EQ(AfxGetApp(), processApp) << "the process's application is back";
}

TEST(App, F1AsksTheMainWindowForHelpAndTheHelpFileIsMissing) {
    CWinApp& app = *AfxGetApp();
    const std::string savedPath = app.m_exePath;
    struct Path {
        const char* exe;
        const char* help;
    };
    const Path paths[] = {
        {"/opt/hw.d/monitor.bin", "/opt/hw.d/monitor.HLP"},
        {"/opt/hw.d/monitor", "/opt/hw.d/monitor.HLP"},
    };
    RecordingDialog main;
    app.m_pMainWnd = &main;
    RunDialog(main, [&] {
        for (const Path& p : paths) {
            SCOPED_TRACE(p.exe);
            app.m_exePath = p.exe;
            testing::MessageBoxInfo box{};
            testing::WhenModal([&] {
                testing::FindOpenMessageBox(&box);
                testing::PressMessageBoxOk();
            });
            main.commands.clear();
            testing::PressKey(&main, FL_F + 1);
            EXPECT_EQ(main.commands, std::vector<UINT>{ID_HELP});
            EXPECT_NE(box.text.find(p.help), std::string::npos) << box.text;
            EXPECT_EQ(box.caption, "framework_tests");
            EXPECT_EQ(box.owner, &main);
        }
        // With a modifier F1 is nothing.
        main.commands.clear();
        testing::PressKey(&main, FL_F + 1, FL_SHIFT);
        EXPECT_TRUE(main.commands.empty());

        // From a dialog on top the command still goes to the main window; the box belongs
        // to the dialog that has the keyboard.
        RecordingDialog small(IDD_SMALL);
        RunDialog(small, [&] {
            testing::MessageBoxInfo box{};
            testing::WhenModal([&] {
                testing::FindOpenMessageBox(&box);
                testing::PressMessageBoxOk();
            });
            main.commands.clear();
            testing::PressKey(&small, FL_F + 1);
            EXPECT_EQ(main.commands, std::vector<UINT>{ID_HELP});
            EXPECT_TRUE(small.commands.empty());
            EXPECT_EQ(box.owner, &small);
        });
    });
    app.m_pMainWnd = nullptr;
    app.m_exePath = savedPath;
}

std::string g_lastWarning;

void RecordWarning(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    g_lastWarning = text;
}

// A request the server refuses (here: destroying a window that does not exist) is reported,
// and the program goes on; the library's default would end the process.
TEST(App, TheDisplayReportsARefusedRequestAndTheProgramGoesOn) {
    AfxOpenDisplay();
    g_lastWarning.clear();
    void (*const previous)(const char*, ...) = Fl::warning;
    Fl::warning = RecordWarning;
    XDestroyWindow(fl_display, 0x1FFFFFFF);
    XSync(fl_display, False);
    Fl::warning = previous;
    EXPECT_NE(g_lastWarning.find("BadWindow"), std::string::npos) << g_lastWarning;
}

} // namespace
} // namespace fwtest
