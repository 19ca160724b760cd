// The window module's entries: the programs' application object and the framework, on the
// board the program hands over; and the launchers' one box.
#include <cstdint>

#include "platform/framework/Framework.h"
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

namespace {

class CLauncherApp : public fw::CWinApp {
public:
    CLauncherApp(const char* text, bool isError) : m_text(text), m_isError(isError) {}

    fw::BOOL InitInstance() override {
        fw::RegisterResources(MonitorResources()); // the box carries the program's icon
        const fw::UINT icon = m_isError ? fw::MB_ICONERROR : fw::MB_ICONEXCLAMATION;
        fw::AfxMessageBox(nullptr, m_text, "Hardware Monitor",
                          fw::MB_OK | icon | fw::MB_SETFOREGROUND);
        return fw::FALSE;
    }

private:
    const char* m_text;
    bool m_isError;
};

} // namespace

extern "C" __attribute__((visibility("default"))) int
hwmonitor_window_message(int argc, char** argv, const char* text, int isError) {
    CLauncherApp app(text, isError != 0);
    return fw::AfxWinMain(argc, argv);
}
