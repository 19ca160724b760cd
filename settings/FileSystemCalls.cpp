/*
 * Forwards each FileSystemCalls virtual to the matching POSIX call, so every step of the key =
 * value writer goes through one object that a test can override. Most methods return the system
 * call's result unchanged, with errno as that call left it. ReadDirectory and GetRandom add loops
 * over partial results, and GetRandom falls back to the random device. SystemFileSystemCalls hands
 * out one shared instance.
 */
#include "settings/FileSystemCalls.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace {

// Kernels before 3.17 lack getrandom: read the device instead.
int ReadUrandom(unsigned char* data, size_t size) {
    const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return -1;
    }
    size_t done = 0;
    // read may return fewer bytes than asked, so the loop resumes at `done`; EINTR is retried,
    // while an error or end of file stops it early and the function then returns -1.
    while (done < size) {
        const ssize_t got = ::read(fd, data + done, size - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        done += static_cast<size_t>(got);
    }
    ::close(fd);
    return done == size ? 0 : -1;
}

} // namespace

int FileSystemCalls::OpenAt(int dirFd, const char* name, int flags, mode_t mode) {
    return ::openat(dirFd, name, flags, mode);
}

ssize_t FileSystemCalls::ReadlinkAt(int dirFd, const char* name, char* buffer, size_t size) {
    return ::readlinkat(dirFd, name, buffer, size);
}

int FileSystemCalls::StatAt(int dirFd, const char* name, struct stat* info) {
    // A link in the final position is described itself, not its target.
    return ::fstatat(dirFd, name, info, AT_SYMLINK_NOFOLLOW);
}

int FileSystemCalls::AccessAt(int dirFd, const char* name, int mode) {
    return ::faccessat(dirFd, name, mode, AT_EACCESS | AT_SYMLINK_NOFOLLOW);
}

int FileSystemCalls::ReadDirectory(int dirFd, std::vector<std::string>* names) {
    // The stream takes a descriptor of its own, so the caller's stays open.
    const int copy = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) {
        return -1;
    }
    DIR* dir = ::fdopendir(copy);
    if (dir == nullptr) {
        ::close(copy);
        return -1;
    }
    ::rewinddir(dir);
    // The list gets "." and ".." as readdir gives them, appended after whatever `names` already
    // held.
    while (const dirent* entry = ::readdir(dir)) {
        names->push_back(entry->d_name);
    }
    ::closedir(dir);
    return 0;
}

int FileSystemCalls::RenameAt(int dirFd, const char* from, const char* to) {
    // Both names are relative to the one directory, so a rename never moves a file between
    // folders.
    return ::renameat(dirFd, from, dirFd, to);
}

int FileSystemCalls::UnlinkAt(int dirFd, const char* name) {
    // Flags 0 removes only non-directories.
    return ::unlinkat(dirFd, name, 0);
}

int FileSystemCalls::Fstat(int fd, struct stat* info) {
    return ::fstat(fd, info);
}

int FileSystemCalls::Fstatfs(int fd, struct statfs* info) {
    return ::fstatfs(fd, info);
}

ssize_t FileSystemCalls::Pread(int fd, void* data, size_t size, off_t offset) {
    return ::pread(fd, data, size, offset);
}

ssize_t FileSystemCalls::Write(int fd, const void* data, size_t size) {
    return ::write(fd, data, size);
}

ssize_t FileSystemCalls::Pwrite(int fd, const void* data, size_t size, off_t offset) {
    return ::pwrite(fd, data, size, offset);
}

int FileSystemCalls::Ftruncate(int fd, off_t length) {
    return ::ftruncate(fd, length);
}

int FileSystemCalls::Fchmod(int fd, mode_t mode) {
    return ::fchmod(fd, mode);
}

int FileSystemCalls::Fchown(int fd, uid_t owner, gid_t group) {
    return ::fchown(fd, owner, group);
}

int FileSystemCalls::Fsync(int fd) {
    return ::fsync(fd);
}

int FileSystemCalls::Close(int fd) {
    return ::close(fd);
}

int FileSystemCalls::GetRandom(void* data, size_t size) {
    auto* bytes = static_cast<unsigned char*>(data);
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::getrandom(bytes + done, size - done, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Only the bytes still missing come from the device: with size 8, a call that got 3 and
        // then ENOSYS asks ReadUrandom for 5 at offset 3.
        if (got < 0 && errno == ENOSYS) {
            return ReadUrandom(bytes + done, size - done);
        }
        // A result of 0 counts as failure so the loop cannot spin forever.
        if (got <= 0) {
            return -1;
        }
        done += static_cast<size_t>(got);
    }
    return 0;
}

FileSystemCalls& SystemFileSystemCalls() {
    // Built on the first call; every caller shares this one object.
    static FileSystemCalls calls;
    return calls;
}
