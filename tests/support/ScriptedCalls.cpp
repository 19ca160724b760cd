/*
 * Implements the scripted file system layer for save tests. Each override builds a Call record and
 * hands it to Next, which appends it to the log, runs the crash action at its index and decides
 * whether this call fails. A failed call returns -1 with the chosen errno and, except for Close,
 * skips the real call; the others go on to FileSystemCalls. Writes also pass through UnderLimit,
 * which checks the bytes each descriptor has added, kept in written_, against the limit and the
 * trickle setting.
 */
#include "tests/support/ScriptedCalls.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>

namespace testsupport {

const char* Name(CallKind kind) {
    switch (kind) {
    case CallKind::OpenAt:
        return "openat";
    case CallKind::ReadlinkAt:
        return "readlinkat";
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
    case CallKind::Fstatfs:
        return "fstatfs";
    case CallKind::Pread:
        return "pread";
    case CallKind::Write:
        return "write";
    case CallKind::Pwrite:
        return "pwrite";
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

namespace {

Call Of(CallKind kind, int fd) {
    Call call;
    call.kind = kind;
    call.fd = fd;
    return call;
}

} // namespace

CallMatch Kind(CallKind kind) {
    return [kind](const ScriptedCalls&, const Call& call) { return call.kind == kind; };
}

CallMatch OpenWith(int flag) {
    return [flag](const ScriptedCalls&, const Call& call) {
        // Every bit of flag must be set, so OpenWith(O_CREAT | O_EXCL) picks only exclusive
        // creating opens.
        return call.kind == CallKind::OpenAt && (call.flags & flag) == flag;
    };
}

CallMatch OpenForWriting() {
    return [](const ScriptedCalls&, const Call& call) {
        // Opens that may create are left out, so only opens of existing files with write or
        // read-write access match.
        return call.kind == CallKind::OpenAt && !call.creates &&
               (call.flags & O_ACCMODE) != O_RDONLY;
    };
}

CallMatch CloseOfWritten() {
    return [](const ScriptedCalls& calls, const Call& call) {
        return call.kind == CallKind::Close &&
               calls.WrittenThrough(call.fd, calls.Log().size() - 1);
    };
}

bool ScriptedCalls::Next(Call call) {
    const size_t index = log_.size();
    log_.push_back(std::move(call));
    // Indices count only logged calls. Opens refused by RefuseNewFiles never reach here.
    if (index == crashIndex_) {
        crash_();
    }
    if (index == failIndex_ || (failMatch_ && failMatch_(*this, log_.back()))) {
        // When the matcher picks the call, its index becomes failIndex_ and the matcher is
        // dropped. No later call then fails, and the queries can find the failed call.
        if (index != failIndex_) {
            failIndex_ = index;
            failMatch_ = nullptr; // only the first
        }
        errno = failErrno_;
        return true;
    }
    return false;
}

size_t ScriptedCalls::Count(CallKind kind) const {
    return static_cast<size_t>(std::count_if(
        log_.begin(), log_.end(), [kind](const Call& call) { return call.kind == kind; }));
}

bool ScriptedCalls::WrittenThrough(int fd, size_t before) const {
    // Matching is by descriptor number alone, over the calls logged before entry before.
    for (size_t i = 0; i < before && i < log_.size(); ++i) {
        const Call& call = log_[i];
        const bool writable = call.kind == CallKind::OpenAt && (call.flags & O_ACCMODE) != O_RDONLY;
        if (call.fd == fd && (call.creates || writable || call.kind == CallKind::Write ||
                              call.kind == CallKind::Pwrite)) {
            return true;
        }
    }
    return false;
}

bool ScriptedCalls::FailedHarmlessCall() const {
    // Nothing has failed yet: either no failure was scripted, or its index lies beyond the log.
    if (failIndex_ >= log_.size()) {
        return false;
    }
    if (log_[failIndex_].kind == CallKind::ReadDirectory) {
        return true;
    }
    if (log_[failIndex_].kind != CallKind::Close) {
        return false;
    }
    // A failed close costs nothing only when nothing was created, opened for writing or written
    // through that descriptor before it.
    return !WrittenThrough(log_[failIndex_].fd, failIndex_);
}

bool ScriptedCalls::FailedAfterReplace() const {
    // With no failure yet, failIndex_ holds the maximum value, so any logged rename counts.
    for (size_t i = 0; i < failIndex_ && i < log_.size(); ++i) {
        if (log_[i].kind == CallKind::RenameAt) {
            return true;
        }
    }
    return false;
}

int ScriptedCalls::Opened(int fd) {
    // The open's log entry receives the returned descriptor (-1 on failure), and that descriptor's
    // count of added bytes restarts at zero.
    log_.back().fd = fd;
    written_[fd] = 0;
    return fd;
}

int ScriptedCalls::OpenAt(int dirFd, const char* name, int flags, mode_t mode) {
    const bool creates = (flags & O_CREAT) != 0;
    // The open is refused before logging, so it neither counts toward FailCall indices nor can be
    // picked by a matcher.
    if (creates && refuseNewFiles_) {
        errno = EACCES;
        return -1;
    }
    Call call = Of(CallKind::OpenAt, -1);
    call.creates = creates;
    call.flags = flags;
    call.name = name;
    call.mode = mode;
    if (Next(std::move(call))) {
        return -1;
    }
    return Opened(FileSystemCalls::OpenAt(dirFd, name, flags, mode));
}

ssize_t ScriptedCalls::ReadlinkAt(int dirFd, const char* name, char* buffer, size_t size) {
    return Next(Of(CallKind::ReadlinkAt, dirFd))
               ? -1
               : FileSystemCalls::ReadlinkAt(dirFd, name, buffer, size);
}

int ScriptedCalls::StatAt(int dirFd, const char* name, struct stat* info) {
    return Next(Of(CallKind::StatAt, dirFd)) ? -1 : FileSystemCalls::StatAt(dirFd, name, info);
}

int ScriptedCalls::AccessAt(int dirFd, const char* name, int mode) {
    return Next(Of(CallKind::AccessAt, dirFd)) ? -1 : FileSystemCalls::AccessAt(dirFd, name, mode);
}

int ScriptedCalls::ReadDirectory(int dirFd, std::vector<std::string>* names) {
    return Next(Of(CallKind::ReadDirectory, dirFd)) ? -1
                                                    : FileSystemCalls::ReadDirectory(dirFd, names);
}

int ScriptedCalls::RenameAt(int dirFd, const char* from, const char* to) {
    return Next(Of(CallKind::RenameAt, dirFd)) ? -1 : FileSystemCalls::RenameAt(dirFd, from, to);
}

int ScriptedCalls::UnlinkAt(int dirFd, const char* name) {
    return Next(Of(CallKind::UnlinkAt, dirFd)) ? -1 : FileSystemCalls::UnlinkAt(dirFd, name);
}

int ScriptedCalls::Fstat(int fd, struct stat* info) {
    return Next(Of(CallKind::Fstat, fd)) ? -1 : FileSystemCalls::Fstat(fd, info);
}

int ScriptedCalls::Fstatfs(int fd, struct statfs* info) {
    return Next(Of(CallKind::Fstatfs, fd)) ? -1 : FileSystemCalls::Fstatfs(fd, info);
}

ssize_t ScriptedCalls::Pread(int fd, void* data, size_t size, off_t offset) {
    return Next(Of(CallKind::Pread, fd)) ? -1 : FileSystemCalls::Pread(fd, data, size, offset);
}

bool ScriptedCalls::UnderLimit(int fd, size_t* size, ssize_t* result) {
    // Trickling fails the first write with EINTR, then caps every later write at trickle_ bytes.
    // interrupted_ is shared with the limit's interruption, so between them only one EINTR is ever
    // produced.
    if (trickle_ > 0) {
        if (!interrupted_) {
            interrupted_ = true;
            errno = EINTR;
            *result = -1;
            return false;
        }
        *size = std::min(*size, trickle_);
    }
    const size_t done = written_[fd];
    // With a limit of 100 and 90 bytes already written, a 30-byte request is cut to 10. The next
    // request finds done at 100, and the at-limit behaviour decides.
    if (done + *size <= writeLimit_) {
        return true;
    }
    if (done < writeLimit_) {
        *size = writeLimit_ - done; // a short write up to the limit
        return true;
    }
    if (atLimit_ == AtLimit::NoProgress) {
        *result = 0;
        return false;
    }
    // Error fails every write at the limit with limitErrno_. InterruptOnce fails one with EINTR,
    // then lets later writes go on past the limit.
    if (atLimit_ == AtLimit::Error || !interrupted_) {
        interrupted_ = true;
        errno = atLimit_ == AtLimit::Error ? limitErrno_ : EINTR;
        *result = -1;
        return false;
    }
    return true;
}

ssize_t ScriptedCalls::Write(int fd, const void* data, size_t size) {
    ssize_t result = -1;
    if (Next(Of(CallKind::Write, fd)) || !UnderLimit(fd, &size, &result)) {
        return result;
    }
    result = FileSystemCalls::Write(fd, data, size);
    // Only bytes actually put down count toward the limit, so after a short write the rest is
    // checked on the next call.
    if (result > 0) {
        written_[fd] += static_cast<size_t>(result);
    }
    return result;
}

// A write over bytes the file already has needs no space: the limit counts only the bytes
// that make the file longer.
ssize_t ScriptedCalls::Pwrite(int fd, const void* data, size_t size, off_t offset) {
    ssize_t result = -1;
    if (Next(Of(CallKind::Pwrite, fd))) {
        return result;
    }
    // The system's fstat is called directly, so reading the current size adds no log entry.
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return -1;
    }
    const size_t end = static_cast<size_t>(info.st_size);
    const size_t from = static_cast<size_t>(offset);
    // For a 100-byte file, a 30-byte write at offset 90 gives growth 20 and overwrite 10. At
    // offset 120 growth is the whole 30, since the gap before the write is not counted. At offset
    // 0 growth is 0.
    size_t growth = from + size > end ? from + size - std::max(from, end) : 0;
    const size_t overwrite = size - growth;
    if (growth > 0 && !UnderLimit(fd, &growth, &result)) {
        if (overwrite == 0) {
            return result;
        }
        growth = 0; // the part over old bytes goes down, the rest is refused next time
    }
    result = FileSystemCalls::Pwrite(fd, data, overwrite + growth, offset);
    // Only bytes beyond the overwritten part count as growth, so a short write that stays within
    // the old bytes adds nothing.
    if (result > static_cast<ssize_t>(overwrite)) {
        written_[fd] += static_cast<size_t>(result) - overwrite;
    }
    return result;
}

int ScriptedCalls::Ftruncate(int fd, off_t length) {
    return Next(Of(CallKind::Ftruncate, fd)) ? -1 : FileSystemCalls::Ftruncate(fd, length);
}

int ScriptedCalls::Fchmod(int fd, mode_t mode) {
    return Next(Of(CallKind::Fchmod, fd)) ? -1 : FileSystemCalls::Fchmod(fd, mode);
}

int ScriptedCalls::Fchown(int fd, uid_t owner, gid_t group) {
    return Next(Of(CallKind::Fchown, fd)) ? -1 : FileSystemCalls::Fchown(fd, owner, group);
}

int ScriptedCalls::Fsync(int fd) {
    struct stat info {};
    // The fstat tells a directory sync from a file sync, so tests can find the directory's fsync
    // in the log.
    const bool directory = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
    Call call = Of(CallKind::Fsync, fd);
    call.directory = directory;
    if (Next(std::move(call))) {
        return -1;
    }
    // A skipped sync is still logged and can still be failed; only the real fsync is left out.
    return realSync_ ? FileSystemCalls::Fsync(fd) : 0;
}

int ScriptedCalls::Close(int fd) {
    // The descriptor is released even when close reports an error, as on Linux.
    const bool fail = Next(Of(CallKind::Close, fd));
    // errno as set by Next is saved, because the real close may change it.
    const int saved = errno;
    const int result = FileSystemCalls::Close(fd);
    if (fail) {
        errno = saved;
        return -1;
    }
    return result;
}

int ScriptedCalls::GetRandom(void* data, size_t size) {
    return Next(Of(CallKind::GetRandom, -1)) ? -1 : FileSystemCalls::GetRandom(data, size);
}

} // namespace testsupport
