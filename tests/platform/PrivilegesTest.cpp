// Giving up privileges once the hardware access is held. Each case runs in a child process,
// since an identity change cannot be undone; the identity cases need root to start from.
// The child first takes on what a careless drop would leave behind - foreign supplementary
// groups, root's environment, sudo's variables - and checks after the drop that none is left.
#include <gtest/gtest.h>

#include <grp.h>
#include <linux/capability.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/privileges/Privileges.h"

namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kForeignGroup = 4242;

// The process's own status line `name` ("CapEff", "NoNewPrivs"), as the kernel prints it.
std::string StatusField(const char* name) {
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(name) + ":";
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(prefix, 0) == 0) {
            return line.substr(line.find_first_not_of(" \t", prefix.size()));
        }
    }
    return "";
}

bool HoldsAnyCapability() {
    for (const char* set : {"CapInh", "CapPrm", "CapEff", "CapAmb"}) {
        if (StatusField(set) != "0000000000000000") {
            return true;
        }
    }
    return false;
}

std::vector<gid_t> Groups() {
    std::vector<gid_t> groups(getgroups(0, nullptr));
    groups.resize(getgroups(groups.size(), groups.data()));
    std::sort(groups.begin(), groups.end());
    return groups;
}

// The account's own groups in the group database, with `gid` as its group.
std::vector<gid_t> AccountGroups(uid_t uid, gid_t gid) {
    const passwd* account = getpwuid(uid);
    int count = 64;
    std::vector<gid_t> groups(count);
    if (account == nullptr || getgrouplist(account->pw_name, gid, groups.data(), &count) < 0) {
        return {};
    }
    groups.resize(count);
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    return groups;
}

// An ordinary user that still holds capabilities, as a program started with a file
// capability is: root keeps its capabilities across the change of user, then raises them.
int BecomeUserWithCapabilities(uid_t id) {
    const gid_t groups[] = {id};
    if (prctl(PR_SET_KEEPCAPS, 1) != 0 || setgroups(1, groups) != 0 || setresgid(id, id, id) != 0 ||
        setresuid(id, id, id) != 0) {
        return -1;
    }
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, sets) != 0) {
        return -1;
    }
    for (auto& set : sets) {
        set.effective = set.permitted;
    }
    return syscall(SYS_capset, &header, sets) == 0 && HoldsAnyCapability() ? 0 : -1;
}

struct Expected {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
    bool boundingEmptied;    // where the start held CAP_SETPCAP
    bool accountEnvironment; // HOME, USER, LOGNAME, SHELL of the account
};

struct Environment {
    const char* sudoUid; // nullptr: unset
    const char* sudoGid;
    const char* pkexecUid;
};

// Child exit codes, so a failure says which check failed.
enum Outcome {
    kOk = 0,
    kDropFailed,
    kWrongUser,
    kWrongGroup,
    kWrongGroups,
    kRootRegained,
    kCapabilities,
    kBoundingSet,
    kNewPrivileges,
    kDumpable,
    kEnvironment,
    kSetupFailed
};

void SetOrUnset(const char* name, const char* value) {
    if (value != nullptr) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}

Outcome DropAndCheck(const Environment& env, const Expected& expected) {
    SetOrUnset("SUDO_UID", env.sudoUid);
    SetOrUnset("SUDO_GID", env.sudoGid);
    SetOrUnset("PKEXEC_UID", env.pkexecUid);
    setenv("SUDO_USER", "someone", 1);
    setenv("SUDO_COMMAND", "/usr/bin/hwmonitor", 1);
    setenv("HOME", "/root", 1);
    if (geteuid() == 0) {
        const gid_t foreign[] = {0, kForeignGroup};
        if (setgroups(2, foreign) != 0) {
            return kSetupFailed;
        }
    }
    std::string error;
    if (!platform::DropPrivileges(&error)) {
        return kDropFailed;
    }
    uid_t r, e, s;
    gid_t rg, eg, sg;
    getresuid(&r, &e, &s);
    getresgid(&rg, &eg, &sg);
    if (r != expected.uid || e != expected.uid || s != expected.uid) {
        return kWrongUser;
    }
    if (rg != expected.gid || eg != expected.gid || sg != expected.gid) {
        return kWrongGroup;
    }
    if (Groups() != expected.groups) {
        return kWrongGroups;
    }
    if (expected.uid != 0 && setuid(0) == 0) {
        return kRootRegained;
    }
    if (HoldsAnyCapability()) {
        return kCapabilities;
    }
    if (expected.boundingEmptied && StatusField("CapBnd") != "0000000000000000") {
        return kBoundingSet;
    }
    if (StatusField("NoNewPrivs") != "1") {
        return kNewPrivileges;
    }
    if (prctl(PR_GET_DUMPABLE) != 0) {
        return kDumpable;
    }
    for (const char* gone : {"SUDO_UID", "SUDO_GID", "SUDO_USER", "SUDO_COMMAND", "PKEXEC_UID"}) {
        if (std::getenv(gone) != nullptr) {
            return kEnvironment;
        }
    }
    if (expected.accountEnvironment) {
        const passwd* account = getpwuid(expected.uid);
        const auto is = [](const char* name, const char* value) {
            const char* set = std::getenv(name);
            return set != nullptr && std::strcmp(set, value) == 0;
        };
        if (account == nullptr || !is("HOME", account->pw_dir) || !is("USER", account->pw_name) ||
            !is("LOGNAME", account->pw_name) || !is("SHELL", account->pw_shell)) {
            return kEnvironment;
        }
    }
    return kOk;
}

int CheckInChild(const Environment& env, const Expected& expected) {
    const pid_t child = fork();
    if (child == 0) {
        _exit(DropAndCheck(env, expected));
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Case {
    const char* name;
    Environment env;
    Expected expected;
};

// By name: printed as raw bytes, the padding inside the records reads as uninitialised memory.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class DropFromRoot : public ::testing::TestWithParam<Case> {};

TEST_P(DropFromRoot, EndsAsExpected) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to start from";
    }
    const Case& c = GetParam();
    EXPECT_EQ(CheckInChild(c.env, c.expected), kOk);
}

gid_t NobodysGroup() {
    const passwd* account = getpwuid(kNobody);
    return account != nullptr ? account->pw_gid : kNobody;
}

// Plain root keeps uid 0 and root's groups (here the ones it started with), nothing more.
const std::vector<gid_t> kRootsGroups = {0, kForeignGroup};

INSTANTIATE_TEST_SUITE_P(
    Starts, DropFromRoot,
    ::testing::Values(
        Case{"ThroughSudo",
             {"65534", "65533", nullptr},
             {kNobody, 65533, AccountGroups(kNobody, 65533), true, true}},
        Case{"ThroughPkexec",
             {nullptr, nullptr, "65534"},
             {kNobody, NobodysGroup(), AccountGroups(kNobody, NobodysGroup()), true, true}},
        Case{"PlainRootStaysRootWithoutCapabilities",
             {nullptr, nullptr, nullptr},
             {0, 0, kRootsGroups, true, false}},
        Case{"SudoFromRootIsPlainRoot", {"0", "0", nullptr}, {0, 0, kRootsGroups, true, false}},
        Case{"GarbledSudoIdIsNoIdentity",
             {"12ab", "12", nullptr},
             {0, 0, kRootsGroups, true, false}}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(DropFromRoot, AnIdNotInThePasswordDatabaseIsRefused) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to start from";
    }
    EXPECT_EQ(CheckInChild({"4000000000", "12", nullptr}, {}), kDropFailed);
}

TEST(DropWithoutRoot, ClearsTheCapabilitiesAndKeepsTheUser) {
    if (geteuid() == 0) {
        // As root: become an ordinary user that still holds capabilities, as a program
        // started with a file capability does, then drop. Without CAP_SETPCAP the bounding
        // set stays; no_new_privs makes it unusable.
        const pid_t child = fork();
        if (child == 0) {
            if (BecomeUserWithCapabilities(kNobody) != 0) {
                _exit(kSetupFailed);
            }
            _exit(CheckInChild({nullptr, nullptr, nullptr},
                               {kNobody, kNobody, {kNobody}, false, false}));
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), kOk);
        return;
    }
    EXPECT_EQ(
        CheckInChild({nullptr, nullptr, nullptr}, {getuid(), getgid(), Groups(), false, false}),
        kOk);
}

} // namespace
