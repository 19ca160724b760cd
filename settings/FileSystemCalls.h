// The system calls the key = value writer makes, behind virtual functions so that a test
// can fail any one step and check that the old file survives.
#pragma once

#include <string>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>
#include <vector>

class FileSystemCalls {
public:
    virtual ~FileSystemCalls() = default;
    // Relative to an open directory (AT_FDCWD: the working directory); StatAt never follows
    // a final link, AccessAt checks the effective user's access. ReadlinkAt with an empty
    // name reads the link that `dirFd` itself was opened on (O_PATH | O_NOFOLLOW).
    virtual int OpenAt(int dirFd, const char* name, int flags, mode_t mode);
    virtual ssize_t ReadlinkAt(int dirFd, const char* name, char* buffer, size_t size);
    virtual int StatAt(int dirFd, const char* name, struct stat* info);
    virtual int AccessAt(int dirFd, const char* name, int mode);
    virtual int ReadDirectory(int dirFd, std::vector<std::string>* names);
    virtual int RenameAt(int dirFd, const char* from, const char* to);
    virtual int UnlinkAt(int dirFd, const char* name);
    virtual int Fstat(int fd, struct stat* info);
    virtual int Fstatfs(int fd, struct statfs* info);
    virtual ssize_t Pread(int fd, void* data, size_t size, off_t offset);
    virtual ssize_t Write(int fd, const void* data, size_t size);
    virtual ssize_t Pwrite(int fd, const void* data, size_t size, off_t offset);
    virtual int Ftruncate(int fd, off_t length);
    virtual int Fchmod(int fd, mode_t mode);
    virtual int Fchown(int fd, uid_t owner, gid_t group);
    virtual int Fsync(int fd);
    virtual int Close(int fd);
    // Fills `size` bytes from the kernel's random source; 0 on success.
    virtual int GetRandom(void* data, size_t size);
};

// The calls straight to the operating system.
FileSystemCalls& SystemFileSystemCalls();
