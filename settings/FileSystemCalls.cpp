#include "settings/FileSystemCalls.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

int FileSystemCalls::Open(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}

int FileSystemCalls::Fstat(int fd, struct stat* info) {
    return ::fstat(fd, info);
}

ssize_t FileSystemCalls::Write(int fd, const void* data, size_t size) {
    return ::write(fd, data, size);
}

int FileSystemCalls::Fchmod(int fd, mode_t mode) {
    return ::fchmod(fd, mode);
}

int FileSystemCalls::Fsync(int fd) {
    return ::fsync(fd);
}

int FileSystemCalls::Close(int fd) {
    return ::close(fd);
}

int FileSystemCalls::Rename(const char* from, const char* to) {
    return std::rename(from, to);
}

int FileSystemCalls::Unlink(const char* path) {
    return ::unlink(path);
}

FileSystemCalls& SystemFileSystemCalls() {
    static FileSystemCalls calls;
    return calls;
}
