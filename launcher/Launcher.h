// The installed programs' way in: /usr/bin/hwmonitor and /usr/bin/hwmonitor-demo are
// launchers that everybody may run. Each gives its program a working folder of its own under
// the user's configuration folder, seeds it, checks that the user may run the program and
// either starts it there or says what the user has to do first.
#pragma once

#include <string>
#include <vector>

namespace launcher {

// What one launcher starts and how it prepares the folder.
struct LaunchTarget {
    std::string program;                // absolute path of the program to start
    std::string folderName;             // the working folder's name in the configuration folder
    std::string seedDirectory;          // where the seed files are installed
    std::vector<std::string> seedFiles; // copied into a new folder, never over a file
    bool needsBoardFile = false;        // the real program cannot start without hmhard.dat
    std::string boardFileExample;       // the commented example to start from
    std::string group;                  // the group that may run the program
    bool needsMonitorFunction = false;  // the real program reads the PCI function 1106:3057
};

// ${XDG_CONFIG_HOME:-$HOME/.config}/<folderName>; a relative XDG_CONFIG_HOME is ignored, as
// the base directory rules ask. Empty when neither gives an absolute folder.
std::string WorkingFolder(const char* xdgConfigHome, const char* home,
                          const std::string& folderName);

// Makes `folder` and any missing parent, each new one readable only by the user. Existing
// folders are left as they are. False with the reason in `error`, which names the fix; also
// when `folder` then fails FolderIsTheUsersAlone.
bool MakeFolder(const std::string& folder, std::string* error);

// True when `folder` (not followed if a link) is a folder that the user owns and nobody else
// may write: anything else could hold links the program would save through.
bool FolderIsTheUsersAlone(const std::string& folder, std::string* error);

// Copies `source` to `destination` unless something (a file, a link) already has that name.
bool SeedFile(const std::string& source, const std::string& destination, std::string* error);

// Why the user may not run the program, as far as the launcher can tell.
enum class AccessProblem {
    kNone,
    kMissing,       // the program is not installed
    kNoGroup,       // the group does not exist: the installation is damaged
    kNotInGroup,    // the user is not a member of the group
    kNotYetInGroup, // a member in the group database, but not in this login session
    kOther,         // refused for another reason (errno given)
};

// `accessError` is errno of access(program, X_OK), 0 when it succeeded.
AccessProblem JudgeAccess(int accessError, bool groupExists, bool memberInDatabase,
                          bool memberInSession);

// The text of the box (and of the line on standard error) for a problem other than kNone.
// `userName` is named in the command an administrator types to add the user to the group.
std::string AccessProblemText(AccessProblem problem, int accessError, const LaunchTarget& target,
                              const std::string& userName);

// The text shown instead of starting the real program when the folder has no hmhard.dat.
std::string BoardFileMissingText(const std::string& folder, const LaunchTarget& target);

// The outcome of preparing a start: an empty message means start target.program in folder.
struct LaunchDecision {
    std::string folder;
    std::string message;
    bool isError = true; // error icon; otherwise the box only explains a step to take
};

// What the real system tells the launcher about the user and the program.
struct AccessFacts {
    int accessError = 0;
    bool groupExists = false;
    bool memberInDatabase = false;
    bool memberInSession = false;
    std::string userName; // the user's login name; empty when the password database has none
};
AccessFacts ReadAccessFacts(const LaunchTarget& target);

// Makes and seeds the folder, then judges access (`facts`) and the board file.
LaunchDecision PrepareLaunch(const LaunchTarget& target, const std::string& folder,
                             const AccessFacts& facts);

// What anyone may read of the PCI functions in `devicesFolder` (/sys/bus/pci/devices): their
// vendor and device files.
enum class MonitorFunction {
    kPresent,
    kAbsent,
    kUnknown, // the folder cannot be listed: the program itself has to find out
};
MonitorFunction FindMonitorFunction(const std::string& devicesFolder);

// Said instead of starting the real program on a PC without the function.
std::string NoMonitorFunctionText();

} // namespace launcher
