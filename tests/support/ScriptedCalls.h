// The tests' one stand-in for the file system calls of a save: passes every call through to
// the system and records it, and on request fails the n-th call or the first call of a kind
// with a chosen errno, refuses new files as a read-only folder does, lets the writes reach
// a given byte offset and then behaves as a full disk, a stalled or an interrupted write
// would, or trickles them a few bytes at a time.
#pragma once

#include <cerrno>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "settings/FileSystemCalls.h"

namespace testsupport {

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
    CallKind kind = CallKind::OpenAt;
    int fd = -1;            // the descriptor used, or the one returned by an open
    bool creates = false;   // an open that may create its file
    int flags = 0;          // an open's flags
    std::string name{};     // an open's file name
    mode_t mode = 0;        // an open's mode
    bool directory = false; // an fsync of a directory
};

class ScriptedCalls;
// Picks a call out of the log (the call itself is the log's last entry).
using CallMatch = std::function<bool(const ScriptedCalls&, const Call&)>;
CallMatch Kind(CallKind kind);
CallMatch OpenWith(int flag); // an open whose flags hold `flag`
CallMatch OpenForWriting();   // an open of an existing file for writing
CallMatch CloseOfWritten();   // the close of a descriptor that was created or written through

// What a write does once the new file holds `writeLimit` bytes and more is asked for.
enum class AtLimit { Error, NoProgress, InterruptOnce };

class ScriptedCalls : public FileSystemCalls {
public:
    // Every open that would create a file is refused with EACCES, as in a folder that
    // takes no new files; such opens are not counted.
    void RefuseNewFiles() { refuseNewFiles_ = true; }
    // Fails the first call that `match` picks with `error`; the calls after it go through.
    void FailFirst(CallMatch match, int error = EIO) {
        failMatch_ = std::move(match);
        failErrno_ = error;
    }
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
    // The first write is interrupted (EINTR), and each one puts down at most `most` bytes, as a
    // slow or signalled write may.
    void TrickleWrites(size_t most) { trickle_ = most; }
    // Real fsync costs milliseconds on a disk; tests of other steps may skip it.
    void SkipRealSync() { realSync_ = false; }
    // Calls `action` (which does not return) instead of call number `index`.
    void CrashAt(size_t index, void (*action)()) {
        crashIndex_ = index;
        crash_ = action;
    }

    const std::vector<Call>& Log() const { return log_; }
    size_t Count(CallKind kind) const;
    // Whether `fd` was created or opened for writing, or written through, before log entry
    // `before`.
    bool WrittenThrough(int fd, size_t before) const;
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
    bool Next(Call call);
    int Opened(int fd);
    // Cuts `size` to what a write may still put down; false when it must stop instead, with
    // the write's `result` (-1 with errno set, or 0 for no progress).
    bool UnderLimit(int fd, size_t* size, ssize_t* result);

    std::vector<Call> log_;
    size_t failIndex_ = static_cast<size_t>(-1);
    CallMatch failMatch_;
    size_t trickle_ = 0;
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

} // namespace testsupport
