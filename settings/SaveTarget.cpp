#include "settings/SaveTarget.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>

namespace {

// The kernel gives up after as many links in one lookup; a chain this long is a loop.
constexpr int kMaxLinks = 40;

std::string DirectoryPart(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

bool ResolveSaveTarget(const char* fileName, FileSystemCalls& calls, SaveTarget* target) {
    std::string path = fileName;
    for (int links = 0;; ++links) {
        struct stat info {};
        if (calls.Lstat(path.c_str(), &info) != 0) {
            if (errno != ENOENT) {
                return false;
            }
            break;
        }
        if (!S_ISLNK(info.st_mode)) {
            break;
        }
        if (links == kMaxLinks) {
            errno = ELOOP;
            return false;
        }
        char text[PATH_MAX];
        const ssize_t length = calls.Readlink(path.c_str(), text, sizeof text);
        if (length <= 0 || static_cast<size_t>(length) >= sizeof text) {
            return false;
        }
        // Joined as text, never tidied: "dir/../x" must mean what the kernel makes of it
        // when "dir" is itself a link.
        const std::string linkText(text, static_cast<size_t>(length));
        path = linkText[0] == '/' ? linkText : DirectoryPart(path) + linkText;
    }
    const std::string directory = DirectoryPart(path);
    target->name = path.substr(directory.size());
    target->directory = directory.empty() ? "." : directory;
    return !target->name.empty() && target->name != "." && target->name != "..";
}
