// /usr/bin/hwmonitor and /usr/bin/hwmonitor-demo: start the program in its own folder, or
// say why not, on standard error and, when there is a display, in a box.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/Launcher.h"
#include "print/CommandLine.h"
#include "programs/WindowModule.h"

namespace {

// The paths and names the build was installed with.
launcher::LaunchTarget Target() {
    launcher::LaunchTarget target;
    target.program = HWMON_LAUNCH_PROGRAM;
    target.folderName = HWMON_LAUNCH_FOLDER;
    target.seedDirectory = HWMON_SEED_DIR;
    target.seedFiles = {"default.dat"};
    if (HWMON_LAUNCH_DEMO) {
        target.seedFiles.push_back("hmhard.dat");
    }
    target.needsBoardFile = !HWMON_LAUNCH_DEMO;
    target.boardFileExample = HWMON_EXAMPLES_DIR "/hmhard.dat";
    target.group = HWMON_GROUP;
    target.needsMonitorFunction = !HWMON_LAUNCH_DEMO;
    return target;
}

// Where the PCI functions are listed; a test build points it at a folder of its own.
#ifndef HWMON_PCI_DEVICES
#define HWMON_PCI_DEVICES "/sys/bus/pci/devices"
#endif

// On a PC without the function the program could only blame the firmware for it.
bool MonitorFunctionMissing(const launcher::LaunchTarget& target) {
    return target.needsMonitorFunction &&
           launcher::FindMonitorFunction(HWMON_PCI_DEVICES) == launcher::MonitorFunction::kAbsent;
}

// Started from a menu there is no terminal to read standard error: the box is what the user
// sees, from the programs' window module (the launcher itself maps no toolkit, so that the
// print mode through it stays quick). The framework ends the process itself when the display
// cannot be opened, after the text already went to standard error.
int Explain(int argc, char** argv, const std::string& text, bool isError) {
    std::fprintf(stderr, "%s\n", text.c_str());
    // With options the program was asked for text, perhaps by a script or a service: no box,
    // and the print mode's status for a reading that could not be taken.
    if (argc > 1) {
        return kExitUnknown;
    }
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr && display[0] != '\0') {
        ShowMessageWindow(HWMON_WINDOW_MODULE, argc, argv, text, isError, HWMON_LAUNCH_FOLDER);
    }
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    const launcher::LaunchTarget target = Target();
    // The options are the program's; help, version and a wrong command line need no start.
    if (argc > 1) {
        const CommandLine line = ParseCommandLine(argc, argv);
        if (!line.error.empty()) {
            std::fputs(UsageErrorText(HWMON_LAUNCH_FOLDER, line.error).c_str(), stderr);
            return kExitUnknown;
        }
        if (!line.print) {
            const std::string text = line.help ? HelpText(HWMON_LAUNCH_FOLDER, HWMON_LAUNCH_DEMO)
                                               : VersionText(HWMON_LAUNCH_FOLDER);
            std::fputs(text.c_str(), stdout);
            return std::fflush(stdout) == 0 ? kExitOk : kExitUnknown;
        }
    }
    const std::string folder = launcher::WorkingFolder(std::getenv("XDG_CONFIG_HOME"),
                                                       std::getenv("HOME"), target.folderName);
    const launcher::LaunchDecision decision =
        launcher::PrepareLaunch(target, folder, launcher::ReadAccessFacts(target));
    if (!decision.message.empty()) {
        return Explain(argc, argv, decision.message, decision.isError);
    }
    if (MonitorFunctionMissing(target)) {
        return Explain(argc, argv, launcher::NoMonitorFunctionText(), true);
    }
    if (chdir(decision.folder.c_str()) != 0) {
        return Explain(argc, argv,
                       "Hardware Monitor Error!\nCan't enter " + decision.folder + ": " +
                           std::strerror(errno),
                       true);
    }
    // The program's name stays its own: its windows take their class from it.
    const std::string name = target.program.substr(target.program.rfind('/') + 1);
    std::vector<char*> programArgv(argv, argv + argc + 1);
    programArgv[0] = const_cast<char*>(name.c_str());
    execv(target.program.c_str(), programArgv.data());
    return Explain(argc, argv,
                   "Hardware Monitor Error!\nCan't start " + target.program + ": " +
                       std::strerror(errno),
                   true);
}
