/*
 * Test doubles of FileSystemCalls, each overriding a few calls and passing the rest through.
 * FailingCalls fails one SaveStep with EIO, or later writes with ENOSPC. TricklingCalls lets
 * writes through a few bytes at a time after one EINTR. RecordingCalls logs opens, fchmods and the
 * order of fsyncs and renames. ReadOnlyFolderCalls refuses creating opens and fails one
 * InPlaceStep once. Where a Close can fail, the descriptor of the creating or writing open is
 * remembered so only its close reports the error.
 */
#include "FakeFileSystemCalls.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

template <typename Result> Result Fail() {
    errno = EIO;
    return Result(-1);
}

} // namespace

int FailingCalls::OpenAt(int dirFd, const char* name, int flags, mode_t mode) {
    if (step_ == SaveStep::DirectoryOpen && (flags & O_DIRECTORY) != 0) {
        return Fail<int>();
    }
    bool creating = (flags & O_CREAT) != 0;
    if (step_ == SaveStep::TempOpen && creating) {
        return Fail<int>();
    }
    int fd = FileSystemCalls::OpenAt(dirFd, name, flags, mode);
    // Remembers the creating open's descriptor so that a Close failure hits only the temporary
    // file.
    if (creating) {
        tempFd_ = fd;
    }
    return fd;
}

ssize_t FailingCalls::Write(int fd, const void* data, size_t size) {
    // writes_ counts every call, failed ones included. Passing writes take half the buffer, but at
    // least one byte: 43 bytes gives 21, and 1 byte gives 1.
    ++writes_;
    if (step_ == SaveStep::FirstWrite && writes_ == 1) {
        return Fail<ssize_t>();
    }
    if (step_ == SaveStep::LaterWrite && writes_ > 1) {
        errno = ENOSPC;
        return -1;
    }
    // Half at a time, so a later write exists to fail.
    return FileSystemCalls::Write(fd, data, std::max<size_t>(1, size / 2));
}

int FailingCalls::Fsync(int fd) {
    return step_ == SaveStep::Fsync ? Fail<int>() : FileSystemCalls::Fsync(fd);
}

int FailingCalls::Close(int fd) {
    int result = FileSystemCalls::Close(fd);
    // The descriptor is gone either way; the error is what a delayed write-back reports.
    return step_ == SaveStep::Close && fd == tempFd_ ? Fail<int>() : result;
}

int FailingCalls::RenameAt(int dirFd, const char* from, const char* to) {
    return step_ == SaveStep::Rename ? Fail<int>() : FileSystemCalls::RenameAt(dirFd, from, to);
}

ssize_t TricklingCalls::Write(int fd, const void* data, size_t size) {
    if (!interrupted_) {
        interrupted_ = true;
        errno = EINTR;
        return -1;
    }
    return FileSystemCalls::Write(fd, data, std::min<size_t>(size, 3));
}

int RecordingCalls::OpenAt(int dirFd, const char* name, int flags, mode_t mode) {
    opens.push_back({name, flags, mode});
    return FileSystemCalls::OpenAt(dirFd, name, flags, mode);
}

int RecordingCalls::Fchmod(int fd, mode_t mode) {
    ++chmods;
    return FileSystemCalls::Fchmod(fd, mode);
}

int RecordingCalls::Fsync(int fd) {
    struct stat info {};
    // Asks the kernel directly, bypassing these overrides, whether fd is a directory.
    const bool directory = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
    events.push_back(directory ? "fsync directory" : "fsync file");
    return FileSystemCalls::Fsync(fd);
}

int RecordingCalls::RenameAt(int dirFd, const char* from, const char* to) {
    events.push_back("renameat");
    return FileSystemCalls::RenameAt(dirFd, from, to);
}

bool ReadOnlyFolderCalls::FailOnce(InPlaceStep step) {
    if (step_ != step) {
        return false;
    }
    // Clearing step_ lets every later call of the same step pass.
    step_ = InPlaceStep::None;
    errno = EIO;
    return true;
}

int ReadOnlyFolderCalls::OpenAt(int dirFd, const char* name, int flags, mode_t mode) {
    // Every creating open is refused with EACCES, so no temporary file can be made beside the
    // target.
    if ((flags & O_CREAT) != 0) {
        errno = EACCES;
        return -1;
    }
    // Any access mode but read-only counts as opening the file for rewriting, and only that
    // descriptor's Close can fail.
    const bool forWriting = (flags & O_ACCMODE) != O_RDONLY;
    if (forWriting && FailOnce(InPlaceStep::Open)) {
        return -1;
    }
    const int fd = FileSystemCalls::OpenAt(dirFd, name, flags, mode);
    if (forWriting) {
        fd_ = fd;
    }
    return fd;
}

ssize_t ReadOnlyFolderCalls::Pread(int fd, void* data, size_t size, off_t offset) {
    return FailOnce(InPlaceStep::Read) ? -1 : FileSystemCalls::Pread(fd, data, size, offset);
}

int ReadOnlyFolderCalls::Ftruncate(int fd, off_t length) {
    return FailOnce(InPlaceStep::Ftruncate) ? -1 : FileSystemCalls::Ftruncate(fd, length);
}

ssize_t ReadOnlyFolderCalls::Pwrite(int fd, const void* data, size_t size, off_t offset) {
    return FailOnce(InPlaceStep::Write) ? -1 : FileSystemCalls::Pwrite(fd, data, size, offset);
}

int ReadOnlyFolderCalls::Fsync(int fd) {
    return FailOnce(InPlaceStep::Fsync) ? -1 : FileSystemCalls::Fsync(fd);
}

int ReadOnlyFolderCalls::Close(int fd) {
    const int result = FileSystemCalls::Close(fd);
    return fd == fd_ && FailOnce(InPlaceStep::Close) ? -1 : result;
}
