#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "settings/KeyValueFile.h"

namespace {

constexpr mode_t kPermissionBits = 07777;
// What a newly created file gets before the umask, as the C library's fopen does.
constexpr mode_t kNewFileMode = 0666;
constexpr int kTempNameAttempts = 100;

struct TargetCheck {
    bool writable = false;
    bool exists = false;
    mode_t permissions = 0;
};

// The file must take a write open as it is, so a read-only "user.dat" is still refused.
// Opening never blocks (a FIFO without reader fails) and never truncates.
TargetCheck CheckTarget(const char* fileName, FileSystemCalls& calls) {
    TargetCheck check;
    int fd = calls.Open(fileName, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (fd < 0) {
        check.writable = errno == ENOENT;
        return check;
    }
    struct stat info;
    if (calls.Fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        check.writable = true;
        check.exists = true;
        check.permissions = info.st_mode & kPermissionBits;
    }
    calls.Close(fd);
    return check;
}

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

// Beside the target, so the rename stays within one file system.
int CreateTempFile(const char* fileName, FileSystemCalls& calls, std::string* tempName) {
    std::string base = std::string(fileName) + '.' + std::to_string(::getpid()) + '.';
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        *tempName = base + std::to_string(attempt) + ".tmp";
        int fd = calls.Open(tempName->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC,
                            kNewFileMode);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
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

} // namespace

bool WriteKeyValueFile(const char* fileName, std::span<const KeyValueEntry> entries,
                       FileSystemCalls& calls) {
    if (fileName == nullptr) {
        return false;
    }
    TargetCheck target = CheckTarget(fileName, calls);
    if (!target.writable) {
        return false;
    }
    std::string tempName;
    int fd = CreateTempFile(fileName, calls, &tempName);
    if (fd < 0) {
        return false;
    }
    bool written = (!target.exists || calls.Fchmod(fd, target.permissions) == 0) &&
                   WriteAll(fd, FileContents(entries), calls) && calls.Fsync(fd) == 0;
    bool closed = calls.Close(fd) == 0;
    if (written && closed && calls.Rename(tempName.c_str(), fileName) == 0) {
        return true;
    }
    calls.Unlink(tempName.c_str());
    return false;
}
