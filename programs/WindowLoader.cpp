#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "print/PrintMode.h"
#include "programs/WindowModule.h"

namespace {

// The module runs with whatever the privileged start kept (the monitor's ports and its
// configuration file), so it must be as much the administrator's as the program is: a copy of
// the program linked into a folder of someone else's must not load that someone's module.
const char* UntrustedReason(const struct stat& module, const struct stat& program) {
    if (!S_ISREG(module.st_mode)) {
        return "not a regular file";
    }
    if (module.st_uid != program.st_uid) {
        return "its owner is not the program's";
    }
    if ((module.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return "others than its owner may write to it";
    }
    return nullptr;
}

void Refuse(const char* program, const std::string& path, const char* reason) {
    std::fprintf(stderr, "%s: can't load the window from %s: %s\n", program, path.c_str(), reason);
}

// The module at `path`, or nullptr after a line on standard error.
void* LoadTrustedModule(const std::string& path, const char* program) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat moduleStat {};
    struct stat programStat {};
    if (fd < 0 || fstat(fd, &moduleStat) != 0 ||
        stat(OwnExecutablePath().c_str(), &programStat) != 0) {
        const int error = errno;
        if (fd >= 0) {
            close(fd);
        }
        Refuse(program, path, std::strerror(error));
        return nullptr;
    }
    if (const char* reason = UntrustedReason(moduleStat, programStat)) {
        close(fd);
        Refuse(program, path, reason);
        return nullptr;
    }
    // Through the descriptor: the file loaded is the file just checked.
    const std::string opened = "/proc/self/fd/" + std::to_string(fd);
    void* module = dlopen(opened.c_str(), RTLD_NOW | RTLD_LOCAL);
    close(fd);
    if (module == nullptr) {
        Refuse(program, path, dlerror());
    }
    return module;
}

// The module's entry `name`, of the type `Function`, or nullptr after a line on stderr.
template <typename Function>
Function* Entry(void* module, const char* name, const std::string& path, const char* program) {
    void* entry = module != nullptr ? dlsym(module, name) : nullptr;
    if (module != nullptr && entry == nullptr) {
        Refuse(program, path, dlerror());
    }
    return reinterpret_cast<Function*>(entry);
}

} // namespace

int RunWindow(int argc, char** argv, const WindowStart& start, const char* program) {
    const std::string self = OwnExecutablePath();
    const std::string path = self.substr(0, self.rfind('/') + 1) + kWindowModuleFile;
    auto* entry = Entry<decltype(hwmonitor_window_main)>(LoadTrustedModule(path, program),
                                                         kWindowEntryName, path, program);
    return entry != nullptr ? entry(argc, argv, &start) : 1;
}

int ShowMessageWindow(const char* modulePath, int argc, char** argv, const std::string& text,
                      bool isError, const char* program) {
    auto* entry = Entry<decltype(hwmonitor_window_message)>(LoadTrustedModule(modulePath, program),
                                                            kMessageEntryName, modulePath, program);
    return entry != nullptr ? entry(argc, argv, text.c_str(), isError ? 1 : 0) : 1;
}
