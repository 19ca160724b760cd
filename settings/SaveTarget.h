// Where a save really goes when the settings file is a symbolic link: to the link's final
// target, so the link itself survives the save - but only through links that the kernel's
// protected-symlinks rule would follow, and never into the kernel's own files.
#pragma once

#include <string>
#include <sys/stat.h>

#include "settings/FileSystemCalls.h"

struct SaveTarget {
    int dirFd = -1;   // O_PATH descriptor of the folder holding `name`; the caller closes it
    std::string name; // the last component, to be replaced inside that folder
};

// Walks fileName one component at a time from directory descriptors (openat with O_PATH and
// O_NOFOLLOW for each step), so no link or folder of the chain can be swapped between its
// check and its use. Link text that is relative counts from the link's own folder. A missing
// final target is fine (the save creates it). False, with nothing opened for writing, on:
// - a link that may not be followed (MayFollowLink), EACCES;
// - a folder, or an existing target, on one of the kernel's pseudo file systems, EPERM;
// - a loop or a chain longer than the kernel follows, ELOOP; any other lookup error.
bool ResolveSaveTarget(const char* fileName, FileSystemCalls& calls, SaveTarget* target);

// The kernel's fs.protected_symlinks rule, made stricter: a link is followed when it belongs
// to the effective user `euid` or to root; another's link only when the process is not root
// and nobody but the folder's owner can write the folder that holds it.
bool MayFollowLink(const struct stat& link, const struct stat& folder, uid_t euid);

// True for the file systems whose files are the kernel's controls: proc, sysfs, debugfs,
// tracefs, configfs, securityfs, cgroup and cgroup2, bpf, efivarfs and pstore.
bool IsPseudoFileSystem(unsigned long magic);
