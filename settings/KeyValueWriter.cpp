#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <string>
#include <unistd.h>

#include "settings/KeyValueFile.h"
#include "settings/SaveTarget.h"

namespace {

// Only the permission bits carry over: a setuid, setgid or sticky bit on the old file (or
// on whatever a link led to) must never turn up on a settings file.
constexpr mode_t kPermissionBits = 0777;
// What a newly created file gets before the umask, as the C library's fopen does.
constexpr mode_t kNewFileMode = 0666;
constexpr int kTempNameAttempts = 8;
constexpr size_t kTempRandomBytes = 8;
constexpr char kTempSuffix[] = ".tmp";
// A temporary file untouched for this long was left by a save that died.
constexpr time_t kStaleTempSeconds = 3600;
// The largest file the reader takes, so the most an in-place rewrite has to keep.
constexpr off_t kMaxOldFileSize = 1 << 20;

std::string FileContents(std::span<const KeyValueEntry> entries) {
    std::string text = kKeyValueFileHeader;
    text += "\r\n";
    for (const KeyValueEntry& entry : entries) {
        text += entry.key;
        text += " = ";
        text += entry.value;
        text += "\r\n";
    }
    return text;
}

// "<name>.<16 hex digits>.tmp": beside the target, so the rename stays within one file
// system, and recognisable, so a later save can remove what a killed one left.
std::string TempName(const std::string& name, const unsigned char (&random)[kTempRandomBytes]) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string temp = name + '.';
    for (unsigned char byte : random) {
        temp += kHex[byte >> 4];
        temp += kHex[byte & 0xF];
    }
    return temp + kTempSuffix;
}

bool IsTempNameFor(const std::string& candidate, const std::string& name) {
    const size_t digits = 2 * kTempRandomBytes;
    const size_t suffix = sizeof kTempSuffix - 1;
    if (candidate.size() != name.size() + 1 + digits + suffix ||
        candidate.compare(0, name.size(), name) != 0 || candidate[name.size()] != '.' ||
        candidate.compare(candidate.size() - suffix, suffix, kTempSuffix) != 0) {
        return false;
    }
    const std::string hex = candidate.substr(name.size() + 1, digits);
    return hex.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Housekeeping only: a failure here never fails the save. Only regular files of this user
// are touched, so nobody else's file with a look-alike name is removed, and only those left
// for an hour: a younger one may belong to a save still under way in another process.
void RemoveStaleTempFiles(int dirFd, const std::string& name, FileSystemCalls& calls) {
    std::vector<std::string> names;
    if (calls.ReadDirectory(dirFd, &names) != 0) {
        return;
    }
    const time_t now = ::time(nullptr);
    for (const std::string& candidate : names) {
        struct stat info {};
        if (IsTempNameFor(candidate, name) && calls.StatAt(dirFd, candidate.c_str(), &info) == 0 &&
            S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
            info.st_mtime <= now - kStaleTempSeconds) {
            calls.UnlinkAt(dirFd, candidate.c_str());
        }
    }
}

// Created exclusively under a name nobody can guess and with its final permission bits in
// the open call, so no other user can open it first or while it is being written.
// `refused` tells that the directory does not let this user create files.
int CreateTempFile(int dirFd, const std::string& name, mode_t mode, FileSystemCalls& calls,
                   std::string* tempName, bool* refused) {
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        unsigned char random[kTempRandomBytes];
        if (calls.GetRandom(random, sizeof random) != 0) {
            return -1;
        }
        *tempName = TempName(name, random);
        const int fd =
            calls.OpenAt(dirFd, tempName->c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) {
            *refused = fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS);
            return fd;
        }
    }
    return -1;
}

// The replacement keeps the old file's owner and group where this process may set them;
// without that privilege the save goes on with the new file owned by the caller. A umask
// may have taken bits the old file had: they are added back, never more than it had.
bool KeepOwnerAndMode(int fd, const struct stat& old, mode_t mode, FileSystemCalls& calls) {
    struct stat now {};
    if (calls.Fstat(fd, &now) != 0) {
        return false;
    }
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
        calls.Fchown(fd, old.st_uid, old.st_gid) != 0) {
        if (errno != EPERM) {
            return false;
        }
        // The group alone is allowed when this user belongs to it.
        if (now.st_gid != old.st_gid && calls.Fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0 &&
            errno != EPERM) {
            return false;
        }
    }
    return (now.st_mode & kPermissionBits) == mode || calls.Fchmod(fd, mode) == 0;
}

bool WriteAll(int fd, const std::string& text, FileSystemCalls& calls) {
    size_t written = 0;
    while (written < text.size()) {
        ssize_t result = calls.Write(fd, text.data() + written, text.size() - written);
        if (result < 0 && errno == EINTR) {
            continue;
        }
        if (result <= 0) {
            return false;
        }
        written += static_cast<size_t>(result);
    }
    return true;
}

bool WriteAllAt(int fd, const char* data, size_t size, off_t offset, FileSystemCalls& calls) {
    size_t written = 0;
    while (written < size) {
        ssize_t result =
            calls.Pwrite(fd, data + written, size - written, offset + static_cast<off_t>(written));
        if (result < 0 && errno == EINTR) {
            continue;
        }
        if (result <= 0) {
            return false;
        }
        written += static_cast<size_t>(result);
    }
    return true;
}

bool ReadAll(int fd, std::string* bytes, FileSystemCalls& calls) {
    size_t done = 0;
    while (done < bytes->size()) {
        const ssize_t got =
            calls.Pread(fd, bytes->data() + done, bytes->size() - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        done += static_cast<size_t>(got);
    }
    return true;
}

// Writes `text` over the file whose contents are `old`, never shortening it before every
// new byte is in: first the part beyond the old end (which claims the space the new file
// needs, so a full disk shows before any old byte is lost), then over the old bytes, then
// the cut to the new length, then the sync.
bool Overwrite(int fd, const std::string& old, const std::string& text, FileSystemCalls& calls) {
    const size_t kept = std::min(old.size(), text.size());
    return WriteAllAt(fd, text.data() + kept, text.size() - kept, static_cast<off_t>(kept),
                      calls) &&
           WriteAllAt(fd, text.data(), kept, 0, calls) &&
           (text.size() >= old.size() ||
            calls.Ftruncate(fd, static_cast<off_t>(text.size())) == 0) &&
           calls.Fsync(fd) == 0;
}

// A writable file in a directory that refuses new files: rewritten in place, as a plain
// writer would, but the old contents (already read) are put back after any failure.
bool RewriteInPlace(int dirFd, const char* name, const struct stat& old, const std::string& text,
                    FileSystemCalls& calls) {
    const int fd =
        calls.OpenAt(dirFd, name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    // Only the regular file judged before: nothing swapped in since is touched.
    struct stat now {};
    std::string oldBytes;
    bool written = calls.Fstat(fd, &now) == 0 && S_ISREG(now.st_mode) && now.st_dev == old.st_dev &&
                   now.st_ino == old.st_ino && now.st_size <= kMaxOldFileSize;
    if (written) {
        oldBytes.resize(static_cast<size_t>(now.st_size));
        written = ReadAll(fd, &oldBytes, calls);
        if (written && !Overwrite(fd, oldBytes, text, calls)) {
            written = false;
            // Best effort: the failure is reported either way.
            WriteAllAt(fd, oldBytes.data(), oldBytes.size(), 0, calls);
            calls.Ftruncate(fd, static_cast<off_t>(oldBytes.size()));
            calls.Fsync(fd);
        }
    }
    const bool closed = calls.Close(fd) == 0;
    return written && closed;
}

// `listable`: the folder could be opened for reading, so it can be searched and synced.
// `fixedMode`: the permission bits the file ends with, whatever the old file had and whatever
// the umask; otherwise the old file's bits, or those of a new file.
bool SaveInDirectory(int dirFd, bool listable, const std::string& name, const std::string& text,
                     std::optional<mode_t> fixedMode, FileSystemCalls& calls) {
    // The type is judged before anything is opened: a device, FIFO or directory (or a link
    // put there meanwhile) is never opened for writing.
    struct stat old {};
    bool exists = true;
    if (calls.StatAt(dirFd, name.c_str(), &old) != 0) {
        if (errno != ENOENT) {
            return false;
        }
        exists = false;
    } else if (!S_ISREG(old.st_mode) || calls.AccessAt(dirFd, name.c_str(), W_OK) != 0) {
        // A read-only file stays as it is, as it would for a plain rewrite.
        return false;
    }

    if (listable) {
        RemoveStaleTempFiles(dirFd, name, calls);
    }
    const mode_t mode = fixedMode ? *fixedMode & kPermissionBits
                                  : (exists ? (old.st_mode & kPermissionBits) : kNewFileMode);
    std::string tempName;
    bool refused = false;
    const int fd = CreateTempFile(dirFd, name, mode, calls, &tempName, &refused);
    if (fd < 0) {
        return exists && refused && RewriteInPlace(dirFd, name.c_str(), old, text, calls);
    }
    // A fixed mode must survive the umask, which the open call's mode passed through.
    const bool modeSet =
        exists ? KeepOwnerAndMode(fd, old, mode, calls) : !fixedMode || calls.Fchmod(fd, mode) == 0;
    const bool written = modeSet && WriteAll(fd, text, calls) && calls.Fsync(fd) == 0;
    const bool closed = calls.Close(fd) == 0;
    if (!written || !closed) {
        calls.UnlinkAt(dirFd, tempName.c_str());
        return false;
    }
    if (calls.RenameAt(dirFd, tempName.c_str(), name.c_str()) != 0) {
        // A sticky folder refuses to replace another user's file that this user may write.
        const bool sticky = errno == EPERM;
        calls.UnlinkAt(dirFd, tempName.c_str());
        return exists && sticky && RewriteInPlace(dirFd, name.c_str(), old, text, calls);
    }
    // The rename is durable only once the directory is; a file system that cannot sync a
    // directory says EINVAL.
    return !listable || calls.Fsync(dirFd) == 0 || errno == EINVAL;
}

bool ReplaceFile(const char* fileName, const std::string& contents, std::optional<mode_t> fixedMode,
                 FileSystemCalls& calls) {
    SaveTarget target;
    if (fileName == nullptr || !ResolveSaveTarget(fileName, calls, &target)) {
        return false;
    }
    // The walk's descriptor only names the folder: reopened to be listed and synced.
    const int listFd = calls.OpenAt(target.dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    const bool listable = listFd >= 0;
    // A folder this user may enter but not list (0711, say) still takes the save.
    bool saved = false;
    if (listable || errno == EACCES) {
        saved = SaveInDirectory(listable ? listFd : target.dirFd, listable, target.name, contents,
                                fixedMode, calls);
    }
    // Only read through: their close cannot lose anything.
    if (listable) {
        calls.Close(listFd);
    }
    calls.Close(target.dirFd);
    return saved;
}

} // namespace

bool WriteKeyValueFile(const char* fileName, std::span<const KeyValueEntry> entries,
                       FileSystemCalls& calls) {
    return ReplaceFile(fileName, FileContents(entries), std::nullopt, calls);
}

bool WriteWholeFile(const char* fileName, const std::string& contents, mode_t mode,
                    FileSystemCalls& calls) {
    return ReplaceFile(fileName, contents, mode, calls);
}
