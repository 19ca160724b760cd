/*
 * Gives each fuzz process one private temporary directory, makes it the working directory, writes
 * input files into it and counts what it holds. EnterScratchDirectory has to run before
 * WriteWholeFile or CountDirectoryEntries, because both use plain names relative to the current
 * directory. Any setup failure aborts the process, printing the failing call and its errno.
 */
#include "FuzzSupport.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace fuzz {
namespace {

// Empty until the directory exists. A non-empty path both stops later calls from creating another
// directory and tells RemoveScratch there is something to delete.
std::string g_scratch;

// Only the files the targets write live there, so a flat removal is enough.
void RemoveScratch() {
    if (g_scratch.empty()) {
        return;
    }
    if (DIR* dir = ::opendir(g_scratch.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
                ::unlink((g_scratch + "/" + entry->d_name).c_str());
            }
        }
        ::closedir(dir);
    }
    ::rmdir(g_scratch.c_str());
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz setup failed: %s: %s\n", what, std::strerror(errno));
    std::abort();
}

} // namespace

void EnterScratchDirectory() {
    if (!g_scratch.empty()) {
        return;
    }
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/hwmon-fuzz-XXXXXX";
    // mkdtemp fills in the trailing XXXXXX in place, so pattern holds the created path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        Fail("mkdtemp");
    }
    g_scratch = pattern;
    if (::chdir(g_scratch.c_str()) != 0) {
        Fail("chdir");
    }
    // Registered once only, because a later call returns early while g_scratch is set.
    std::atexit(RemoveScratch);
}

void WriteWholeFile(const char* name, const uint8_t* data, size_t size) {
    int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Fail("open");
    }
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        // A write interrupted by a signal is retried. A write of zero bytes is treated as a
        // failure, which ends the loop.
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            Fail("write");
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    if (::close(fd) != 0) {
        Fail("close");
    }
}

size_t CountDirectoryEntries() {
    size_t count = 0;
    if (DIR* dir = ::opendir(".")) {
        while (dirent* entry = ::readdir(dir)) {
            count += std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0;
        }
        ::closedir(dir);
    }
    return count;
}

} // namespace fuzz
