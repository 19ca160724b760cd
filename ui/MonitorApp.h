// The application: decides at start-up whether the monitor can run at all, then runs the
// monitor dialog as its main window until the user closes it.
#pragma once

#include <string>
#include <utility>

#include "monitor/StartupErrors.h"
#include "platform/framework/DialogTemplate.h"
#include "platform/framework/Framework.h"

class CMonitorApp : public fw::CWinApp {
public:
    // `resources` are the templates, pictures and strings it registers at start-up: the
    // monitor's own, or the demo's.
    explicit CMonitorApp(const fw::ResourceTable& resources);

    // Hardware access is obtained before the framework starts (it needs privileges the
    // program gives up straight after); a refusal is recorded here and shown by InitInstance,
    // since a box needs the display the framework opens. An error of 0 clears it.
    void RefuseStartForPortAccess(PortAccessRefusal refusal) { m_portRefusal = std::move(refusal); }

    // Shows the monitor dialog, or the one box that says why it cannot run. Always FALSE:
    // the process ends when the dialog or the box is closed.
    fw::BOOL InitInstance() override;

private:
    void ShowStartupError(const char* text);

    const fw::ResourceTable* m_resources;
    PortAccessRefusal m_portRefusal;
};
