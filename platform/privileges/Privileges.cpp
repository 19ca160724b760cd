/*
 * Works out whom the process should become, then drops to that identity and removes every route
 * back to privilege, using raw system calls and the C library's account and environment functions.
 * DropPrivileges drives the sequence. TargetIdentity picks an identity from the real, effective
 * and saved ids and the sudo or pkexec variables, and LookUpAccount supplies the name, group, home
 * and shell. Then groups, bounding set, user ids, capabilities, no_new_privs, environment and
 * dumpability are changed in that order. Each failing step reports through Fail, and the steps
 * that matter are read back after the change instead of taken from their return value.
 */
#include "platform/privileges/Privileges.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <grp.h>
#include <linux/capability.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

// The process environment, walked directly by ForgetElevation to find every SUDO_ variable
// whatever its suffix.
extern char** environ;

namespace platform {
namespace {

// Always returns false so a caller can write return Fail(...); a null error only skips the
// message.
bool Fail(std::string* error, const std::string& what, int code) {
    if (error != nullptr) {
        *error = what + ": " + std::strerror(code);
    }
    return false;
}

// A decimal id as sudo and pkexec write it; anything else is not taken for an identity.
bool ParseId(const char* text, unsigned* id) {
    // strtoul would accept leading spaces, a plus or a minus sign, so the first character must be
    // a digit: "-1" and " 1000" are refused.
    if (text == nullptr || *text < '0' || *text > '9') {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    // Example: "1000" parses to 1000; "1000x" leaves end at 'x' and is refused; "4294967295" is
    // above the limit, so no parsed id can equal kGroupOfAccount.
    if (errno != 0 || *end != '\0' || value > 0xFFFFFFFEul) { // (uid_t)-1 means "unchanged"
        return false;
    }
    *id = static_cast<unsigned>(value);
    return true;
}

// Marks a gid still to be taken from the password database; ParseId never yields this value, so a
// SUDO_GID cannot be mistaken for it.
constexpr gid_t kGroupOfAccount = static_cast<gid_t>(-1);

struct Identity {
    uid_t uid;
    gid_t gid; // kGroupOfAccount: the account's own group
};

// Whom to become, or false to keep the identity.
bool TargetIdentity(Identity* target) {
    uid_t ruid, euid, suid;
    gid_t rgid, egid, sgid;
    getresuid(&ruid, &euid, &suid);
    getresgid(&rgid, &egid, &sgid);
    // A real user other than root while the effective or saved id is root is a set-user-ID start:
    // ruid 1000 with euid 0 gives {1000, rgid}. Testing the saved id also covers the case where
    // only it is still 0.
    if (ruid != 0 && (euid == 0 || suid == 0)) {
        *target = {ruid, rgid}; // set-user-ID root
        return true;
    }
    // An effective id other than 0 here leaves no root identity to give up; DropPrivileges still
    // clears the capabilities of such a start.
    if (euid != 0) {
        return false;
    }
    unsigned uid = 0;
    unsigned gid = 0;
    // Both sudo variables must parse. A SUDO_UID of 0 means root ran sudo, so it falls through
    // instead of "becoming" root.
    if (ParseId(std::getenv("SUDO_UID"), &uid) && ParseId(std::getenv("SUDO_GID"), &gid) &&
        uid != 0) {
        *target = {static_cast<uid_t>(uid), static_cast<gid_t>(gid)};
        return true;
    }
    // pkexec supplies only a user, so the group is resolved later from that user's account.
    if (ParseId(std::getenv("PKEXEC_UID"), &uid) && uid != 0) {
        *target = {static_cast<uid_t>(uid), kGroupOfAccount};
        return true;
    }
    return false;
}

struct Account {
    std::string name;
    gid_t gid = 0;
    std::string home;
    std::string shell;
};

bool LookUpAccount(uid_t uid, Account* account) {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // The strings in entry point into buffer, so they are copied out before it is freed; an entry
    // larger than 16384 bytes makes getpwuid_r fail and the lookup return false.
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
        return false;
    }
    *account = {entry.pw_name, entry.pw_gid, entry.pw_dir, entry.pw_shell};
    return true;
}

bool ReadCapabilities(__user_cap_data_struct (&sets)[_LINUX_CAPABILITY_U32S_3]) {
    // Version 3 of the interface uses two 32-bit words per set; pid 0 names the calling thread.
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &header, sets) == 0;
}

// CAP_TO_INDEX picks the word and CAP_TO_MASK the bit: for CAP_SETPCAP (8) that is word 0, mask
// 0x100. A failed read counts as not held.
bool HoldsEffective(int capability) {
    __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3] = {};
    return ReadCapabilities(sets) &&
           (sets[CAP_TO_INDEX(capability)].effective & CAP_TO_MASK(capability)) != 0;
}

// Needs CAP_SETPCAP, which root holds and a file-capability start does not; without it the
// bounding set stays, and no_new_privs keeps an exec from using it.
bool EmptyBoundingSet(std::string* error) {
    // Without CAP_SETPCAP every drop would fail with EPERM, so the set is left alone and success
    // is reported.
    if (!HoldsEffective(CAP_SETPCAP)) {
        return true;
    }
    // PR_CAPBSET_READ returns a negative value past the last capability the kernel knows, which
    // ends the loop without a fixed count.
    for (int capability = 0; prctl(PR_CAPBSET_READ, capability) >= 0; ++capability) {
        errno = 0;
        // A read-back of 0 confirms the drop; errno is reset so a read of 1 with no error still
        // reports EPERM.
        if (prctl(PR_CAPBSET_DROP, capability) != 0 || prctl(PR_CAPBSET_READ, capability) != 0) {
            return Fail(error, "Can't empty the capability bounding set", errno ? errno : EPERM);
        }
    }
    return true;
}

bool BecomeUser(const Identity& target, std::string* error) {
    // Group before user: once setresuid has left root, setresgid would need a capability the
    // process no longer holds.
    if (setresgid(target.gid, target.gid, target.gid) != 0) {
        return Fail(error, "Can't change the group", errno);
    }
    if (setresuid(target.uid, target.uid, target.uid) != 0) {
        return Fail(error, "Can't change the user", errno);
    }
    uid_t ruid, euid, suid;
    gid_t rgid, egid, sgid;
    getresuid(&ruid, &euid, &suid);
    getresgid(&rgid, &egid, &sgid);
    const bool changed = ruid == target.uid && euid == target.uid && suid == target.uid &&
                         rgid == target.gid && egid == target.gid && sgid == target.gid;
    // Getting uid 0 back must fail; if setuid(0) succeeds, some privilege survived the change.
    if (!changed || setuid(0) == 0) {
        return Fail(error, "The change of user did not stick", EPERM);
    }
    return true;
}

// Through the raw system calls, so the program needs no capability library.
bool ClearCapabilities(std::string* error) {
    // The ambient set goes with them: the kernel keeps in it only what is both permitted
    // and inheritable.
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3] = {};
    // Zero effective, permitted and inheritable sets in both words.
    if (syscall(SYS_capset, &header, sets) != 0) {
        return Fail(error, "Can't clear the capabilities", errno);
    }
    __user_cap_data_struct left[_LINUX_CAPABILITY_U32S_3] = {};
    if (!ReadCapabilities(left)) {
        return Fail(error, "Can't read the capabilities back", errno);
    }
    // Both words are checked, so capabilities numbered 32 and up are covered too.
    for (const __user_cap_data_struct& set : left) {
        if (set.effective != 0 || set.permitted != 0 || set.inheritable != 0) {
            return Fail(error, "The capabilities are still held", EPERM);
        }
    }
    return true;
}

// Overwrites the variables that sudo or pkexec may have left pointing at root's account.
void UseAccountEnvironment(const Account& account) {
    setenv("HOME", account.home.c_str(), 1);
    setenv("USER", account.name.c_str(), 1);
    setenv("LOGNAME", account.name.c_str(), 1);
    setenv("SHELL", account.shell.c_str(), 1);
}

void ForgetElevation() {
    std::vector<std::string> names;
    // Names are collected first and removed afterwards, because unsetenv changes the array being
    // walked.
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, "SUDO_", 5) == 0) {
            const char* equals = std::strchr(*entry, '=');
            // The name ends at '=', or is the whole entry if it has none.
            names.emplace_back(*entry, equals ? equals - *entry : std::strlen(*entry));
        }
    }
    names.emplace_back("PKEXEC_UID");
    for (const std::string& name : names) {
        unsetenv(name.c_str());
    }
}

} // namespace

bool DropPrivileges(std::string* error) {
    Identity target{};
    // change is false for plain root and for starts without root; these skip the identity steps
    // but still pass through every later one.
    const bool change = TargetIdentity(&target);
    Account account;
    if (change) {
        if (!LookUpAccount(target.uid, &account)) {
            return Fail(error,
                        "User " + std::to_string(target.uid) + " is not in the password database",
                        ENOENT);
        }
        // Only the pkexec case arrives here with the group still open.
        if (target.gid == kGroupOfAccount) {
            target.gid = account.gid;
        }
        // Groups first: once the user id has gone, the right to change them has gone too.
        if (initgroups(account.name.c_str(), target.gid) != 0) {
            return Fail(error, "Can't set the user's groups", errno);
        }
    }
    // The bounding set is emptied first, while the process may still be root with CAP_SETPCAP.
    // After BecomeUser has left uid 0 the kernel clears the permitted set, and that capability is
    // gone. ClearCapabilities then covers plain root and file-capability starts, which BecomeUser
    // does not touch.
    if (!EmptyBoundingSet(error) || (change && !BecomeUser(target, error)) ||
        !ClearCapabilities(error)) {
        return false;
    }
    // Kernels before 3.5 lack it; there the bounding set is all that limits an exec.
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 && errno != EINVAL) {
        return Fail(error, "Can't forbid new privileges", errno);
    }
    if (change) {
        UseAccountEnvironment(account);
    }
    // Runs for every start, so a later child sees no sudo or pkexec variables even when root
    // stayed root.
    ForgetElevation();
    // Cleared so that a PR_GET_DUMPABLE result other than 0 with errno untouched is reported as
    // EPERM.
    errno = 0;
    if (prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0 || prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) != 0) {
        return Fail(error, "Can't keep other processes from tracing this one",
                    errno ? errno : EPERM);
    }
    return true;
}

} // namespace platform
