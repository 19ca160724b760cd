// The program started in the user's locale, each run in a child process that has not touched
// the display yet, as the program itself starts: no input method is opened in any locale, and
// under a locale whose decimal separator is a comma the readings look and the settings file
// is written exactly as in the "C" locale.
// The test library first: X11's macros (None among them) would break it.
#include "tests/ui/MonitorTestSupport.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <regex>

namespace {

int g_inputMethodsOpened = 0;
int g_connectionsToRefuse = 0; // as a busy server refuses new clients now and then

} // namespace

// The toolkit opens its input method through this; the real one does the work.
extern "C" XIM XOpenIM(Display* display, struct _XrmHashBucketRec* database, char* name,
                       char* className) {
    using OpenIm = XIM (*)(Display*, struct _XrmHashBucketRec*, char*, char*);
    static const auto real = reinterpret_cast<OpenIm>(dlsym(RTLD_NEXT, "XOpenIM"));
    XIM im = real(display, database, name, className);
    if (im != nullptr) {
        ++g_inputMethodsOpened;
    }
    return im;
}

extern "C" Display* XOpenDisplay(const char* name) {
    using OpenDisplay = Display* (*)(const char*);
    static const auto real = reinterpret_cast<OpenDisplay>(dlsym(RTLD_NEXT, "XOpenDisplay"));
    if (g_connectionsToRefuse > 0) {
        --g_connectionsToRefuse;
        return nullptr;
    }
    return real(name);
}

namespace uitest {
namespace {

constexpr char kCommaLocale[] = "de_DE.UTF-8";

// Where the comma locale can be found: the system's locales when it has it, else a copy
// compiled once into the build tree (needs the "locales" package's sources and localedef).
std::string CommaLocalePath() {
    if (locale_t l = newlocale(LC_ALL_MASK, kCommaLocale, nullptr)) {
        freelocale(l);
        return {};
    }
    const std::string dir = HWMON_TEST_LOCALE_DIR;
    const std::string compiled = dir + "/" + kCommaLocale;
    if (access((compiled + "/LC_NUMERIC").c_str(), R_OK) != 0) {
        const std::string command = "mkdir -p '" + dir + "' && localedef -i de_DE -f UTF-8 '" +
                                    compiled + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0 &&
            access((compiled + "/LC_NUMERIC").c_str(), R_OK) != 0) {
            ADD_FAILURE() << "cannot compile " << kCommaLocale
                          << ": install the locales package (tools/test.sh does)";
        }
    }
    return dir;
}

// What one run of the program showed and wrote.
struct Findings {
    std::string radix; // the decimal separator of the locale the run was started in
    std::vector<std::string> readings;
    std::string savedFile;
    int inputMethods = -1;
    int boxes = 0;
};

constexpr int kReadingIds[] = {IDC_CPU_TEMP, IDC_SYS_TEMP, IDC_VCORE,   IDC_V25,    IDC_V33,
                               IDC_V50,      IDC_V12,      IDC_CPU_FAN, IDC_SYS_FAN};

class Locale : public MonitorTest {
protected:
    // Starts the program through its entry in a child process with LC_ALL = `locale`: three
    // ticks, each raising the CPU over-heat box, then "Update and Save".
    Findings RunProgram(const std::string& locale, const std::string& localePath = {},
                        int refusedConnections = 0, const char* userModifiers = nullptr) {
        WriteUserSettings({{"PollingInterval", "6"}, {"CpuOverTemp", "0"}, {"CpuOverAlarm", "1"}});
        int fds[2];
        if (pipe(fds) != 0) {
            ADD_FAILURE() << "pipe";
            return {};
        }
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            setenv("LC_ALL", locale.c_str(), 1);
            if (!localePath.empty()) {
                setenv("LOCPATH", localePath.c_str(), 1);
            }
            g_connectionsToRefuse = refusedConnections;
            if (userModifiers != nullptr) {
                setenv("XMODIFIERS", userModifiers, 1);
            }
            const std::string report = RunInChild();
            _exit(write(fds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size())
                      ? 0
                      : 1);
        }
        close(fds[1]);
        std::string report;
        char buffer[4096];
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
            report.append(buffer, static_cast<size_t>(n));
        }
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
        return Parse(report);
    }

private:
    static std::string RunInChild() {
        std::string report;
        if (locale_t l = newlocale(LC_ALL_MASK, "", nullptr)) {
            report += std::string(nl_langinfo_l(RADIXCHAR, l)) + "\n";
            freelocale(l);
        } else {
            report += "(locale missing)\n";
        }
        int boxes = 0;
        fw::testing::WhenModal([&] {
            auto& dlg = *static_cast<CMonitorDlg*>(fw::testing::ActiveDialog());
            for (int tick = 0; tick < 3; ++tick) {
                boxes += static_cast<int>(
                    AnswerBoxes([&] { fw::testing::ExpireTimer(&dlg, ID_POLL_TIMER); }).size());
                fw::testing::Pump(0.05); // the closed boxes' windows are gone
            }
            for (int id : kReadingIds) {
                report += dlg.GetDlgItemText(id) + "\n";
            }
            fw::testing::Click(&dlg, IDC_UPDATE_SAVE);
            dlg.EndDialog(fw::IDCANCEL);
        });
        char name[] = "hwmonitor";
        char* argv[] = {name, nullptr};
        fw::AfxWinMain(1, argv);
        report += std::to_string(g_inputMethodsOpened) + "\n" + std::to_string(boxes) + "\n";
        report += testsupport::ReadBytes("user.dat");
        return report;
    }

    static Findings Parse(const std::string& report) {
        Findings f;
        size_t at = 0;
        auto line = [&] {
            const size_t end = report.find('\n', at);
            std::string text = report.substr(at, end == std::string::npos ? end : end - at);
            at = end == std::string::npos ? report.size() : end + 1;
            return text;
        };
        f.radix = line();
        for (size_t i = 0; i < std::size(kReadingIds); ++i) {
            f.readings.push_back(line());
        }
        f.inputMethods = std::atoi(line().c_str());
        f.boxes = std::atoi(line().c_str());
        f.savedFile = report.substr(at);
        return f;
    }
};

class InputMethod : public Locale, public ::testing::WithParamInterface<const char*> {};

TEST_P(InputMethod, NoneIsOpenedAtStartOrForAnyBox) {
    const std::string locale = GetParam();
    const Findings f =
        RunProgram(locale, locale == kCommaLocale ? CommaLocalePath() : std::string());
    EXPECT_EQ(f.boxes, 3) << "one over-heat box per tick";
    EXPECT_EQ(f.inputMethods, 0);
}

// A connection refused at first is tried again the program's own way, not the toolkit's,
// which would take the environment's character type and open an input method.
TEST_P(InputMethod, NoneIsOpenedWhenTheServerRefusesTheFirstConnection) {
    const std::string locale = GetParam();
    const Findings f =
        RunProgram(locale, locale == kCommaLocale ? CommaLocalePath() : std::string(), 1);
    EXPECT_EQ(f.boxes, 3) << "one over-heat box per tick";
    EXPECT_EQ(f.inputMethods, 0);
}

// A malformed XMODIFIERS makes Xlib refuse the program's modifiers too.
TEST_P(InputMethod, NoneIsOpenedWhateverTheUserModifiers) {
    const std::string locale = GetParam();
    const std::string path = locale == kCommaLocale ? CommaLocalePath() : std::string();
    for (const char* modifiers : {"garbage", "@nosuchcategory=x", "@im=local", "@im="}) {
        const Findings f = RunProgram(locale, path, 0, modifiers);
        EXPECT_EQ(f.boxes, 3) << modifiers;
        EXPECT_EQ(f.inputMethods, 0) << modifiers;
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, InputMethod, ::testing::Values("C", "C.UTF-8", kCommaLocale),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name) {
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

TEST_F(Locale, ACommaLocaleChangesNoTextShownAndNoByteWritten) {
    const Findings plain = RunProgram("C");
    const Findings comma = RunProgram(kCommaLocale, CommaLocalePath());
    ASSERT_EQ(comma.radix, ",") << "the run must really be in a comma locale";
    EXPECT_EQ(plain.radix, ".");
    EXPECT_EQ(comma.readings, plain.readings);
    EXPECT_EQ(comma.savedFile, plain.savedFile);
    ASSERT_EQ(plain.readings.size(), std::size(kReadingIds));
    const std::regex volts(" ?[0-9]+\\.[0-9][0-9]");
    for (size_t i = 2; i <= 6; ++i) { // VCore and the four rails
        EXPECT_TRUE(std::regex_match(comma.readings[i], volts)) << comma.readings[i];
    }
    EXPECT_NE(comma.savedFile.find("PollingInterval = 6\r\n"), std::string::npos)
        << comma.savedFile;
}

} // namespace
} // namespace uitest
