// File system calls that fail one chosen step of a save, or deliver writes piecemeal, so
// tests can check what the writer leaves behind.
#pragma once

#include <string>
#include <vector>

#include "settings/FileSystemCalls.h"

enum class SaveStep { DirectoryOpen, TempOpen, FirstWrite, LaterWrite, Fsync, Close, Rename };

class FailingCalls : public FileSystemCalls {
public:
    explicit FailingCalls(SaveStep step) : step_(step) {}

    int OpenAt(int dirFd, const char* name, int flags, mode_t mode) override;
    ssize_t Write(int fd, const void* data, size_t size) override;
    int Fsync(int fd) override;
    int Close(int fd) override;
    int RenameAt(int dirFd, const char* from, const char* to) override;

private:
    SaveStep step_;
    int tempFd_ = -1;
    int writes_ = 0;
};

// Accepts at most a few bytes per write and is interrupted once, as a slow or signalled
// write may be.
class TricklingCalls : public FileSystemCalls {
public:
    ssize_t Write(int fd, const void* data, size_t size) override;

private:
    bool interrupted_ = false;
};

// A write that reports no progress (and no error) must not spin forever.
class StalledWriteCalls : public FileSystemCalls {
public:
    ssize_t Write(int, const void*, size_t) override { return 0; }
};

// Passes every call through and records what a save asked for.
class RecordingCalls : public FileSystemCalls {
public:
    struct OpenCall {
        std::string name;
        int flags;
        mode_t mode;
    };
    std::vector<OpenCall> opens;
    int chmods = 0;
    // "renameat", "fsync file" and "fsync directory", in order.
    std::vector<std::string> events;

    int OpenAt(int dirFd, const char* name, int flags, mode_t mode) override;
    int Fchmod(int fd, mode_t mode) override;
    int Fsync(int fd) override;
    int RenameAt(int dirFd, const char* from, const char* to) override;
};

// A folder that refuses new files, as a read-only one does, with one step of the rewrite in
// place failing.
enum class InPlaceStep { None, Open, Read, Ftruncate, Write, Fsync, Close };

class ReadOnlyFolderCalls : public FileSystemCalls {
public:
    explicit ReadOnlyFolderCalls(InPlaceStep step) : step_(step) {}

    int OpenAt(int dirFd, const char* name, int flags, mode_t mode) override;
    ssize_t Pread(int fd, void* data, size_t size, off_t offset) override;
    int Ftruncate(int fd, off_t length) override;
    ssize_t Pwrite(int fd, const void* data, size_t size, off_t offset) override;
    int Fsync(int fd) override;
    int Close(int fd) override;

private:
    // Only the first of each: the restoring that follows a failure must go through.
    bool FailOnce(InPlaceStep step);

    InPlaceStep step_;
    int fd_ = -1;
};
