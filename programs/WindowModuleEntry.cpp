// The window module's entry: the application object and the framework, on the board the
// program hands over.
#include <cstdint>

#include "programs/WindowModule.h"
#include "ui/MonitorApp.h"
#include "ui/res/Resources.h"

extern "C" __attribute__((visibility("default"))) int
hwmonitor_window_main(int argc, char** argv, const WindowStart* start) {
    static CMonitorApp app(start->demo != 0 ? DemoResources() : MonitorResources());
    platform::SetPorts(start->ports);
    if (start->refusalError != 0) {
        app.RefuseStartForPortAccess({start->refusalError, start->lockdown,
                                      start->unsafeWindow != 0,
                                      static_cast<uint16_t>(start->windowBase)});
    }
    return fw::AfxWinMain(argc, argv);
}
