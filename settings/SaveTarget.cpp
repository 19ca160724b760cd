#include "settings/SaveTarget.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <deque>
#include <fcntl.h>
#include <sys/statfs.h>
#include <unistd.h>
#include <utility>

namespace {

// The kernel gives up after as many links in one lookup; a chain this long is a loop.
constexpr int kMaxLinks = 40;
// One step of the walk: never through a link, and the descriptor serves only as a place.
constexpr int kStepFlags = O_PATH | O_NOFOLLOW | O_CLOEXEC;

// The kernel's own file systems (linux/magic.h; configfs has no public name there).
constexpr unsigned long kPseudoFileSystems[] = {
    0x9fa0,     // proc
    0x62656572, // sysfs
    0x64626720, // debugfs
    0x74726163, // tracefs
    0x62656570, // configfs
    0x73636673, // securityfs
    0x27e0eb,   // cgroup
    0x63677270, // cgroup2
    0xcafe4a11, // bpf
    0xde5e81e4, // efivarfs
    0x6165676c, // pstore
};

// The components of `path` in order; a trailing slash leaves a final "." (a folder is meant,
// which never takes a save).
std::deque<std::string> Components(const std::string& path) {
    std::deque<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = std::min(path.find('/', start), path.size());
        if (slash > start) {
            parts.emplace_back(path, start, slash - start);
        }
        start = slash + 1;
    }
    if (!path.empty() && path.back() == '/') {
        parts.emplace_back(".");
    }
    return parts;
}

// Owns the descriptor of the folder the walk stands in.
class Walk {
public:
    explicit Walk(FileSystemCalls& calls) : calls_(calls) {}
    ~Walk() { Reset(-1); }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

    int Folder() const { return fd_; }
    void Reset(int fd) {
        if (fd_ >= 0) {
            calls_.Close(fd_);
        }
        fd_ = fd;
    }
    int Release() { return std::exchange(fd_, -1); }
    bool Start(bool absolute) {
        Reset(calls_.OpenAt(AT_FDCWD, absolute ? "/" : ".", kStepFlags | O_DIRECTORY, 0));
        return fd_ >= 0;
    }

private:
    FileSystemCalls& calls_;
    int fd_ = -1;
};

bool OnPseudoFileSystem(int fd, FileSystemCalls& calls) {
    struct statfs info {};
    if (calls.Fstatfs(fd, &info) != 0) {
        return true; // not known to be safe
    }
    if (IsPseudoFileSystem(static_cast<unsigned long>(info.f_type))) {
        errno = EPERM;
        return true;
    }
    return false;
}

// Reads the link that `linkFd` was opened on, if `folder` lets it be followed.
bool FollowableLinkText(int folder, int linkFd, const struct stat& link, FileSystemCalls& calls,
                        std::string* text) {
    struct stat holder {};
    if (calls.Fstat(folder, &holder) != 0) {
        return false;
    }
    if (!MayFollowLink(link, holder, ::geteuid())) {
        errno = EACCES;
        return false;
    }
    char buffer[PATH_MAX];
    const ssize_t length = calls.ReadlinkAt(linkFd, "", buffer, sizeof buffer);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer) {
        return false;
    }
    text->assign(buffer, static_cast<size_t>(length));
    return true;
}

} // namespace

bool MayFollowLink(const struct stat& link, const struct stat& folder, uid_t euid) {
    if (link.st_uid == euid || link.st_uid == 0) {
        return true;
    }
    return euid != 0 && (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool IsPseudoFileSystem(unsigned long magic) {
    return std::find(std::begin(kPseudoFileSystems), std::end(kPseudoFileSystems), magic) !=
           std::end(kPseudoFileSystems);
}

bool ResolveSaveTarget(const char* fileName, FileSystemCalls& calls, SaveTarget* target) {
    const std::string path = fileName;
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    Walk walk(calls);
    if (!walk.Start(path[0] == '/')) {
        return false;
    }
    std::deque<std::string> rest = Components(path);
    int links = 0;
    while (!rest.empty()) {
        const std::string part = std::move(rest.front());
        rest.pop_front();
        const bool last = rest.empty();
        if (last && (part == "." || part == "..")) {
            errno = EISDIR; // a folder never takes a save
            return false;
        }
        if (part == ".") {
            continue;
        }
        const int fd = calls.OpenAt(walk.Folder(), part.c_str(), kStepFlags, 0);
        if (fd < 0) {
            if (errno != ENOENT || !last) {
                return false;
            }
            target->name = part; // created by the save
            break;
        }
        struct stat info {};
        std::string linkText;
        bool ok = calls.Fstat(fd, &info) == 0;
        if (ok && S_ISLNK(info.st_mode)) {
            if (++links > kMaxLinks) {
                errno = ELOOP;
                ok = false;
            }
            ok = ok && FollowableLinkText(walk.Folder(), fd, info, calls, &linkText);
            calls.Close(fd);
            if (!ok || (linkText[0] == '/' && !walk.Start(true))) {
                return false;
            }
            std::deque<std::string> parts = Components(linkText);
            rest.insert(rest.begin(), parts.begin(), parts.end());
            continue;
        }
        if (ok && last) {
            // Judged on the target itself: a file of another file system may be bound there.
            ok = !OnPseudoFileSystem(fd, calls);
            calls.Close(fd);
            if (!ok) {
                return false;
            }
            target->name = part;
            break;
        }
        if (!ok || !S_ISDIR(info.st_mode)) {
            if (ok) {
                errno = ENOTDIR;
            }
            calls.Close(fd);
            return false;
        }
        walk.Reset(fd);
    }
    if (OnPseudoFileSystem(walk.Folder(), calls)) {
        return false;
    }
    target->dirFd = walk.Release();
    return true;
}
