#include "ScriptedCalls.h"

#include <algorithm>
#include <fcntl.h>

namespace robustness {

const char* Name(CallKind kind) {
    switch (kind) {
    case CallKind::Open:
        return "open";
    case CallKind::Fstat:
        return "fstat";
    case CallKind::Write:
        return "write";
    case CallKind::Fchmod:
        return "fchmod";
    case CallKind::Fsync:
        return "fsync";
    case CallKind::Close:
        return "close";
    case CallKind::Rename:
        return "rename";
    case CallKind::Unlink:
        return "unlink";
    }
    return "?";
}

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

bool ScriptedCalls::FailedHarmlessClose() const {
    if (failIndex_ >= log_.size() || log_[failIndex_].kind != CallKind::Close) {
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

int ScriptedCalls::Open(const char* path, int flags, mode_t mode) {
    const bool creates = (flags & O_CREAT) != 0;
    if (Next(CallKind::Open, -1, creates)) {
        return -1;
    }
    const int fd = FileSystemCalls::Open(path, flags, mode);
    log_.back().fd = fd;
    written_[fd] = 0;
    return fd;
}

int ScriptedCalls::Fstat(int fd, struct stat* info) {
    return Next(CallKind::Fstat, fd) ? -1 : FileSystemCalls::Fstat(fd, info);
}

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

int ScriptedCalls::Fchmod(int fd, mode_t mode) {
    return Next(CallKind::Fchmod, fd) ? -1 : FileSystemCalls::Fchmod(fd, mode);
}

int ScriptedCalls::Fsync(int fd) {
    if (Next(CallKind::Fsync, fd)) {
        return -1;
    }
    return realSync_ ? FileSystemCalls::Fsync(fd) : 0;
}

int ScriptedCalls::Close(int fd) {
    // The descriptor is released even when close reports an error, as on Linux.
    const bool fail = Next(CallKind::Close, fd);
    const int saved = errno;
    const int result = FileSystemCalls::Close(fd);
    if (fail) {
        errno = saved;
        return -1;
    }
    return result;
}

int ScriptedCalls::Rename(const char* from, const char* to) {
    return Next(CallKind::Rename, -1) ? -1 : FileSystemCalls::Rename(from, to);
}

int ScriptedCalls::Unlink(const char* path) {
    return Next(CallKind::Unlink, -1) ? -1 : FileSystemCalls::Unlink(path);
}

} // namespace robustness
