// The application: decides at start-up whether the monitor can run at all, then runs the
// monitor dialog as its main window until the user closes it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "monitor/StartupErrors.h"
#include "platform/framework/DialogTemplate.h"
#include "platform/framework/Framework.h"

// Ports asked for at the monitor's base: every register the program can read, 0x00 (the
// register a board file without a pin key leaves selected) to 0x47. All of them lie inside
// the function's window, whatever its size.
inline constexpr uint32_t kMonitorWindowPorts = 0x48;

// Why the monitoring hardware could not be reached at start-up.
struct PortAccessRefusal {
    int error = 0;        // errno of the refusal; 0 when there was none
    std::string lockdown; // the kernel's lockdown mode when it refused, otherwise empty
    // The firmware's window overlaps ports no program may be given (error is EINVAL then).
    bool unsafeWindow = false;
    uint16_t windowBase = 0;
};

// The capabilities a capability-enabled binary needs: reading the monitor's configuration
// past its first 64 bytes, and the ports of its register window.
inline constexpr char kNeededCapabilities[] = "cap_sys_admin,cap_sys_rawio";

class CMonitorApp : public fw::CWinApp {
public:
    // `resources` are the templates, pictures and strings it registers at start-up: the
    // monitor's own, or the demo's.
    explicit CMonitorApp(const fw::ResourceTable& resources);

    // Hardware access is obtained before the framework starts (it needs privileges the
    // program gives up straight after); a refusal is recorded here and shown by InitInstance,
    // since a box needs the display the framework opens. An error of 0 clears it.
    void RefuseStartForPortAccess(PortAccessRefusal refusal) { m_portRefusal = std::move(refusal); }
    // The refusal recorded, for a start that reports it without a window.
    const PortAccessRefusal& PortRefusal() const { return m_portRefusal; }

    // Shows the monitor dialog, or the one box that says why it cannot run. Always FALSE:
    // the process ends when the dialog or the box is closed.
    fw::BOOL InitInstance() override;

private:
    void ShowStartupError(const char* text);

    const fw::ResourceTable* m_resources;
    PortAccessRefusal m_portRefusal;
};

// The refused-access box's text: the reason and the remedy, naming the executable so the
// capability command can be pasted as it stands; under kernel lockdown, that no remedy of the
// program's own exists.
std::string PortAccessErrorText(const PortAccessRefusal& refusal, const std::string& exePath);
