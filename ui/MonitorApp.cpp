#include "ui/MonitorApp.h"

#include "hw/SensorChip.h"
#include "ui/MonitorDlg.h"
#include "ui/res/Resources.h"

namespace {

constexpr fw::UINT kStartupErrorFlags = fw::MB_OK | fw::MB_ICONERROR | fw::MB_SETFOREGROUND;

} // namespace

CMonitorApp::CMonitorApp(const fw::ResourceTable& resources)
    : fw::CWinApp(nullptr), m_resources(&resources) {}

fw::BOOL CMonitorApp::InitInstance() {
    // Before any dialog exists: the monitor dialog loads its icon when it is constructed.
    fw::RegisterResources(*m_resources);

    if (m_portRefusal.error != 0) {
        ShowStartupError(PortAccessErrorText(m_portRefusal, m_exePath).c_str());
        return fw::FALSE;
    }

    Enable3dControlsStatic();
    CMonitorDlg dlg;
    CSensorChip chip;
    const int result = chip.LoadBoardConfig();
    if (result == 0) {
        m_pMainWnd = &dlg;
        dlg.DoModal();
        m_pMainWnd = nullptr; // the dialog is about to go
    } else {
        ShowStartupError(result == 1 ? kBoardFileErrorText : kNotInitialisedErrorText);
    }
    return fw::FALSE;
}

void CMonitorApp::ShowStartupError(const char* text) {
    fw::AfxMessageBox(nullptr, text, kStartupErrorCaption, kStartupErrorFlags);
}
