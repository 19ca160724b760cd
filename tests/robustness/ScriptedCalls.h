// File system calls for fault injection into a save: records every call, fails the n-th one
// with a chosen errno, or lets the writes to the new file reach a given byte offset and then
// behaves as a full disk, a stalled or an interrupted write would.
#pragma once

#include <cerrno>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "settings/FileSystemCalls.h"

namespace robustness {

enum class CallKind {
    OpenAt,
    ReadlinkAt,
    StatAt,
    AccessAt,
    ReadDirectory,
    RenameAt,
    UnlinkAt,
    Fstat,
    Fstatfs,
    Pread,
    Write,
    Pwrite,
    Ftruncate,
    Fchmod,
    Fchown,
    Fsync,
    Close,
    GetRandom,
};
const char* Name(CallKind kind);

struct Call {
    CallKind kind;
    int fd;        // the descriptor used, or the one returned by an open
    bool creates;  // an open that may create its file
    int flags = 0; // an open's flags
};

// What a write does once the new file holds `writeLimit` bytes and more is asked for.
enum class AtLimit { Error, NoProgress, InterruptOnce };

class ScriptedCalls : public FileSystemCalls {
public:
    // Every open that would create a file is refused with EACCES, as in a folder that
    // takes no new files; such opens are not counted.
    void RefuseNewFiles() { refuseNewFiles_ = true; }
    // Fails call number `index` (0-based, counting every call) with `error`.
    void FailCall(size_t index, int error) {
        failIndex_ = index;
        failErrno_ = error;
    }
    // Writes stop short at byte `offset` of any file, then `behaviour` follows.
    void LimitWrites(size_t offset, AtLimit behaviour, int error = ENOSPC) {
        writeLimit_ = offset;
        atLimit_ = behaviour;
        limitErrno_ = error;
    }
    // Real fsync costs milliseconds on a disk; tests of other steps may skip it.
    void SkipRealSync() { realSync_ = false; }
    // Calls `action` (which does not return) instead of call number `index`.
    void CrashAt(size_t index, void (*action)()) {
        crashIndex_ = index;
        crash_ = action;
    }

    const std::vector<Call>& Log() const { return log_; }
    // True when the injected failure cannot cost anything: the close of a descriptor that
    // was never written through, or the listing of the directory for stale temporary files.
    bool FailedHarmlessCall() const;
    // True when the injected failure came after the new file had replaced the old one.
    bool FailedAfterReplace() const;

    int OpenAt(int dirFd, const char* name, int flags, mode_t mode) override;
    ssize_t ReadlinkAt(int dirFd, const char* name, char* buffer, size_t size) override;
    int StatAt(int dirFd, const char* name, struct stat* info) override;
    int AccessAt(int dirFd, const char* name, int mode) override;
    int ReadDirectory(int dirFd, std::vector<std::string>* names) override;
    int RenameAt(int dirFd, const char* from, const char* to) override;
    int UnlinkAt(int dirFd, const char* name) override;
    int Fstat(int fd, struct stat* info) override;
    int Fstatfs(int fd, struct statfs* info) override;
    ssize_t Pread(int fd, void* data, size_t size, off_t offset) override;
    ssize_t Write(int fd, const void* data, size_t size) override;
    ssize_t Pwrite(int fd, const void* data, size_t size, off_t offset) override;
    int Ftruncate(int fd, off_t length) override;
    int Fchmod(int fd, mode_t mode) override;
    int Fchown(int fd, uid_t owner, gid_t group) override;
    int Fsync(int fd) override;
    int Close(int fd) override;
    int GetRandom(void* data, size_t size) override;

private:
    // Logs the call; true when it is the one to fail (errno is then set).
    bool Next(CallKind kind, int fd, bool creates = false, int flags = 0);
    int Opened(int fd);
    // Cuts `size` to what a write may still put down; false when it must stop instead, with
    // the write's `result` (-1 with errno set, or 0 for no progress).
    bool UnderLimit(int fd, size_t* size, ssize_t* result);

    std::vector<Call> log_;
    size_t failIndex_ = static_cast<size_t>(-1);
    int failErrno_ = 0;
    size_t crashIndex_ = static_cast<size_t>(-1);
    void (*crash_)() = nullptr;
    size_t writeLimit_ = static_cast<size_t>(-1);
    AtLimit atLimit_ = AtLimit::Error;
    int limitErrno_ = 0;
    bool interrupted_ = false;
    bool realSync_ = true;
    bool refuseNewFiles_ = false;
    std::map<int, size_t> written_;
};

} // namespace robustness
