/*
 * Prepares a launch in a fixed order. WorkingFolder picks the settings folder from the
 * environment. PrepareLaunch then makes it with MakeFolder, checks it with FolderIsTheUsersAlone
 * and seeds it with SeedFile. It judges the AccessFacts gathered by ReadAccessFacts through
 * JudgeAccess and AccessProblemText, and finally looks for the board file. A non-empty message in
 * the LaunchDecision stops the start, so a folder problem is reported before an access problem and
 * access before the board file. FindMonitorFunction is a separate check that scans the PCI device
 * folder for the monitoring function.
 */
#include "launcher/Launcher.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace launcher {
namespace {

std::string Reason(int error) {
    return std::strerror(error);
}

// Loops because write may take only part of the buffer. A call interrupted by a signal (EINTR) is
// retried; any other failure returns false with errno left as that write set it.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// A sysfs number file such as "0x1106\n"; -1 when it cannot be read.
long ReadHexFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    // Zero-filled and read with one byte to spare, so the text always ends in a NUL that strtol
    // stops at.
    char text[32] = {};
    const ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    if (got <= 0) {
        return -1;
    }
    char* end = nullptr;
    const long value = std::strtol(text, &end, 16);
    // The value counts only when at least one digit was parsed and nothing but a newline or the
    // end follows. For example "0x1106\n" gives 0x1106, while "12zz" gives -1.
    return end != text && (*end == '\n' || *end == '\0') ? value : -1;
}

bool Exists(const std::string& path) {
    struct stat info;
    // Uses lstat, so a dangling link still counts as existing; SeedFile relies on this to leave
    // whatever the user put at that name.
    return lstat(path.c_str(), &info) == 0;
}

} // namespace

// Only absolute values count, and an unset or relative variable falls through. For example,
// XDG_CONFIG_HOME="cfg", HOME="/home/u" and folderName "m" give "/home/u/.config/m".
std::string WorkingFolder(const char* xdgConfigHome, const char* home,
                          const std::string& folderName) {
    if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') {
        return std::string(xdgConfigHome) + "/" + folderName;
    }
    if (home != nullptr && home[0] == '/') {
        return std::string(home) + "/.config/" + folderName;
    }
    return "";
}

bool MakeFolder(const std::string& folder, std::string* error) {
    // Makes every prefix that ends before a slash, starting after the leading one, then the whole
    // path. For "/a/b/c" it makes "/a", "/a/b" and "/a/b/c". The last pass runs when find returns
    // npos, because substr(0, npos) is the whole string. EEXIST is not an error, so existing
    // folders are left as they are.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            *error = "Can't make the folder " + part + ": " + Reason(errno);
            return false;
        }
        if (slash == std::string::npos) {
            break;
        }
    }
    // Runs even for a folder just made, because success or EEXIST from mkdir says nothing about
    // who owns what now stands at that name.
    return FolderIsTheUsersAlone(folder, error);
}

bool FolderIsTheUsersAlone(const std::string& folder, std::string* error) {
    // Judged without following a link: the program would save through whatever it names.
    struct stat info;
    const std::string moveAway =
        ": move it away (mv " + folder + " " + folder + ".old), then start again.";
    // The tests run in order and the first failure wins. A link is reported as a link even if it
    // points to a good folder, and ownership is tested before the group and other write bits.
    if (lstat(folder.c_str(), &info) != 0) {
        *error = "Can't use the folder " + folder + ": " + Reason(errno);
    } else if (S_ISLNK(info.st_mode)) {
        *error = folder + " is a link, not a folder of your own" + moveAway;
    } else if (!S_ISDIR(info.st_mode)) {
        *error = folder + " is not a folder" + moveAway;
    } else if (info.st_uid != geteuid()) {
        *error = folder + " belongs to another user" + moveAway;
    } else if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        *error = folder + " can be changed by other users: make it yours alone (chmod go-w " +
                 folder + "), then start again.";
    } else {
        return true;
    }
    return false;
}

bool SeedFile(const std::string& source, const std::string& destination, std::string* error) {
    // Tested before the source is opened, so an existing destination is kept even when the source
    // cannot be read.
    if (Exists(destination)) {
        return true; // the user's own file, or whatever they put there, stays
    }
    const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        *error = "Can't read " + source + ": " + Reason(errno);
        return false;
    }
    // O_EXCL: never through a link, never over a file that appeared meanwhile.
    const int out = open(destination.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        const int openError = errno;
        close(in);
        // Another process created the name between the Exists check and this open; that file is
        // kept like any other existing one.
        if (openError == EEXIST) {
            return true;
        }
        *error = "Can't write " + destination + ": " + Reason(openError);
        return false;
    }
    char buffer[4096];
    bool ok = true;
    for (;;) {
        const ssize_t got = read(in, buffer, sizeof buffer);
        // An interrupted read is retried. Otherwise 0 means end of file and success, and a
        // negative count ends the copy as a failure.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        if (!WriteAll(out, buffer, static_cast<size_t>(got))) {
            ok = false;
            break;
        }
    }
    // Saved before the close calls can overwrite errno, so the message can report the read or
    // write failure.
    const int copyError = errno;
    close(in);
    if (close(out) != 0) {
        ok = false;
    }
    if (!ok) {
        unlink(destination.c_str()); // a half copy would pass for the user's file next time
        *error = "Can't copy " + source + " to " + destination + ": " + Reason(copyError);
    }
    return ok;
}

AccessProblem JudgeAccess(int accessError, bool groupExists, bool memberInDatabase,
                          bool memberInSession) {
    // The order decides between causes. A missing program (ENOENT), or any error other than
    // EACCES, is reported as such before group membership is looked at.
    if (accessError == 0) {
        return AccessProblem::kNone;
    }
    if (accessError == ENOENT) {
        return AccessProblem::kMissing;
    }
    if (accessError != EACCES) {
        return AccessProblem::kOther;
    }
    if (!groupExists) {
        return AccessProblem::kNoGroup;
    }
    // Listed in the group database but not among this session's groups means the user was added
    // after logging in, so logging in again is the fix.
    if (memberInDatabase && !memberInSession) {
        return AccessProblem::kNotYetInGroup;
    }
    // Refused although the session already has the group: membership is not the cause, so the
    // generic kOther text with the errno follows.
    return memberInSession ? AccessProblem::kOther : AccessProblem::kNotInGroup;
}

std::string AccessProblemText(AccessProblem problem, int accessError, const LaunchTarget& target,
                              const std::string& userName) {
    // Typed by an administrator in their own shell, where $USER would add the administrator.
    const std::string remedy =
        "sudo adduser " + (userName.empty() ? std::string("$USER") : userName) + " " + target.group;
    switch (problem) {
    case AccessProblem::kNone:
        return "";
    case AccessProblem::kMissing:
        return "Hardware Monitor Error!\nThe program " + target.program +
               " is missing.\nReinstall the package: sudo apt-get install --reinstall hwmonitor";
    case AccessProblem::kNoGroup:
        return "Hardware Monitor Error!\nThe group '" + target.group +
               "' that may run the monitor does not exist.\n"
               "Reinstall the package: sudo apt-get install --reinstall hwmonitor";
    case AccessProblem::kNotInGroup:
        return "Hardware Monitor Error!\nOnly members of the group '" + target.group +
               "' may read the sensors,\nand you are not one of them. "
               "An administrator adds you with\n\n    " +
               remedy +
               "\n\nthen log out and in again.\n"
               "hwmonitor-demo shows the monitor on a simulated board meanwhile.";
    case AccessProblem::kNotYetInGroup:
        return "Hardware Monitor Error!\nYou are in the group '" + target.group +
               "' now, but this login began\nbefore you were added (" + remedy +
               ").\nLog out and in again, then start Hardware Monitor.";
    // kOther leaves the switch and reaches the shared text at the end, which also serves any value
    // not listed.
    case AccessProblem::kOther:
        break;
    }
    return "Hardware Monitor Error!\nCan't run " + target.program + ": " + Reason(accessError) +
           ".\nMembers of the group '" + target.group + "' may run it (" + remedy +
           ",\nthen log out and in again).";
}

// Names folder/hmhard.dat, the same path PrepareLaunch tests, and puts target.boardFileExample
// both in the text and in a cp command the user can paste.
std::string BoardFileMissingText(const std::string& folder, const LaunchTarget& target) {
    return "Hardware Monitor needs to know how your board wires its sensors.\n"
           "Put that description into the file\n\n    " +
           folder + "/hmhard.dat\n\nStart from the commented example\n\n    " +
           target.boardFileExample +
           "\n\nand correct it from your board's documentation, for example:\n\n    cp " +
           target.boardFileExample + " " + folder + "/\n\nThen start Hardware Monitor again.";
}

AccessFacts ReadAccessFacts(const LaunchTarget& target) {
    AccessFacts facts;
    // errno is taken right after access fails, before any other call can change it; 0 means the
    // real user may execute the program.
    facts.accessError = access(target.program.c_str(), X_OK) == 0 ? 0 : errno;
    const struct group* group = getgrnam(target.group.c_str());
    // Without the group nothing more is looked up. Both membership flags stay false and userName
    // stays empty, and JudgeAccess turns an EACCES refusal into kNoGroup.
    if (group == nullptr) {
        return facts;
    }
    facts.groupExists = true;
    const gid_t gid = group->gr_gid;
    const struct passwd* user = getpwuid(getuid());
    if (user != nullptr) {
        facts.userName = user->pw_name;
        // Database membership counts both the primary group of the password entry and a listing
        // among the group's members.
        facts.memberInDatabase = user->pw_gid == gid;
        for (char** member = group->gr_mem; *member != nullptr; ++member) {
            facts.memberInDatabase |= std::strcmp(*member, user->pw_name) == 0;
        }
    }
    // The groups this process runs with are the ones the session got at login.
    std::vector<gid_t> groups(static_cast<size_t>(std::max(0, getgroups(0, nullptr))));
    // The first call only sizes the vector, with a failure (-1) clamped to zero. The second call's
    // count then trims the vector, also to zero if that call fails.
    const int count = getgroups(static_cast<int>(groups.size()), groups.data());
    groups.resize(static_cast<size_t>(std::max(0, count)));
    // The real primary group is tested on its own, since the supplementary list that getgroups
    // returns need not contain it.
    facts.memberInSession =
        getgid() == gid || std::find(groups.begin(), groups.end(), gid) != groups.end();
    return facts;
}

LaunchDecision PrepareLaunch(const LaunchTarget& target, const std::string& folder,
                             const AccessFacts& facts) {
    LaunchDecision decision;
    decision.folder = folder;
    // WorkingFolder returns empty when neither variable was absolute; nothing is made in that
    // case.
    if (folder.empty()) {
        decision.message = "Hardware Monitor Error!\nNeither XDG_CONFIG_HOME nor HOME names a "
                           "folder to keep the settings in.";
        return decision;
    }
    std::string error;
    if (!MakeFolder(folder, &error)) {
        decision.message = "Hardware Monitor Error!\n" + error;
        return decision;
    }
    // Seeding stops at the first file that fails; files already copied stay in place.
    for (const std::string& name : target.seedFiles) {
        if (!SeedFile(target.seedDirectory + "/" + name, folder + "/" + name, &error)) {
            decision.message = "Hardware Monitor Error!\n" + error;
            return decision;
        }
    }
    // Reached only once the folder is made, checked and seeded, so a folder problem is what the
    // user hears first.
    const AccessProblem problem = JudgeAccess(facts.accessError, facts.groupExists,
                                              facts.memberInDatabase, facts.memberInSession);
    if (problem != AccessProblem::kNone) {
        decision.message = AccessProblemText(problem, facts.accessError, target, facts.userName);
        return decision;
    }
    // Reached only when access is fine. The board notice sets isError false, so the box explains a
    // step instead of showing an error, but its non-empty message still keeps the program from
    // starting.
    if (target.needsBoardFile && !Exists(folder + "/hmhard.dat")) {
        decision.message = BoardFileMissingText(folder, target);
        decision.isError = false;
    }
    return decision;
}

// Returns kUnknown only when the folder itself cannot be opened; an entry whose files cannot be
// read simply does not match.
MonitorFunction FindMonitorFunction(const std::string& devicesFolder) {
    DIR* folder = opendir(devicesFolder.c_str());
    if (folder == nullptr) {
        return MonitorFunction::kUnknown;
    }
    MonitorFunction found = MonitorFunction::kAbsent;
    while (const struct dirent* entry = readdir(folder)) {
        // Skips names that start with a dot, such as . and ..; the scan stops at the first
        // function whose vendor and device read as 1106 and 3057.
        if (entry->d_name[0] == '.') {
            continue;
        }
        const std::string function = devicesFolder + "/" + entry->d_name;
        if (ReadHexFile(function + "/vendor") == 0x1106 &&
            ReadHexFile(function + "/device") == 0x3057) {
            found = MonitorFunction::kPresent;
            break;
        }
    }
    closedir(folder);
    return found;
}

std::string NoMonitorFunctionText() {
    return "Hardware Monitor Error!\n"
           "There is no hardware-monitoring function 1106:3057 on this PC,\n"
           "so Hardware Monitor has no sensors to read here.\n"
           "hwmonitor-demo shows the program on a simulated board.";
}

} // namespace launcher
