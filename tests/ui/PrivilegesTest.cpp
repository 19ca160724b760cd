// Giving up root once port access is held. Each case runs in a child process, since an
// identity change cannot be undone; the identity cases need root to start from.
#include <gtest/gtest.h>

#include <grp.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/ports/Privileges.h"

namespace {

bool HoldsAnyCapability() {
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, sets) != 0) {
        return true;
    }
    for (const auto& set : sets) {
        if (set.effective != 0 || set.permitted != 0 || set.inheritable != 0) {
            return true;
        }
    }
    return false;
}

// An ordinary user that still holds capabilities, as a program started with a file
// capability is: root keeps its capabilities across the change of user, then raises them.
int BecomeUserWithCapabilities(uid_t id) {
    if (prctl(PR_SET_KEEPCAPS, 1) != 0 || setgroups(0, nullptr) != 0 ||
        setresgid(id, id, id) != 0 || setresuid(id, id, id) != 0) {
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
    bool dropped;
    uid_t uid;
    gid_t gid;
    bool capabilities;
};

// Child exit codes, so a failure says which check failed.
enum Outcome { kOk = 0, kDropFailed, kWrongUser, kWrongGroup, kRootRegained, kCapabilities };

int CheckInChild(const char* sudoUid, const char* sudoGid, const Expected& expected) {
    const pid_t child = fork();
    if (child == 0) {
        if (sudoUid != nullptr) {
            setenv("SUDO_UID", sudoUid, 1);
            setenv("SUDO_GID", sudoGid, 1);
        } else {
            unsetenv("SUDO_UID");
            unsetenv("SUDO_GID");
        }
        std::string error;
        if (platform::DropPrivileges(&error) != expected.dropped) {
            _exit(kDropFailed);
        }
        uid_t r, e, s;
        gid_t rg, eg, sg;
        getresuid(&r, &e, &s);
        getresgid(&rg, &eg, &sg);
        if (r != expected.uid || e != expected.uid || s != expected.uid) {
            _exit(kWrongUser);
        }
        if (rg != expected.gid || eg != expected.gid || sg != expected.gid) {
            _exit(kWrongGroup);
        }
        if (expected.uid != 0 && setuid(0) == 0) {
            _exit(kRootRegained);
        }
        if (HoldsAnyCapability() != expected.capabilities) {
            _exit(kCapabilities);
        }
        _exit(kOk);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Case {
    const char* name;
    const char* sudoUid;
    const char* sudoGid;
    Expected expected;
};

// By name: printed as raw bytes, the padding inside Expected reads as uninitialised memory.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class DropFromRoot : public ::testing::TestWithParam<Case> {};

TEST_P(DropFromRoot, EndsAsExpected) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to start from";
    }
    const Case& c = GetParam();
    EXPECT_EQ(CheckInChild(c.sudoUid, c.sudoGid, c.expected), kOk);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, DropFromRoot,
    ::testing::Values(Case{"ThroughSudo", "65534", "65533", {true, 65534, 65533, false}},
                      Case{"PlainRootStaysRoot", nullptr, nullptr, {true, 0, 0, true}},
                      Case{"SudoFromRootStaysRoot", "0", "0", {true, 0, 0, true}},
                      Case{"GarbledSudoIdIsNoIdentity", "12ab", "12", {true, 0, 0, true}}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(DropWithoutRoot, ClearsTheCapabilitiesAndKeepsTheUser) {
    if (geteuid() == 0) {
        // As root: become an ordinary user that still holds capabilities, as a program
        // started with a file capability does, then drop.
        const pid_t child = fork();
        if (child == 0) {
            if (BecomeUserWithCapabilities(65534) != 0) {
                _exit(10);
            }
            _exit(CheckInChild(nullptr, nullptr, {true, 65534, 65534, false}));
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), kOk);
        return;
    }
    EXPECT_EQ(CheckInChild(nullptr, nullptr, {true, getuid(), getgid(), false}), kOk);
}

} // namespace
