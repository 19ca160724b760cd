/*
 * Wraps each call of FileSystemCalls so a test can script faults. Next appends every call to log_
 * in order. It calls crash_ at crashIndex_, and it makes the call at failIndex_ return -1 with
 * failErrno_ without reaching the real call. Opens record the descriptor they got in their log
 * entry and restart its byte count in written_; Write checks that count against writeLimit_. After
 * a run, FailedHarmlessCall and FailedAfterReplace read log_ to judge what the injected failure
 * could cost.
 */
#include "ScriptedCalls.h"

#include <algorithm>
#include <fcntl.h>

namespace robustness {

const char* Name(CallKind kind) {
    switch (kind) {
    case CallKind::Lstat:
        return "lstat";
    case CallKind::Readlink:
        return "readlink";
    case CallKind::Open:
        return "open";
    case CallKind::OpenAt:
        return "openat";
    case CallKind::StatAt:
        return "fstatat";
    case CallKind::AccessAt:
        return "faccessat";
    case CallKind::ReadDirectory:
        return "readdir";
    case CallKind::RenameAt:
        return "renameat";
    case CallKind::UnlinkAt:
        return "unlinkat";
    case CallKind::Fstat:
        return "fstat";
    case CallKind::Write:
        return "write";
    case CallKind::Ftruncate:
        return "ftruncate";
    case CallKind::Fchmod:
        return "fchmod";
    case CallKind::Fchown:
        return "fchown";
    case CallKind::Fsync:
        return "fsync";
    case CallKind::Close:
        return "close";
    case CallKind::GetRandom:
        return "getrandom";
    }
    return "?";
}

// The index is the call's position before it is appended, so the first call is 0. crash_ is called
// before the failure check, and a failed call still stays in the log.
bool ScriptedCalls::Next(CallKind kind, int fd, bool creates) {
    const size_t index = log_.size();
    log_.push_back({kind, fd, creates});
    if (index == crashIndex_) {
        crash_();
    }
    if (index == failIndex_) {
        errno = failErrno_;
        return true;
    }
    return false;
}

// Harmless means the failed call was a ReadDirectory, or a Close of a descriptor that no earlier
// call created or wrote through. Example: an open with O_CREAT returns 5, then a write to 5, then
// a failed close of 5 gives false. A directory opened as 3 and only synced before its failed close
// gives true.
bool ScriptedCalls::FailedHarmlessCall() const {
    // No failure was set, or the run stopped before reaching it.
    if (failIndex_ >= log_.size()) {
        return false;
    }
    if (log_[failIndex_].kind == CallKind::ReadDirectory) {
        return true;
    }
    if (log_[failIndex_].kind != CallKind::Close) {
        return false;
    }
    const int fd = log_[failIndex_].fd;
    for (size_t i = 0; i < failIndex_; ++i) {
        const Call& call = log_[i];
        if (call.fd == fd && (call.creates || call.kind == CallKind::Write)) {
            return false;
        }
    }
    return true;
}

bool ScriptedCalls::FailedAfterReplace() const {
    // Only calls logged before the failing one count, bounded by the log's length when the run
    // ended early.
    for (size_t i = 0; i < failIndex_ && i < log_.size(); ++i) {
        if (log_[i].kind == CallKind::RenameAt) {
            return true;
        }
    }
    return false;
}

// log_.back() is the open entry that Next just appended, so its placeholder -1 becomes the
// returned descriptor, -1 included. The byte count restarts because a closed descriptor's number
// can come back from a later open.
int ScriptedCalls::Opened(int fd) {
    log_.back().fd = fd;
    written_[fd] = 0;
    return fd;
}

int ScriptedCalls::Lstat(const char* path, struct stat* info) {
    return Next(CallKind::Lstat, -1) ? -1 : FileSystemCalls::Lstat(path, info);
}

ssize_t ScriptedCalls::Readlink(const char* path, char* buffer, size_t size) {
    return Next(CallKind::Readlink, -1) ? -1 : FileSystemCalls::Readlink(path, buffer, size);
}

int ScriptedCalls::Open(const char* path, int flags, mode_t mode) {
    if (Next(CallKind::Open, -1, (flags & O_CREAT) != 0)) {
        return -1;
    }
    return Opened(FileSystemCalls::Open(path, flags, mode));
}

int ScriptedCalls::OpenAt(int dirFd, const char* name, int flags, mode_t mode) {
    if (Next(CallKind::OpenAt, -1, (flags & O_CREAT) != 0)) {
        return -1;
    }
    return Opened(FileSystemCalls::OpenAt(dirFd, name, flags, mode));
}

int ScriptedCalls::StatAt(int dirFd, const char* name, struct stat* info) {
    return Next(CallKind::StatAt, dirFd) ? -1 : FileSystemCalls::StatAt(dirFd, name, info);
}

int ScriptedCalls::AccessAt(int dirFd, const char* name, int mode) {
    return Next(CallKind::AccessAt, dirFd) ? -1 : FileSystemCalls::AccessAt(dirFd, name, mode);
}

int ScriptedCalls::ReadDirectory(int dirFd, std::vector<std::string>* names) {
    return Next(CallKind::ReadDirectory, dirFd) ? -1 : FileSystemCalls::ReadDirectory(dirFd, names);
}

int ScriptedCalls::RenameAt(int dirFd, const char* from, const char* to) {
    return Next(CallKind::RenameAt, dirFd) ? -1 : FileSystemCalls::RenameAt(dirFd, from, to);
}

int ScriptedCalls::UnlinkAt(int dirFd, const char* name) {
    return Next(CallKind::UnlinkAt, dirFd) ? -1 : FileSystemCalls::UnlinkAt(dirFd, name);
}

int ScriptedCalls::Fstat(int fd, struct stat* info) {
    return Next(CallKind::Fstat, fd) ? -1 : FileSystemCalls::Fstat(fd, info);
}

// Bytes are counted per descriptor in written_. Example with a limit of 1 and AtLimit::Error: a
// 43-byte write is cut to 1 byte, and the next write finds done at 1 and fails with limitErrno_.
// NoProgress returns 0 on every call at the limit. InterruptOnce fails the first such write with
// EINTR and lets later ones through whole.
ssize_t ScriptedCalls::Write(int fd, const void* data, size_t size) {
    if (Next(CallKind::Write, fd)) {
        return -1;
    }
    size_t& done = written_[fd];
    if (done + size > writeLimit_) {
        if (done < writeLimit_) {
            size = writeLimit_ - done; // a short write up to the limit
        } else if (atLimit_ == AtLimit::NoProgress) {
            return 0;
        } else if (atLimit_ == AtLimit::Error || !interrupted_) {
            interrupted_ = true;
            errno = atLimit_ == AtLimit::Error ? limitErrno_ : EINTR;
            return -1;
        }
    }
    const ssize_t result = FileSystemCalls::Write(fd, data, size);
    if (result > 0) {
        done += static_cast<size_t>(result);
    }
    return result;
}

int ScriptedCalls::Ftruncate(int fd, off_t length) {
    return Next(CallKind::Ftruncate, fd) ? -1 : FileSystemCalls::Ftruncate(fd, length);
}

int ScriptedCalls::Fchmod(int fd, mode_t mode) {
    return Next(CallKind::Fchmod, fd) ? -1 : FileSystemCalls::Fchmod(fd, mode);
}

int ScriptedCalls::Fchown(int fd, uid_t owner, gid_t group) {
    return Next(CallKind::Fchown, fd) ? -1 : FileSystemCalls::Fchown(fd, owner, group);
}

int ScriptedCalls::Fsync(int fd) {
    if (Next(CallKind::Fsync, fd)) {
        return -1;
    }
    // With SkipRealSync the call is still logged and can still be failed, but it returns 0 without
    // syncing.
    return realSync_ ? FileSystemCalls::Fsync(fd) : 0;
}

int ScriptedCalls::Close(int fd) {
    // The descriptor is released even when close reports an error, as on Linux.
    const bool fail = Next(CallKind::Close, fd);
    // The real close runs even when this call is to fail and may overwrite errno, so the scripted
    // value is saved and restored.
    const int saved = errno;
    const int result = FileSystemCalls::Close(fd);
    if (fail) {
        errno = saved;
        return -1;
    }
    return result;
}

int ScriptedCalls::GetRandom(void* data, size_t size) {
    return Next(CallKind::GetRandom, -1) ? -1 : FileSystemCalls::GetRandom(data, size);
}

} // namespace robustness
