#include "FakeFileSystemCalls.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>

namespace {

template <typename Result> Result Fail() {
    errno = EIO;
    return Result(-1);
}

} // namespace

int FailingCalls::Open(const char* path, int flags, mode_t mode) {
    return step_ == SaveStep::DirectoryOpen ? Fail<int>()
                                            : FileSystemCalls::Open(path, flags, mode);
}

int FailingCalls::OpenAt(int dirFd, const char* name, int flags, mode_t mode) {
    bool creating = (flags & O_CREAT) != 0;
    if (step_ == SaveStep::TempOpen && creating) {
        return Fail<int>();
    }
    int fd = FileSystemCalls::OpenAt(dirFd, name, flags, mode);
    if (creating) {
        tempFd_ = fd;
    }
    return fd;
}

ssize_t FailingCalls::Write(int fd, const void* data, size_t size) {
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
