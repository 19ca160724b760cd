/*
 * Gives up root once setup is done. It chooses whom to become: the real user under set-user-ID
 * root, or the caller sudo names in SUDO_UID and SUDO_GID. It then sets the groups and all three
 * group and user ids and reads them back. Once the process is no longer effectively root, it
 * clears every capability set through raw capset and capget and checks the result. Each failure
 * returns false with "what: strerror(code)" in the optional error string.
 */
#include "platform/ports/Privileges.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <grp.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {
namespace {

// Always returns false, so callers can return its result directly.
bool Fail(std::string* error, const std::string& what, int code) {
    if (error != nullptr) {
        *error = what + ": " + std::strerror(code);
    }
    return false;
}

// A decimal id as sudo writes it; anything else is not taken for an identity to become.
bool ParseId(const char* text, unsigned* id) {
    // The leading-digit test rejects text that strtoul would otherwise accept, such as "-1" or "
    // 5". Trailing characters fail through *end, and 4294967295 is refused.
    if (text == nullptr || *text < '0' || *text > '9') {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (errno != 0 || *end != '\0' || value > 0xFFFFFFFEul) { // (uid_t)-1 means "unchanged"
        return false;
    }
    *id = static_cast<unsigned>(value);
    return true;
}

struct Identity {
    uid_t uid;
    gid_t gid;
};

// Whom to become, or false to keep the identity.
bool TargetIdentity(Identity* target) {
    uid_t ruid, euid, suid;
    gid_t rgid, egid, sgid;
    getresuid(&ruid, &euid, &suid);
    getresgid(&rgid, &egid, &sgid);
    // Real uid non-root with effective or saved uid root means set-user-ID root: go back to the
    // real ids.
    if (ruid != 0 && (euid == 0 || suid == 0)) {
        *target = {ruid, rgid}; // set-user-ID root
        return true;
    }
    unsigned sudoUid = 0;
    unsigned sudoGid = 0;
    // The sudo case needs effective root and both variables parsed; SUDO_UID of 0 means root ran
    // sudo, so the identity is kept.
    if (euid == 0 && ParseId(std::getenv("SUDO_UID"), &sudoUid) &&
        ParseId(std::getenv("SUDO_GID"), &sudoGid) && sudoUid != 0) {
        *target = {static_cast<uid_t>(sudoUid), static_cast<gid_t>(sudoGid)};
        return true;
    }
    return false;
}

bool BecomeUser(const Identity& target, std::string* error) {
    // Groups first: once the user id has gone, the right to change them has gone too.
    if (setgroups(1, &target.gid) != 0) {
        return Fail(error, "Can't drop the supplementary groups", errno);
    }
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
    // All six ids are read back. A later setuid(0) that succeeds would mean root can be regained,
    // so that also counts as failure.
    const bool changed = ruid == target.uid && euid == target.uid && suid == target.uid &&
                         rgid == target.gid && egid == target.gid && sgid == target.gid;
    if (!changed || (target.uid != 0 && setuid(0) == 0)) {
        return Fail(error, "The change of user did not stick", EPERM);
    }
    return true;
}

// Through the raw system calls, so the program needs no capability library.
bool ClearCapabilities(std::string* error) {
    // Zeroed data words clear the effective, permitted and inheritable sets of the calling thread
    // (pid 0); every word read back must still be zero.
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capset, &header, sets) != 0) {
        return Fail(error, "Can't clear the capabilities", errno);
    }
    __user_cap_data_struct left[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, left) != 0) {
        return Fail(error, "Can't read the capabilities back", errno);
    }
    for (const __user_cap_data_struct& set : left) {
        if (set.effective != 0 || set.permitted != 0 || set.inheritable != 0) {
            return Fail(error, "The capabilities are still held", EPERM);
        }
    }
    return true;
}

} // namespace

bool DropPrivileges(std::string* error) {
    Identity target{};
    if (TargetIdentity(&target) && !BecomeUser(target, error)) {
        return false;
    }
    // A process still effectively root here, such as one run as root without sudo, keeps root and
    // its capabilities and returns true.
    if (geteuid() != 0) {
        return ClearCapabilities(error);
    }
    return true;
}

} // namespace platform
