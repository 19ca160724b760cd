// The real program's launcher built with its PCI list and program moved into a fixture folder:
// started as a user starts it, on a PC without the monitoring function it says so in a box,
// answered with a real key press, and on standard error; with the function it starts the
// program in the working folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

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

struct LaunchResult {
    int status = -1;
    std::string errorText;
    bool boxShown = false;
};

class LauncherBox : public testsupport::ScratchDirectoryTest {
protected:
    void SetUp() override {
        ScratchDirectoryTest::SetUp();
        fs::remove_all(HWMON_TEST_LAUNCH_FIXTURE);
        fs::create_directories(fs::path(HWMON_TEST_LAUNCH_FIXTURE) / "devices");
        // The program stands in for the monitor: it tells where it was started.
        const fs::path program = fs::path(HWMON_TEST_LAUNCH_FIXTURE) / "program";
        std::ofstream(program) << "#!/bin/sh\npwd >&2\necho \"$@\" >&2\nexit 0\n";
        fs::permissions(program, fs::perms::owner_all);
        m_folder = Scratch() / "config/hwmonitor";
        fs::create_directories(m_folder);
        std::ofstream(m_folder / "hmhard.dat") << "CPU_TEMP_PIN = 1\n";
        m_display = XOpenDisplay(nullptr);
        ASSERT_NE(m_display, nullptr) << "no display";
        XSetErrorHandler(IgnoreXError);
    }
    void TearDown() override {
        if (m_display != nullptr) {
            XCloseDisplay(m_display);
        }
        fs::remove_all(HWMON_TEST_LAUNCH_FIXTURE);
        ScratchDirectoryTest::TearDown();
    }

    static void AddFunction(const char* name, const char* vendor, const char* device) {
        const fs::path function = fs::path(HWMON_TEST_LAUNCH_FIXTURE) / "devices" / name;
        fs::create_directories(function);
        std::ofstream(function / "vendor") << vendor;
        std::ofstream(function / "device") << device;
    }

    // Starts the launcher and answers its box, if one opens, with Return.
    LaunchResult Launch(std::vector<const char*> args = {}) {
        const fs::path errors = Scratch() / "stderr";
        const pid_t child = fork();
        if (child == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlives a test that ended abruptly
            const std::string config = (Scratch() / "config").string();
            setenv("XDG_CONFIG_HOME", config.c_str(), 1);
            std::FILE* err = std::freopen(errors.c_str(), "w", stderr);
            (void)err;
            testsupport::ExecBuiltProgram(HWMON_TEST_LAUNCHER, HWMON_TEST_LAUNCHER, args);
            _exit(127);
        }
        LaunchResult run;
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            if (waitpid(child, &status, WNOHANG) == child) {
                break;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                break;
            }
            const Window box = testsupport::FindTopLevel(m_display, "Hardware Monitor");
            if (box != 0 && !run.boxShown) {
                run.boxShown = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(200)); // let it draw
                XSetInputFocus(m_display, box, RevertToPointerRoot, CurrentTime);
                XSync(m_display, False);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                testsupport::XPressKey(m_display, XK_Return);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(errors);
        run.errorText.assign(std::istreambuf_iterator<char>(in), {});
        return run;
    }

    Display* m_display = nullptr;
    fs::path m_folder;
};

TEST_F(LauncherBox, WithoutTheFunctionSaysSoInABoxAndOnStandardError) {
    AddFunction("0000:00:00.0", "0x8086\n", "0x1237\n");
    AddFunction("0000:00:07.4", "0x1106\n", "0x3058\n"); // its maker, another function
    const LaunchResult run = Launch();
    EXPECT_TRUE(run.boxShown);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errorText.find("no hardware-monitoring function 1106:3057 on this PC"),
              std::string::npos)
        << run.errorText;
    EXPECT_NE(run.errorText.find("simulated board"), std::string::npos) << run.errorText;
}

TEST_F(LauncherBox, WithTheFunctionStartsTheProgramInItsFolder) {
    AddFunction("0000:00:00.0", "0x8086\n", "0x1237\n");
    AddFunction("0000:00:07.4", "0x1106\n", "0x3057\n");
    const LaunchResult run = Launch();
    EXPECT_FALSE(run.boxShown);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errorText, fs::canonical(m_folder).string() + "\n\n");
}

TEST_F(LauncherBox, PassesThePrintOptionsToTheProgram) {
    AddFunction("0000:00:07.4", "0x1106\n", "0x3057\n");
    const LaunchResult run = Launch({"--format", "json", "--output=x.json"});
    EXPECT_FALSE(run.boxShown);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errorText,
              fs::canonical(m_folder).string() + "\n--format json --output=x.json\n");
}

// Asked for text, perhaps by a script or a service: the reason on standard error, no box,
// and the print mode's status for a reading that could not be taken.
TEST_F(LauncherBox, WithPrintOptionsExplainsOnStandardErrorOnly) {
    AddFunction("0000:00:07.4", "0x1106\n", "0x3058\n");
    const LaunchResult run = Launch({"--print"});
    EXPECT_FALSE(run.boxShown);
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.errorText.find("no hardware-monitoring function 1106:3057 on this PC"),
              std::string::npos)
        << run.errorText;
}

TEST_F(LauncherBox, AWrongCommandLineStartsNothing) {
    AddFunction("0000:00:07.4", "0x1106\n", "0x3057\n");
    const LaunchResult run = Launch({"--format=xml"});
    EXPECT_FALSE(run.boxShown);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.errorText, "hwmonitor: invalid format 'xml' (text, json or openmetrics)\n"
                             "Try 'hwmonitor --help' for more information.\n");
}

} // namespace
