// The launchers' preparation of a start: the working folder, its seed files, and what the
// user is told when the program cannot start yet. The real system's answers (group database,
// access) are given as facts; tools/test-package.sh checks them installed.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "launcher/Launcher.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/Unprivileged.h"

namespace {

namespace fs = std::filesystem;
using launcher::AccessFacts;
using launcher::AccessProblem;
using launcher::LaunchTarget;
using testsupport::kNobody;

// Each row gives the XDG config variable, the home folder and the expected result, with nullptr
// meaning unset. A set, absolute XDG value wins ("/x/cfg" gives "/x/cfg/hwmonitor"). An unset,
// empty or relative one falls back to home plus "/.config/hwmonitor". A relative or unset home
// gives "", meaning no folder can be named.
TEST(LauncherFolder, FollowsTheBaseDirectoryRules) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/x/cfg", "/home/u", "/x/cfg/hwmonitor"},
        {nullptr, "/home/u", "/home/u/.config/hwmonitor"},
        {"", "/home/u", "/home/u/.config/hwmonitor"},
        {"relative/cfg", "/home/u", "/home/u/.config/hwmonitor"}, // relative: ignored
        {nullptr, "relative", ""},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        // Null values are printed as "(unset)" because streaming a null char pointer is undefined
        // behaviour; the trace names the failing row.
        EXPECT_EQ(launcher::WorkingFolder(c.xdg, c.home, "hwmonitor"), c.expected)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
}

// The first field is the errno from reaching the program, followed by three group facts. Error 0
// gives kNone whatever the facts say, and ENOENT gives kMissing even when every fact is true. Only
// EACCES is split by the facts: a missing group, then membership in the database, then membership
// in the running session. Any other errno, such as EIO, gives kOther.
TEST(LauncherAccess, TellsTheUsersSituationApart) {
    struct Case {
        int error;
        bool groupExists, inDatabase, inSession;
        AccessProblem expected;
    };
    const Case cases[] = {
        {0, true, false, false, AccessProblem::kNone},
        {ENOENT, true, true, true, AccessProblem::kMissing},
        {EACCES, false, false, false, AccessProblem::kNoGroup},
        {EACCES, true, false, false, AccessProblem::kNotInGroup},
        {EACCES, true, true, false, AccessProblem::kNotYetInGroup},
        {EACCES, true, true, true, AccessProblem::kOther}, // the group is not what stops it
        {EIO, true, false, false, AccessProblem::kOther},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(launcher::JudgeAccess(c.error, c.groupExists, c.inDatabase, c.inSession),
                  c.expected)
            << c.error << " " << c.groupExists << c.inDatabase << c.inSession;
    }
}

// Every test gets a fresh scratch tree with share/ holding both seed sources. By default only
// default.dat is seeded and hmhard.dat is required as a board file, so a plain PrepareLaunch
// returns a message until the user supplies it. m_folder lies under home/.config, which does not
// exist yet, so PrepareLaunch has to create the parents.
class LauncherPrepare : public testsupport::ScratchDirectoryTest {
protected:
    void SetUp() override {
        // The base SetUp must run first so that Scratch() exists before anything is written into
        // it.
        ScratchDirectoryTest::SetUp();
        fs::create_directory(Scratch() / "share");
        WriteFile("share/default.dat", "CpuOverTemp = 50\n");
        WriteFile("share/hmhard.dat", "R1 = 33\n");
        m_target.program = "/usr/libexec/hwmonitor/hwmonitor";
        m_target.folderName = "hwmonitor";
        m_target.seedDirectory = (Scratch() / "share").string();
        m_target.seedFiles = {"default.dat"};
        m_target.needsBoardFile = true;
        // This path only ever appears in the message text; nothing is read from it.
        m_target.boardFileExample = "/usr/share/doc/hwmonitor/examples/hmhard.dat";
        m_target.group = "hwmonitor";
        m_folder = (Scratch() / "home/.config/hwmonitor").string();
    }

    // Binary mode keeps the bytes exact. The temporary stream is flushed and closed at the end of
    // the statement, before any later read.
    static void WriteFile(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string ReadFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        // A missing file yields an empty string, because the failed stream gives an empty range.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Error 0 with every group fact true is judged kNone by the table above, and "tester1" is the
    // name used in any remedy text.
    AccessFacts Allowed() const { return AccessFacts{0, true, true, true, "tester1"}; }

    LaunchTarget m_target;
    std::string m_folder;
};

TEST_F(LauncherPrepare, FirstStartMakesAPrivateFolderAndSeedsIt) {
    // Listing both seeds and dropping the board-file requirement makes a clean start return no
    // message at all.
    m_target.seedFiles = {"default.dat", "hmhard.dat"};
    m_target.needsBoardFile = false;
    const auto decision = launcher::PrepareLaunch(m_target, m_folder, Allowed());
    EXPECT_EQ(decision.message, "");
    EXPECT_EQ(decision.folder, m_folder);
    struct stat info {};
    ASSERT_EQ(stat(m_folder.c_str(), &info), 0);
    // The mask keeps the permission bits plus setuid, setgid and sticky, and drops the file-type
    // bits from st_mode.
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    ASSERT_EQ(stat((Scratch() / "home/.config").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u); // a new parent is private too
    EXPECT_EQ(ReadFile(m_folder + "/default.dat"), "CpuOverTemp = 50\n");
    EXPECT_EQ(ReadFile(m_folder + "/hmhard.dat"), "R1 = 33\n");
}

// The folder, one seed and a link in place of the other already exist, so PrepareLaunch must leave
// all three as they are.
TEST_F(LauncherPrepare, NeverReplacesWhatTheUserHas) {
    m_target.seedFiles = {"default.dat", "hmhard.dat"};
    fs::create_directories(m_folder);
    chmod(m_folder.c_str(), 0755); // an existing folder keeps its mode
    WriteFile(m_folder + "/default.dat", "mine\n");
    // A link in place of a seed is the user's too: never written through.
    fs::create_symlink(Scratch() / "elsewhere", m_folder + "/hmhard.dat");
    const auto decision = launcher::PrepareLaunch(m_target, m_folder, Allowed());
    EXPECT_EQ(decision.message, "");
    EXPECT_EQ(ReadFile(m_folder + "/default.dat"), "mine\n");
    // If the link had been written through, "elsewhere" would now exist with the seed's content.
    EXPECT_FALSE(fs::exists(Scratch() / "elsewhere"));
    struct stat info {};
    ASSERT_EQ(stat(m_folder.c_str(), &info), 0);
    // The mode is still 0755, so an existing folder is not tightened.
    EXPECT_EQ(info.st_mode & 07777, 0755u);
}

TEST_F(LauncherPrepare, OutsideTheGroupNamesTheRemedyAndStillMakesTheFolder) {
    // EACCES with the group present but the user not in the database is the kNotInGroup case from
    // the table.
    const auto decision = launcher::PrepareLaunch(
        m_target, m_folder, AccessFacts{EACCES, true, false, false, "tester1"});
    EXPECT_TRUE(decision.isError);
    // An administrator types it in their own shell: the user is named, never $USER.
    EXPECT_NE(decision.message.find("sudo adduser tester1 hwmonitor"), std::string::npos);
    EXPECT_EQ(decision.message.find("$USER"), std::string::npos);
    EXPECT_NE(decision.message.find("log out and in again"), std::string::npos);
    EXPECT_TRUE(fs::exists(m_folder + "/default.dat")); // ready for hmhard.dat meanwhile
}

TEST_F(LauncherPrepare, AddedButNotLoggedInAgainIsToldToLogIn) {
    // In the database but not in the session is kNotYetInGroup. Its text starts the sentence with
    // a capital "Log", yet it still gives the adduser command.
    const auto decision = launcher::PrepareLaunch(
        m_target, m_folder, AccessFacts{EACCES, true, true, false, "tester1"});
    EXPECT_NE(decision.message.find("Log out and in again"), std::string::npos);
    EXPECT_NE(decision.message.find("sudo adduser tester1 hwmonitor"), std::string::npos);
}

// kOther is included with EACCES too, so every text that can follow a refused access carries a
// command naming the user.
TEST(LauncherAccess, EveryGroupRemedyNamesTheUser) {
    LaunchTarget target;
    target.program = "/usr/libexec/hwmonitor/hwmonitor";
    target.group = "hwmonitor";
    for (AccessProblem problem :
         {AccessProblem::kNotInGroup, AccessProblem::kNotYetInGroup, AccessProblem::kOther}) {
        // Only the program and the group are set on this target; the seed fields stay default.
        const std::string text = launcher::AccessProblemText(problem, EACCES, target, "tester1");
        EXPECT_NE(text.find("sudo adduser tester1 hwmonitor"), std::string::npos) << text;
        EXPECT_EQ(text.find("$USER"), std::string::npos) << text;
    }
    // Without a name from the password database the shell's variable is the best left.
    EXPECT_NE(launcher::AccessProblemText(AccessProblem::kNotInGroup, EACCES, target, "")
                  .find("sudo adduser $USER hwmonitor"),
              std::string::npos);
}

// This runs against the real password database. The program path need not exist, since only
// userName is compared.
TEST(LauncherAccess, ReadsTheUsersOwnName) {
    LaunchTarget target;
    target.program = "/nonexistent/hwmonitor";
    target.group = "root"; // a group every system has, so the user is looked up
    const struct passwd* user = getpwuid(getuid());
    // ASSERT stops the test before user->pw_name could be read through a null pointer.
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(launcher::ReadAccessFacts(target).userName, user->pw_name);
}

// A folder standing in for /sys/bus/pci/devices: one subfolder per function with the
// vendor and device files as the kernel writes them.
class LauncherPciFunctions : public testsupport::ScratchDirectoryTest {
protected:
    // A null vendor or device leaves that file out, which models a function whose file is missing.
    // Text is written as given, with no newline added, so each case controls its own trailing
    // newline.
    void AddFunction(const std::string& name, const char* vendor, const char* device) {
        const fs::path function = Scratch() / "devices" / name;
        fs::create_directories(function);
        if (vendor != nullptr) {
            std::ofstream(function / "vendor") << vendor;
        }
        if (device != nullptr) {
            std::ofstream(function / "device") << device;
        }
    }
    std::string Devices() const { return (Scratch() / "devices").string(); }
};

// Only the exact pair 1106:3057 counts. A trailing newline is optional, but an extra digit,
// another vendor, another device or non-hex text all give kAbsent.
TEST_F(LauncherPciFunctions, FindsTheMonitorFunctionByVendorAndDevice) {
    using launcher::MonitorFunction;
    struct Case {
        const char* name;
        const char* vendor;
        const char* device;
        MonitorFunction expected;
    };
    const Case cases[] = {
        {"the function", "0x1106\n", "0x3057\n", MonitorFunction::kPresent},
        {"without a newline", "0x1106", "0x3057", MonitorFunction::kPresent},
        {"same maker, other device", "0x1106\n", "0x3058\n", MonitorFunction::kAbsent},
        {"other maker, same device", "0x8086\n", "0x3057\n", MonitorFunction::kAbsent},
        {"device file missing", "0x1106\n", nullptr, MonitorFunction::kAbsent},
        {"unreadable text", "0x1106\n", "zz\n", MonitorFunction::kAbsent},
        {"a trailing number", "0x1106\n", "0x30579\n", MonitorFunction::kAbsent},
    };
    for (const Case& c : cases) {
        // Clearing the folder each round keeps the previous case's files from answering for this
        // one.
        fs::remove_all(Scratch() / "devices");
        // The bridge has other ids, so the result depends only on the second function.
        AddFunction("0000:00:00.0", "0x8086\n", "0x1237\n"); // a host bridge beside it
        AddFunction("0000:00:07.4", c.vendor, c.device);
        EXPECT_EQ(launcher::FindMonitorFunction(Devices()), c.expected) << c.name;
    }
}

// An existing but empty device folder means no function is there (kAbsent). A missing folder gives
// kUnknown instead.
TEST_F(LauncherPciFunctions, AnEmptyOrMissingListIsTellingOrUnknown) {
    fs::create_directories(Scratch() / "devices");
    EXPECT_EQ(launcher::FindMonitorFunction(Devices()), launcher::MonitorFunction::kAbsent);
    // Without a sysfs to look at the launcher cannot tell: the program finds out itself.
    EXPECT_EQ(launcher::FindMonitorFunction((Scratch() / "nowhere").string()),
              launcher::MonitorFunction::kUnknown);
}

// The text must name the ids and the demo with its simulated board, and must not mention the BIOS.
TEST(LauncherPciFunctionsText, SaysWhatIsMissingAndPointsToTheDemo) {
    const std::string text = launcher::NoMonitorFunctionText();
    EXPECT_NE(text.find("no hardware-monitoring function 1106:3057 on this PC"), std::string::npos);
    EXPECT_NE(text.find("hwmonitor-demo"), std::string::npos);
    EXPECT_NE(text.find("simulated board"), std::string::npos);
    EXPECT_EQ(text.find("BIOS"), std::string::npos);
}

TEST_F(LauncherPrepare, WithoutABoardFileSaysWhereItGoesInsteadOfStarting) {
    // The fixture's default target needs hmhard.dat, which is not seeded. The first call is
    // therefore a notice rather than an error, naming the file's place and the example to copy.
    auto decision = launcher::PrepareLaunch(m_target, m_folder, Allowed());
    EXPECT_FALSE(decision.isError);
    EXPECT_NE(decision.message.find(m_folder + "/hmhard.dat"), std::string::npos);
    EXPECT_NE(decision.message.find("/usr/share/doc/hwmonitor/examples/hmhard.dat"),
              std::string::npos);
    WriteFile(m_folder + "/hmhard.dat", "R1 = 33\n");
    // Once the board file exists, the same call returns no message.
    decision = launcher::PrepareLaunch(m_target, m_folder, Allowed());
    EXPECT_EQ(decision.message, "");
}

TEST_F(LauncherPrepare, AFileInThePlaceOfTheFolderIsReported) {
    fs::create_directories(Scratch() / "home/.config");
    // A regular file takes the folder's path, so it cannot be used as a folder.
    WriteFile(m_folder, "not a folder");
    const auto decision = launcher::PrepareLaunch(m_target, m_folder, Allowed());
    EXPECT_NE(decision.message.find("is not a folder"), std::string::npos);
    // An empty folder path, as WorkingFolder returns when no home is known, must also give a
    // message.
    EXPECT_EQ(launcher::PrepareLaunch(m_target, "", Allowed()).message.empty(), false);
}

// The working folder must be the user's alone; the user is an unprivileged one, and the
// folder of "another user" belongs to root.
TEST_F(LauncherPrepare, AFolderOthersControlIsRefusedWithItsFix) {
    // usersOwn false makes the folder root's. mode is applied to the real directory. link replaces
    // m_folder with a symlink to home/real. says is the phrase expected right after the folder
    // path.
    struct Case {
        const char* name;
        bool usersOwn;
        mode_t mode;
        bool link;
        const char* says; // nullptr: accepted
    };
    const Case cases[] = {
        {"private", true, 0700, false, nullptr},
        {"readable", true, 0755, false, nullptr},
        {"another user's", false, 0777, false, "belongs to another user: move it away (mv "},
        {"another user's, closed", false, 0755, false, "belongs to another user"},
        {"open to all", true, 0777, false,
         "can be changed by other users: make it yours "
         "alone (chmod go-w "},
        {"open to the group", true, 0770, false, "can be changed by other users"},
        {"a link to the user's folder", true, 0700, true,
         "is a link, not a folder of your "
         "own: move it away (mv "},
    };
    m_target.needsBoardFile = false;
    const fs::path home = Scratch() / "home";
    for (const Case& c : cases) {
        fs::remove_all(home);
        fs::create_directories(home / ".config");
        fs::create_directories(home / "real");
        // With a link, the mode and owner belong to the link's target; m_folder itself is then
        // only the link.
        const std::string made = c.link ? (home / "real").string() : m_folder;
        if (c.link) {
            fs::create_symlink(home / "real", m_folder);
        } else {
            fs::create_directory(m_folder);
        }
        ASSERT_EQ(chmod(made.c_str(), c.mode), 0);
        if (geteuid() == 0) {
            // home and .config go to the unprivileged user, as the made folder does unless it is
            // meant to be root's. lchown never follows a link.
            for (const fs::path& mine : {home, home / ".config", fs::path(made)}) {
                const uid_t owner = mine == fs::path(made) && !c.usersOwn ? 0 : kNobody;
                ASSERT_EQ(lchown(mine.c_str(), owner, owner), 0);
            }
            if (c.link) {
                // The link itself is also given to the user, so only its being a link can cause
                // the refusal.
                ASSERT_EQ(lchown(m_folder.c_str(), kNobody, kNobody), 0);
            }
        } else if (!c.usersOwn) {
            continue; // nobody else's folder can be made without root
        }
        launcher::LaunchDecision decision;
        // The call runs as the unprivileged user inside the scratch tree, and a failure to switch
        // stops the test.
        ASSERT_TRUE(testsupport::AsUnprivilegedUser(
            Scratch(), [&] { decision = launcher::PrepareLaunch(m_target, m_folder, Allowed()); }));
        if (c.says == nullptr) {
            EXPECT_EQ(decision.message, "") << c.name;
        } else {
            // The message must name the folder and then the phrase.
            EXPECT_NE(decision.message.find(m_folder + " " + c.says), std::string::npos)
                << c.name << ": " << decision.message;
            // The folder path must appear again after the phrase, inside the suggested mv or chmod
            // command.
            EXPECT_NE(decision.message.find(m_folder, decision.message.find(c.says)),
                      std::string::npos)
                << c.name << ": the fix names the folder";
            // A refused folder is left unseeded.
            EXPECT_FALSE(fs::exists(made + "/default.dat")) << c.name << ": seeded anyway";
        }
    }
}

TEST_F(LauncherPrepare, AMissingSeedIsReportedAndLeavesNoHalfFile) {
    // default.dat exists in share/ but absent.dat does not, so seeding fails partway through.
    m_target.seedFiles = {"default.dat", "absent.dat"};
    const auto decision = launcher::PrepareLaunch(m_target, m_folder, Allowed());
    EXPECT_NE(decision.message.find("absent.dat"), std::string::npos);
    // The failed copy leaves no file behind, not even an empty one.
    EXPECT_FALSE(fs::exists(m_folder + "/absent.dat"));
}

} // namespace
