// Where a save really goes when the settings file is a symbolic link: to the link's final
// target, so the link itself survives the save.
#pragma once

#include <string>

#include "settings/FileSystemCalls.h"

struct SaveTarget {
    std::string directory; // "." when the final name has no directory part
    std::string name;      // the last component, to be replaced inside `directory`
};

// Follows fileName through any chain of links; link text that is relative counts from the
// link's own directory. A missing final target is fine (the save creates it). False on a
// loop, a chain longer than the kernel follows, or any other lookup error.
bool ResolveSaveTarget(const char* fileName, FileSystemCalls& calls, SaveTarget* target);
