// hwmonitor-demo: the monitor on a simulated board whose sensors drift slowly, for trying
// the program without the hardware or any privilege.
#include "platform/sim/DemoBoard.h"
#include "print/PrintMode.h"
#include "programs/WindowModule.h"

int main(int argc, char** argv) {
    static platform::sim::DemoBoard board;
    platform::SetPorts(&board);
    // Any option: the print mode, which never loads the window.
    if (argc > 1) {
        return RunPrintMode(ParseCommandLine(argc, argv), {"hwmonitor-demo", true, ""});
    }
    return RunWindow(argc, argv, {1, &board, 0, 0, 0, ""}, "hwmonitor-demo");
}
