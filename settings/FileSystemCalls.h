// The system calls the key = value writer makes, behind virtual functions so that a test
// can fail any one step and check that the old file survives.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

class FileSystemCalls {
public:
    virtual ~FileSystemCalls() = default;
    virtual int Open(const char* path, int flags, mode_t mode);
    virtual int Fstat(int fd, struct stat* info);
    virtual ssize_t Write(int fd, const void* data, size_t size);
    virtual int Fchmod(int fd, mode_t mode);
    virtual int Fsync(int fd);
    virtual int Close(int fd);
    virtual int Rename(const char* from, const char* to);
    virtual int Unlink(const char* path);
};

// The calls straight to the operating system.
FileSystemCalls& SystemFileSystemCalls();
